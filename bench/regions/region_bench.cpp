// Runs each region operation on the worst operands a game can hand it and prints, per case, the CPU
// and wall time of the operation, the host memory of the process before it and at its peak, and the
// region it made. Every case runs in a child process of its own, so that one case's peak memory is not
// another's, and a case that runs past the time limit is stopped and reported as such.
//   region_bench [SECONDS_LIMIT [NAME_FILTER]]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>

#include "core/memory.h"
#include "core/memory_manager.h"
#include "quickdraw/region_recording.h"
#include "quickdraw/regions.h"

namespace {

constexpr int WIDE = 32767;  // the wide-open rectangle (-32767, -32767, 32767, 32767)

uint32_t rect_rgn(int t, int l, int b, int r) {
  uint32_t h = rgn_new();
  rgn_set_rect(h, rect_make(t, l, b, r));
  return h;
}

uint32_t wide_rgn() { return rect_rgn(-WIDE, -WIDE, WIDE, WIDE); }

// A mask region over box filled with a pattern written byte by byte: the checkerboard has the most
// runs a mask can have; "holes" is a full box with a 10 x 10 hole every 64 pixels.
// "random" has each pixel set or clear by a seeded coin, with runs of every length.
enum Pattern { CHECKER, HOLES, RANDOM };
uint32_t pattern_rgn(PackedRect box, Pattern p) {
  // The handle has its final size from the start: growing it would reserve a quarter more.
  uint32_t rowBytes = static_cast<uint32_t>(rect_right(box) - rect_left(box) + 7) / 8;
  uint32_t h = mm_newhandle(10 + rowBytes * static_cast<uint32_t>(rect_bottom(box) - rect_top(box)), 1);
  RegionMask m;
  if (!mask_init(&m, box)) {
    fprintf(stderr, "no mask for the operand\n");
    exit(2);
  }
  std::mt19937 rng(12);
  for (int r = 0; r < m.height; r++) {
    uint8_t* row = m.data + static_cast<size_t>(r) * m.rowBytes;
    for (uint32_t k = 0; k < m.rowBytes; k++) {
      if (p == CHECKER) row[k] = (r & 1) ? 0x55 : 0xAA;
      else if (p == RANDOM) row[k] = static_cast<uint8_t>(rng());
      else row[k] = ((r & 63) < 10 && (k & 7) == 3) ? 0x00 : 0xFF;
    }
    int spare = static_cast<int>(m.rowBytes * 8) - m.width;
    if (spare) row[m.rowBytes - 1] &= static_cast<uint8_t>(0xFF << spare);
  }
  from_mask(h, &m);
  mask_free(&m);
  if (!h || rgn_is_rect(h)) {
    fprintf(stderr, "the operand did not fit in the heap\n");
    exit(2);
  }
  return h;
}

// The largest checkerboard the heap holds: 1,500 rows of 65,534 pixels (12.3 MB).
uint32_t big_checker() { return pattern_rgn(rect_make(-750, -WIDE, 750, WIDE), CHECKER); }

// As large, with random pixels.
uint32_t big_random() { return pattern_rgn(rect_make(-750, -WIDE, 750, WIDE), RANDOM); }

std::string describe(uint32_t rgn) {
  PackedRect b = rgn_bbox(rgn);
  char s[120];
  snprintf(s, sizeof s, "%s (%d,%d,%d,%d) %u bytes", rgn_is_rect(rgn) ? "rect" : "mask", rect_top(b), rect_left(b),
           rect_bottom(b), rect_right(b), mm_handlesize(rgn));
  return s;
}

struct Case {
  const char* name;
  std::function<std::function<uint32_t()>()> setup;  // builds the operands, returns the timed operation
};

uint32_t op(uint32_t a, uint32_t b, int o) {
  uint32_t d = rgn_new();
  rgn_op(d, a, b, o);
  return d;
}

uint32_t inset(uint32_t r, int dh, int dv) {
  rgn_inset(r, dh, dv);
  return r;
}

uint32_t record(const std::function<void()>& items) {
  uint32_t d = rgn_new();
  rgn_record_begin();
  items();
  rgn_record_end(d);
  return d;
}

uint32_t zigzag(int columns) {
  return record([columns] {
    std::mt19937 rng(5);
    int h = 0, v = -30000;
    for (int i = 0; i < 16384; i++) {
      int h2 = static_cast<int>(rng() % static_cast<unsigned>(columns)) - columns / 2, v2 = -v;
      rgn_record_line(h, v, h2, v2);
      h = h2;
      v = v2;
    }
  });
}

// n random rectangles within box, each at least a quarter of it in both directions.
template <typename F>
void random_rects(int n, PackedRect box, unsigned seed, F each) {
  std::mt19937 rng(seed);
  int t = rect_top(box), l = rect_left(box), h = rect_bottom(box) - t, w = rect_right(box) - l;
  for (int i = 0; i < n; i++) {
    int top = t + static_cast<int>(rng() % (h / 2)), left = l + static_cast<int>(rng() % (w / 2));
    int bottom = top + h / 4 + static_cast<int>(rng() % (h / 4)), right = left + w / 4 + static_cast<int>(rng() % (w / 4));
    each(rect_make(top, left, bottom, right));
  }
}

const PackedRect WIDE_BOX = rect_make(-WIDE, -WIDE, WIDE, WIDE);
const PackedRect FIT_BOX = rect_make(0, 0, 4096, 32000);  // a box whose mask (16 MB) still fits
const PackedRect TALL_FIT_BOX = rect_make(-WIDE, 0, WIDE, 2048);  // as long a mask, over every row

const Case CASES[] = {
    // The five calls of the report.
    {"DiffRgn (0,0,20000,20000) - (0,0,19990,20000)",
     [] { uint32_t a = rect_rgn(0, 0, 20000, 20000), b = rect_rgn(0, 0, 19990, 20000); return [=] { return op(a, b, 2); }; }},
    {"XorRgn (0,0,20000,20000) with itself",
     [] { uint32_t a = rect_rgn(0, 0, 20000, 20000); return [=] { return op(a, a, 3); }; }},
    {"XorRgn wide-open with itself", [] { uint32_t a = wide_rgn(); return [=] { return op(a, a, 3); }; }},
    {"DiffRgn (0,0,20000,20000) - (0,10,20000,20000)",
     [] { uint32_t a = rect_rgn(0, 0, 20000, 20000), b = rect_rgn(0, 10, 20000, 20000); return [=] { return op(a, b, 2); }; }},
    {"CloseRgn FrameRect (0,0,20000,20000), (0,0,19990,20000)",
     [] {
       return [] {
         return record([] {
           rgn_record_rect(rect_make(0, 0, 20000, 20000));
           rgn_record_rect(rect_make(0, 0, 19990, 20000));
         });
       };
     }},
    // A wide-open rectangle with the largest checkerboard the heap holds.
    {"SectRgn wide-open, 12.3 MB checkerboard", [] { uint32_t a = wide_rgn(), b = big_checker(); return [=] { return op(a, b, 0); }; }},
    {"UnionRgn wide-open, 12.3 MB checkerboard", [] { uint32_t a = wide_rgn(), b = big_checker(); return [=] { return op(a, b, 1); }; }},
    {"DiffRgn wide-open - 12.3 MB checkerboard", [] { uint32_t a = wide_rgn(), b = big_checker(); return [=] { return op(a, b, 2); }; }},
    {"DiffRgn 12.3 MB checkerboard - (0,0,20,20)", [] { uint32_t a = big_checker(), b = rect_rgn(0, 0, 20, 20); return [=] { return op(a, b, 2); }; }},
    {"XorRgn wide-open, 12.3 MB checkerboard", [] { uint32_t a = wide_rgn(), b = big_checker(); return [=] { return op(a, b, 3); }; }},
    // Two checkerboards of 6.1 MB at the top and the bottom of the plane: their working box is all of it.
    {"UnionRgn two 6.1 MB checkerboards, top and bottom",
     [] {
       uint32_t a = pattern_rgn(rect_make(-WIDE, -WIDE, -WIDE + 745, WIDE), CHECKER);
       uint32_t b = pattern_rgn(rect_make(WIDE - 745, -WIDE, WIDE, WIDE), CHECKER);
       return [=] { return op(a, b, 1); };
     }},
    {"XorRgn two 6.1 MB checkerboards, top and bottom",
     [] {
       uint32_t a = pattern_rgn(rect_make(-WIDE, -WIDE, -WIDE + 745, WIDE), CHECKER);
       uint32_t b = pattern_rgn(rect_make(WIDE - 745, -WIDE, WIDE, WIDE), CHECKER);
       return [=] { return op(a, b, 3); };
     }},
    {"XorRgn wide-open, its top rows with holes (12.3 MB)",
     [] { uint32_t a = wide_rgn(), b = pattern_rgn(rect_make(-WIDE, -WIDE, -WIDE + 1500, WIDE), HOLES); return [=] { return op(a, b, 3); }; }},
    // InsetRgn.
    {"InsetRgn 12.3 MB checkerboard by (1, 1)", [] { uint32_t a = big_checker(); return [=] { return inset(a, 1, 1); }; }},
    {"InsetRgn 12.3 MB checkerboard by (-32767, -32767)", [] { uint32_t a = big_checker(); return [=] { return inset(a, -WIDE, -WIDE); }; }},
    // Random masks: runs of every length, no row like another.
    {"InsetRgn 12.3 MB random mask by (1, 1)", [] { uint32_t a = big_random(); return [=] { return inset(a, 1, 1); }; }},
    {"InsetRgn 12.3 MB random mask by (-1, -1)", [] { uint32_t a = big_random(); return [=] { return inset(a, -1, -1); }; }},
    {"InsetRgn 12.3 MB random mask by (3, 0)", [] { uint32_t a = big_random(); return [=] { return inset(a, 3, 0); }; }},
    {"InsetRgn 12.3 MB random mask by (-2, 2)", [] { uint32_t a = big_random(); return [=] { return inset(a, -2, 2); }; }},
    {"InsetRgn 12.3 MB random mask by (-300, 1)", [] { uint32_t a = big_random(); return [=] { return inset(a, -300, 1); }; }},
    {"InsetRgn 12.3 MB holes by (3, -32767)",
     [] { uint32_t a = pattern_rgn(rect_make(-750, -WIDE, 750, WIDE), HOLES); return [=] { return inset(a, 3, -WIDE); }; }},
    {"InsetRgn 65,534 x 1 row with a hole by (0, -32767)",
     [] {
       uint32_t a = rect_rgn(0, -WIDE, 1, WIDE), hole = rect_rgn(0, 0, 1, 1);
       rgn_op(a, a, hole, 2);
       return [=] { return inset(a, 0, -WIDE); };
     }},
    {"InsetRgn 65,534 x 2 rows by (32000, -32767)",
     [] {
       uint32_t a = rect_rgn(0, -WIDE, 2, WIDE), hole = rect_rgn(0, 0, 1, 1);
       rgn_op(a, a, hole, 2);
       return [=] { return inset(a, 32000, -WIDE); };
     }},
    {"InsetRgn 8 x 65,534 checkerboard by (-32767, 1)",
     [] { uint32_t a = pattern_rgn(rect_make(-WIDE, 0, WIDE, 8), CHECKER); return [=] { return inset(a, -WIDE, 1); }; }},
    {"InsetRgn 12.1 MB holes, 3,000 x 32,000, by (-15000, 1)",
     [] { uint32_t a = pattern_rgn(rect_make(0, 0, 3000, 32000), HOLES); return [=] { return inset(a, -15000, 1); }; }},
    // CloseRgn of a full recording.
    // 16,384 lines down and up across 60,000 rows, between random columns: a box of 2,000 columns still
    // has a mask, one of 60,000 does not.
    {"CloseRgn 16,384 LineTo zigzag over 60,000 rows, 2,000 columns", [] { return [] { return zigzag(2000); }; }},
    {"CloseRgn 16,384 LineTo zigzag over 60,000 rows, 60,000 columns", [] { return [] { return zigzag(60000); }; }},
    {"CloseRgn 16,384 FrameRects over the wide-open box",
     [] { return [] { return record([] { random_rects(16384, WIDE_BOX, 1, [](PackedRect r) { rgn_record_rect(r); }); }); }; }},
    {"CloseRgn 16,384 FrameRects within a 16 MB box",
     [] { return [] { return record([] { random_rects(16384, FIT_BOX, 2, [](PackedRect r) { rgn_record_rect(r); }); }); }; }},
    {"CloseRgn 16,384 FrameRoundRects (16 x 16) over the wide-open box",
     [] { return [] { return record([] { random_rects(16384, WIDE_BOX, 3, [](PackedRect r) { rgn_record_round(r, 16, 16); }); }); }; }},
    {"CloseRgn 16,384 FrameRoundRects (16384 x 16384) over the wide-open box",
     [] { return [] { return record([] { random_rects(16384, WIDE_BOX, 3, [](PackedRect r) { rgn_record_round(r, 16384, 16384); }); }); }; }},
    {"CloseRgn 16,384 FrameRoundRects (1024 x 1024) within a tall 16 MB box",
     [] { return [] { return record([] { random_rects(16384, TALL_FIT_BOX, 8, [](PackedRect r) { rgn_record_round(r, 1024, 1024); }); }); }; }},
    {"CloseRgn 16,384 FrameOvals over the wide-open box",
     [] { return [] { return record([] { random_rects(16384, WIDE_BOX, 4, [](PackedRect r) { rgn_record_oval(r); }); }); }; }},
    // A sloped line among the ovals: the bounds come from every row of the plane.
    {"CloseRgn 16,383 FrameOvals and a line over the wide-open box",
     [] {
       return [] {
         return record([] {
           random_rects(16383, WIDE_BOX, 4, [](PackedRect r) { rgn_record_oval(r); });
           rgn_record_line(0, 0, 100, 100);
         });
       };
     }},
    {"CloseRgn 16,384 FrameOvals within a 16 MB box",
     [] { return [] { return record([] { random_rects(16384, FIT_BOX, 6, [](PackedRect r) { rgn_record_oval(r); }); }); }; }},
    {"CloseRgn 16,384 FrameOvals within a tall 16 MB box",
     [] { return [] { return record([] { random_rects(16384, TALL_FIT_BOX, 7, [](PackedRect r) { rgn_record_oval(r); }); }); }; }},
    {"CloseRgn 16,384 equal FrameOvals over the wide-open box",
     [] { return [] { return record([] { for (int i = 0; i < 16384; i++) rgn_record_oval(WIDE_BOX); }); }; }},
    // Shapes recorded differently with the same pixels, which cancel out: corners as large as the
    // rectangle or larger, and an oval with a rounded rectangle whose corners are as large as it.
    {"CloseRgn 8,191 pairs of FrameRoundRects of one rectangle, corners wider than it",
     [] {
       return [] {
         return record([] {
           for (int j = 0; j < 2 * 8191; j++)
             rgn_record_round(rect_make(-15000, -15000, 15000, 15000), 30000 + j % 2000, 30000 + j / 2000);
         });
       };
     }},
    {"CloseRgn 8,191 pairs of FrameRoundRects, corners wider than them",
     [] {
       return [] {
         return record([] {
           random_rects(8191, WIDE_BOX, 9, [](PackedRect r) {
             rgn_record_round(r, 32767, 32767);
             rgn_record_round(r, rect_right(r) - rect_left(r), rect_bottom(r) - rect_top(r));
           });
         });
       };
     }},
    {"CloseRgn 8,191 FrameOvals, each with a FrameRoundRect of its pixels",
     [] {
       return [] {
         return record([] {
           random_rects(8191, WIDE_BOX, 10, [](PackedRect r) {
             rgn_record_oval(r);
             rgn_record_round(r, 32767, 32767);
           });
         });
       };
     }},
    // Rounded rectangles of one width and top edge, each of its own height: their top corners cancel
    // out in pairs, so the first row with a pixel is the first row of the highest bottom corners.
    {"CloseRgn 16,382 FrameRoundRects (32767 x 32767), one top, every height",
     [] {
       return [] {
         return record([] {
           for (int i = 0; i < 16382; i++) rgn_record_round(rect_make(-WIDE, -WIDE, i * 2, WIDE), 32767, 32767);
         });
       };
     }},
    // Ovals two pixels wide side by side, as tall as the plane: their first and last rows with a pixel
    // lie 4,390 rows inside their rectangles.
    {"CloseRgn 16,384 FrameOvals two pixels wide over every row",
     [] {
       return [] {
         return record([] {
           for (int i = 0; i < 16384; i++) rgn_record_oval(rect_make(-WIDE, -WIDE + 4 * i, WIDE, -WIDE + 4 * i + 2));
         });
       };
     }},
};

double seconds(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double resident_mb() {
  long pages = 0, resident = 0;
  FILE* f = fopen("/proc/self/statm", "r");
  if (f) {
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// In the child: set up, run the operation once, and write "cpu wall before description" to fd.
[[noreturn]] void run_case(const Case& c, int fd, int limit) {
  memset(g_ram, 0, RAM_SIZE);
  wl(0x2AA, 0x100000);
  mm_init();
  auto run = c.setup();
  double before = resident_mb();
  alarm(static_cast<unsigned>(limit));
  double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID), wall0 = seconds(CLOCK_MONOTONIC);
  uint32_t result = run();
  double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0, wall = seconds(CLOCK_MONOTONIC) - wall0;
  dprintf(fd, "%.3f %.3f %.1f %s", cpu, wall, before, describe(result).c_str());
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  int limit = argc > 1 ? atoi(argv[1]) : 60;
  const char* filter = argc > 2 ? argv[2] : "";
  printf("%-62s %8s %8s %9s %9s  %s\n", "case", "cpu s", "wall s", "before MB", "peak MB", "result");
  for (const Case& c : CASES) {
    if (!strstr(c.name, filter)) continue;
    fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0) return 1;
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      run_case(c, fds[1], limit);
    }
    close(fds[1]);
    char buf[256] = {0};
    size_t got = 0;
    ssize_t n;
    while (got < sizeof buf - 1 && (n = read(fds[0], buf + got, sizeof buf - 1 - got)) > 0) got += static_cast<size_t>(n);
    close(fds[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    double peak = static_cast<double>(ru.ru_maxrss) / 1024.0;
    double cpu = 0, wall = 0, before = 0;
    int used = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && sscanf(buf, "%lf %lf %lf %n", &cpu, &wall, &before, &used) >= 3)
      printf("%-62s %8.3f %8.3f %9.1f %9.1f  %s\n", c.name, cpu, wall, before, peak, buf + used);
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
      printf("%-62s %8s %8s %9s %9.1f  stopped after %d s\n", c.name, "-", "-", "-", peak, limit);
    else
      printf("%-62s failed (status %d)\n", c.name, status);
  }
  return 0;
}
