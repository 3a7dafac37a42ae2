// Opens the real window through host_init, presents the test image and follows commands on standard
// input, so a test can take screenshots of the window. Standard output says "ready W H" once the
// image is shown and "resized W H" after "resize W H", W and H being the window's drawable size;
// "cursor V H" sets an arrow-like Cursor with that hot spot and answers whether the host cursor
// changed; "quit" ends. Run as "present_window message" it shows the fatal message box as a start-up
// failure would, before any window, and says "message returned" once host_message returns.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "host/host_input.h"
#include "host/host_sdl.h"
#include "host/host_window.h"
#include "tests/host/test_pattern.h"

static uint8_t g_screen[64 * 342];

static void present_for(int ms) {
  for (uint32_t end = SDL_GetTicks() + static_cast<uint32_t>(ms); SDL_GetTicks() < end;) {
    host_pump();
    host_present(g_screen, 64);
    SDL_Delay(10);
  }
}

static void report(const char* what) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(SDL_GetRenderer(host_sdl_window()), &w, &h);
  printf("%s %d %d\n", what, w, h);
  fflush(stdout);
}

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "message") == 0) {
    host_message("Veldramo", "test message");
    printf("message returned\n");
    fflush(stdout);
    return 0;
  }
  make_test_pattern(g_screen);
  host_init(512, 342, 2, "VDR present test");
  present_for(300);
  report("ready");
  char line[128];
  size_t used = 0;
  for (uint32_t deadline = SDL_GetTicks() + 30000; SDL_GetTicks() < deadline;) {
    struct pollfd p = {0, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      ssize_t n = read(0, line + used, 1);
      if (n <= 0) return 0;  // the test went away
      if (line[used] != '\n' && used + 1 < sizeof line) {
        used++;
        continue;
      }
      line[used] = '\0';
      used = 0;
      int w = 0, h = 0;
      if (sscanf(line, "resize %d %d", &w, &h) == 2) {
        SDL_SetWindowSize(host_sdl_window(), w, h);
        // Wait (a busy machine may take a while) until the renderer draws at the new size.
        int ow = 0, oh = 0;
        for (uint32_t until = SDL_GetTicks() + 5000; SDL_GetTicks() < until && (ow != w || oh != h);) {
          present_for(20);
          SDL_GetRendererOutputSize(SDL_GetRenderer(host_sdl_window()), &ow, &oh);
        }
        present_for(300);
        report("resized");
      } else if (sscanf(line, "cursor %d %d", &w, &h) == 2) {
        uint8_t cursor[68] = {};
        for (int i = 0; i < 16; i++) cursor[i * 2] = static_cast<uint8_t>(0xFF << (7 - i / 2));
        memset(cursor + 32, 0xFF, 32);
        cursor[64] = static_cast<uint8_t>(w >> 8), cursor[65] = static_cast<uint8_t>(w);
        cursor[66] = static_cast<uint8_t>(h >> 8), cursor[67] = static_cast<uint8_t>(h);
        SDL_Cursor* before = SDL_GetCursor();
        host_cursor(cursor, 1);
        printf("cursor %s\n", SDL_GetCursor() != before ? "changed" : "kept");
        fflush(stdout);
      } else if (strcmp(line, "quit") == 0) {
        return 0;
      }
    }
    host_pump();
    host_present(g_screen, 64);
  }
  return 2;
}
