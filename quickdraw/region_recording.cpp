#include "quickdraw/region_recording.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/log.h"
#include "quickdraw/regions.h"

enum : int32_t { ITEM_LINE = 0, ITEM_RECT = 1, ITEM_OVAL = 2, ITEM_ROUND = 3 };

struct RegionItem {
  int32_t kind;
  PackedRect rect;
  int32_t ovalWidth, ovalHeight;
  int32_t hFrom, vFrom, hTo, vTo;
};

// One recording for the whole system. The array grows and is reused; it is never freed.
static uint8_t g_recording = 0;
static RegionItem* g_rec = nullptr;
static int32_t g_nrec = 0;
static int32_t g_caprec = 0;
static uint8_t g_full_logged = 0;  // the recording reached RGN_RECORD_MAX and said so

// A recording holds at most RGN_RECORD_MAX shapes; later ones are dropped until the next OpenRgn, so a
// game that never closes its region cannot make the array grow without end (20 million LineTo calls
// would take some 800 MB). No region a game can use needs more: rgnSize is a word of at most $7FFF
// bytes, and every recorded shape that shows in the region adds at least two inversion points (4 bytes)
// to it, so some 8,190 shapes fill the largest region; the largest polygon (polySize $7FFF, 4 bytes a
// point) has as many edges. Twice that keeps the array under 1 MB and CloseRgn's line pass, which
// scans the lines crossing each row, short.
static_assert(RGN_RECORD_MAX * sizeof(RegionItem) < 1024 * 1024);

// Rows crossed by more lines than this use only the crossings of the first lines.
constexpr int MAX_CROSSINGS = 510;

void rgn_record_begin() {
  g_nrec = 0;
  g_recording = 1;
  g_full_logged = 0;
}

int rgn_recording() { return g_recording; }

static RegionItem* append() {
  if (g_nrec >= RGN_RECORD_MAX) {
    if (!g_full_logged)
      logf_("[rgn] region recording full (%d shapes): later ones are dropped until CloseRgn\n", RGN_RECORD_MAX);
    g_full_logged = 1;
    return nullptr;
  }
  if (g_nrec == g_caprec) {
    int32_t cap = g_caprec == 0 ? 64 : g_nrec * 2;
    auto* grown = static_cast<RegionItem*>(realloc(g_rec, static_cast<size_t>(cap) * sizeof(RegionItem)));
    if (!grown) return nullptr;  // the item is dropped; the items recorded so far stay
    g_rec = grown;
    g_caprec = cap;
  }
  RegionItem* it = &g_rec[g_nrec++];
  *it = RegionItem{};
  return it;
}

void rgn_record_line(int hFrom, int vFrom, int hTo, int vTo) {
  if (RegionItem* it = append()) *it = RegionItem{ITEM_LINE, 0, 0, 0, hFrom, vFrom, hTo, vTo};
}

void rgn_record_rect(PackedRect r) {
  if (RegionItem* it = append()) *it = RegionItem{ITEM_RECT, r, 0, 0, 0, 0, 0, 0};
}

void rgn_record_oval(PackedRect r) {
  if (RegionItem* it = append()) *it = RegionItem{ITEM_OVAL, r, 0, 0, 0, 0, 0, 0};
}

void rgn_record_round(PackedRect r, int ovalWidth, int ovalHeight) {
  if (RegionItem* it = append()) *it = RegionItem{ITEM_ROUND, r, ovalWidth, ovalHeight, 0, 0, 0, 0};
}

static PackedRect item_box(const RegionItem* it) {
  if (it->kind != ITEM_LINE) return it->rect;
  return rect_make(std::min(it->vFrom, it->vTo), std::min(it->hFrom, it->hTo), std::max(it->vFrom, it->vTo) + 1,
                   std::max(it->hFrom, it->hTo) + 1);
}

void rgn_record_end(uint32_t rgn) {
  g_recording = 0;
  PackedRect box = 0;
  for (int32_t i = 0; i < g_nrec; i++) {
    PackedRect b = item_box(&g_rec[i]);
    if (rect_empty(box)) box = b;
    else if (!rect_empty(b))
      box = rect_make(std::min(rect_top(box), rect_top(b)), std::min(rect_left(box), rect_left(b)),
                      std::max(rect_bottom(box), rect_bottom(b)), std::max(rect_right(box), rect_right(b)));
  }
  if (rect_empty(box)) {
    rgn_set_rect(rgn, 0);
    return;
  }
  if (!mask_fits(box)) {
    rgn_set_rect(rgn, box);
    return;
  }
  RegionMask m;
  if (!mask_init(&m, box)) {  // no mask: the region is left as it was
    mask_free(&m);
    return;
  }
  // Every shape toggles its pixels, so overlapping shapes combine by exclusive or.
  for (int32_t i = 0; i < g_nrec; i++) {
    const RegionItem* it = &g_rec[i];
    switch (it->kind) {
      case ITEM_ROUND: xor_round(&m, it->rect, it->ovalWidth, it->ovalHeight); break;
      case ITEM_OVAL: xor_oval(&m, it->rect); break;
      case ITEM_RECT:
        for (int v = rect_top(it->rect); v < rect_bottom(it->rect); v++)
          mask_toggle_span(&m, v, rect_left(it->rect), rect_right(it->rect));
        break;
      default: break;
    }
  }
  // The lines: an even-odd scan-line fill at pixel centres. A line is looked at only on the rows it
  // crosses (a recording can hold a great many lines over a tall box): the sloped lines are taken in
  // order of their top row, and each row keeps the lines crossing it in recording order.
  auto top_of = [](const RegionItem* it) { return std::min(it->vFrom, it->vTo); };
  auto bottom_of = [](const RegionItem* it) { return std::max(it->vFrom, it->vTo); };
  std::vector<int32_t> lines, active;
  for (int32_t i = 0; i < g_nrec; i++)
    if (g_rec[i].kind == ITEM_LINE && g_rec[i].vFrom != g_rec[i].vTo) lines.push_back(i);
  std::stable_sort(lines.begin(), lines.end(),
                   [&](int32_t a, int32_t b) { return top_of(&g_rec[a]) < top_of(&g_rec[b]); });
  size_t next = 0;
  double xs[MAX_CROSSINGS + 1];
  for (int y = m.top; y < m.top + m.height; y++) {
    double yc = y + 0.5;
    for (; next < lines.size() && top_of(&g_rec[lines[next]]) <= yc; next++)
      active.insert(std::lower_bound(active.begin(), active.end(), lines[next]), lines[next]);
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](int32_t i) { return bottom_of(&g_rec[i]) <= yc; }),
                 active.end());
    int n = 0;
    for (size_t k = 0; k < active.size() && n < MAX_CROSSINGS; k++) {
      const RegionItem* it = &g_rec[active[k]];
      xs[n++] = static_cast<double>(it->hTo - it->hFrom) * (yc - it->vFrom) / (it->vTo - it->vFrom) + it->hFrom;
    }
    if (n < 2) continue;
    for (int i = 1; i < n; i++)
      for (int j = i; j > 0 && xs[j - 1] > xs[j]; j--) std::swap(xs[j - 1], xs[j]);
    for (int i = 0; i + 1 < n; i += 2) {
      double a = std::ceil(xs[i] - 0.5), b = std::ceil(xs[i + 1] - 0.5);
      a = std::clamp(a, -40000.0, 40000.0);
      b = std::clamp(b, -40000.0, 40000.0);
      mask_toggle_span(&m, y, static_cast<int>(a), static_cast<int>(b));
    }
  }
  from_mask(rgn, &m);
  mask_free(&m);
}
