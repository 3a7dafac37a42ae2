#include "quickdraw/region_recording.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <tuple>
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

// The edges lo .. hi of a line's box along one axis: its points and one more, so that a vertical line's
// box is not empty. The plane's last column and row (32767) hold no pixel, and a line's pixels lie
// before its farthest point, so the box ends at 32767 at most and keeps the column or row before it:
// it never wraps and is never empty.
static void line_extent(int a, int b, int* lo, int* hi) {
  *hi = std::clamp(std::max(a, b) + 1, -32767, 32767);
  *lo = std::clamp(std::min(a, b), -32768, *hi - 1);
}

static PackedRect item_box(const RegionItem* it) {
  if (it->kind != ITEM_LINE) return it->rect;
  int top, left, bottom, right;
  line_extent(it->vFrom, it->vTo, &top, &bottom);
  line_extent(it->hFrom, it->hTo, &left, &right);
  return rect_make(top, left, bottom, right);
}

// ---- Rasterising ----
//
// Every shape toggles its pixels, so overlapping shapes combine by exclusive or, and on each row the
// lines toggle the pixels between pairs of their crossings. A run of toggled pixels is two boundaries
// on its row, where the pixels change; the same run over a band of rows is four corners, a corner
// toggling the boundary at its column on its row and on every row below. The region is the exclusive-
// or prefix of its corners, down the columns and then along the rows, so that a rectangle costs four
// corners however large it is. The items whose runs change from row to row (ovals, the corner rows of
// rounded rectangles, lines) are gone through row by row, or a tall shape from one change of its run
// to the next: a boundary that moves from one row to the next is two corners on the next row, one that
// stays is none.

struct Corner {
  int32_t y, x;
};

// Lines top .. bottom - 1 of an oval or of the corners of a rounded rectangle (the recorded item), as
// the raster lists them.
struct ShapeLines {
  int32_t item, top, bottom;
};

// The same, worked out once the sweep reaches it, and the run it had on the line before (a > b when
// none).
struct RowShape {
  int32_t item, top, bottom;
  RoundShape shape;
  int32_t a = 1, b = 0;
  int32_t moved = 0;  // how far a moved from the row before that: the next row's run most likely
                      // starts as far again from a
};

// The order in which a raster goes through the plane. Its lines are the rows going down; going up, the
// rows' mirror images, row v being line -2 - v (rows -32768 .. 32766 and their images are the same
// range); going right, the columns; going left, their mirror images. A rectangle's or a shape's runs
// along a line are where they are in the plane, rows' runs across columns and columns' runs down rows.
enum Orientation : int { ROWS_DOWN, ROWS_UP, COLUMNS_RIGHT, COLUMNS_LEFT };

static bool transposed(int o) { return o == COLUMNS_RIGHT || o == COLUMNS_LEFT; }
static bool mirrored(int o) { return o == ROWS_UP || o == COLUMNS_LEFT; }

// Lines first .. end - 1 of the plane (rows, or columns when transposed) as lines of the orientation.
static void orient_lines(int o, int* first, int* end) {
  if (mirrored(o)) std::tie(*first, *end) = std::pair(-1 - *end, -1 - *first);
}

static PackedRect orient_rect(PackedRect r, int o) {
  if (rect_empty(r)) return 0;
  int top = rect_top(r), left = rect_left(r), bottom = rect_bottom(r), right = rect_right(r);
  if (transposed(o)) std::swap(top, left), std::swap(bottom, right);
  orient_lines(o, &top, &bottom);
  return rect_make(top, left, bottom, right);
}

// A shape's run on line y of the orientation.
static bool oriented_span(const RoundShape* s, int o, int y, int hint, int* a, int* b) {
  int line = mirrored(o) ? -2 - y : y;
  return transposed(o) ? rgn_shape_column(s, line, hint, a, b) : rgn_shape_span(s, line, hint, a, b);
}

struct Raster {
  int orient;                     // lines other than rows down come only from recordings without lines
  PackedRect box;                 // union of the shapes' tight boxes and the sloped lines' boxes
  std::vector<Corner> corners;    // rectangles and the middle bands of rounded rectangles
  std::vector<ShapeLines> shapes; // by top line
  std::vector<int32_t> curved;    // or, for going through one at a time, the ovals and rounded rectangles
  std::vector<int32_t> lines;     // sloped lines, in recording order
  std::vector<int32_t> by_top;    // positions in lines, by top row
  std::vector<int32_t> by_bottom; // the same by bottom row
};

static RoundShape shape_of(const RegionItem* it) {
  return it->kind == ITEM_OVAL ? rgn_oval_rows(it->rect) : rgn_round_rows(it->rect, it->ovalWidth, it->ovalHeight);
}

static int line_top(const RegionItem* it) { return std::min(it->vFrom, it->vTo); }
static int line_bottom(const RegionItem* it) { return std::max(it->vFrom, it->vTo); }

static void add_rect_corners(Raster* r, PackedRect b) {
  if (rect_empty(b)) return;
  for (int32_t y : {rect_top(b), rect_bottom(b)})
    for (int32_t x : {rect_left(b), rect_right(b)}) r->corners.push_back({y, x});
}

// A shape that shows, and the tight box of its pixels.
struct Shown {
  int32_t item;
  PackedRect box;
};

// Shapes with the same key have the same pixels, however they were recorded: a rounded rectangle's
// corners reach no further than its width and height, corners under two pixels cut nothing (the
// rectangle), and an oval one pixel wide or high fills its rectangle.
static std::tuple<int32_t, PackedRect, int32_t, int32_t> pixels_key(const RegionItem& it) {
  const int w = rect_right(it.rect) - rect_left(it.rect), h = rect_bottom(it.rect) - rect_top(it.rect);
  if (it.kind == ITEM_ROUND) {
    int a = std::min(w, it.ovalWidth), b = std::min(h, it.ovalHeight);
    if (a >= 2 && b >= 2) return {ITEM_ROUND, it.rect, a, b};
  } else if (it.kind == ITEM_OVAL && w != 1 && h != 1) {
    return {ITEM_OVAL, it.rect, 0, 0};
  }
  return {ITEM_RECT, it.rect, 0, 0};
}

// The shapes that show. Shapes with the same pixels recorded an even number of times cancel out and
// are left out at once, and so do an oval and a rounded rectangle of the same pixels, so that shapes
// cancelling out are not gone through pixel by pixel over every row of the plane. False when a quit
// stopped it.
static bool shapes_that_show(std::vector<Shown>* shown) {
  std::vector<int32_t> shapes;
  for (int32_t i = 0; i < g_nrec; i++)
    if (g_rec[i].kind != ITEM_LINE) shapes.push_back(i);
  auto key = [](int32_t i) { return pixels_key(g_rec[i]); };
  std::stable_sort(shapes.begin(), shapes.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
  std::vector<int32_t> kept;
  for (size_t i = 0, j; i < shapes.size(); i = j) {
    for (j = i + 1; j < shapes.size() && key(shapes[j]) == key(shapes[i]);) j++;
    if ((j - i) % 2) kept.push_back(shapes[i]);
  }
  // A rounded rectangle whose corners are as wide and as high as it, with the oval of its rectangle.
  // The kept shapes are in key order: the ovals' rectangles come sorted.
  std::vector<PackedRect> ovals;
  std::vector<size_t> oval_at;
  for (size_t k = 0; k < kept.size(); k++)
    if (std::get<0>(key(kept[k])) == ITEM_OVAL) ovals.push_back(g_rec[kept[k]].rect), oval_at.push_back(k);
  std::vector<uint8_t> gone(kept.size(), 0);
  for (size_t k = 0; k < kept.size() && !ovals.empty(); k++) {
    auto [kind, r, a, b] = key(kept[k]);
    if (kind != ITEM_ROUND || a != rect_right(r) - rect_left(r) || b != rect_bottom(r) - rect_top(r)) continue;
    auto at = std::lower_bound(ovals.begin(), ovals.end(), r);
    if (at == ovals.end() || *at != r) continue;
    if (rgn_quit_pending()) return false;
    if (rgn_round_is_oval(r)) gone[k] = gone[oval_at[at - ovals.begin()]] = 1;
  }
  shown->clear();
  for (size_t k = 0; k < kept.size(); k++) {
    if (gone[k]) continue;
    const RegionItem* it = &g_rec[kept[k]];
    PackedRect box = it->rect;
    if (it->kind != ITEM_RECT) {
      RoundShape o = shape_of(it);
      box = rgn_shape_box(&o);
    }
    if (!rect_empty(box)) shown->push_back({kept[k], box});
  }
  return true;
}

// The lines first .. end - 1 of the plane of a shape, as a shape gone through line by line.
static void add_row_shape(Raster* r, int32_t item, int first, int end) {
  if (first >= end) return;
  orient_lines(r->orient, &first, &end);
  r->shapes.push_back({item, first, end});
}

// The items to rasterise, going through the plane in the orientation's order. The lines of ovals and
// rounded rectangles are gone through with the recorded lines, line by line, where each shape's run
// moves on most rows; with one_by_one, a shape taller than it is wide, whose run moves on few of its
// rows, has its own changes of run taken at once.
static Raster make_raster(const std::vector<Shown>& shown, bool one_by_one, int orient = ROWS_DOWN) {
  Raster r{};
  r.orient = orient;
  for (const Shown& s : shown) {
    const int32_t i = s.item;
    const RegionItem* it = &g_rec[i];
    PackedRect b = it->rect;
    r.box = rgn_box_union(r.box, orient_rect(s.box, orient));
    if (it->kind == ITEM_RECT) {
      add_rect_corners(&r, orient_rect(b, orient));
    } else if (one_by_one && rect_bottom(b) - rect_top(b) > rect_right(b) - rect_left(b)) {
      r.curved.push_back(i);
    } else {
      // An oval line by line; a rounded rectangle's whole lines between its corners as corners, its
      // corners' own lines line by line.
      RoundShape o = shape_of(it);
      bool across = transposed(orient);
      int first = across ? o.left : o.top, end = across ? o.right : o.bottom;
      if (it->kind == ITEM_OVAL) {
        add_row_shape(&r, i, first, end);
        continue;
      }
      int middle = across ? o.cl : o.ct, after = across ? o.cr : o.cb;
      PackedRect whole = across ? rect_make(o.top, o.cl, o.bottom, o.cr) : rect_make(o.ct, o.left, o.cb, o.right);
      add_rect_corners(&r, orient_rect(whole, orient));
      add_row_shape(&r, i, first, middle);
      add_row_shape(&r, i, after, end);
    }
  }
  for (int32_t i = 0; i < g_nrec && orient == ROWS_DOWN; i++)
    if (g_rec[i].kind == ITEM_LINE && g_rec[i].vFrom != g_rec[i].vTo) {
      r.lines.push_back(i);
      r.box = rgn_box_union(r.box, item_box(&g_rec[i]));
    }
  std::sort(r.shapes.begin(), r.shapes.end(),
            [](const ShapeLines& a, const ShapeLines& b) { return a.top < b.top; });
  for (int32_t p = 0; p < static_cast<int32_t>(r.lines.size()); p++) r.by_top.push_back(p);
  r.by_bottom = r.by_top;
  auto item = [&](int32_t p) { return &g_rec[r.lines[p]]; };
  std::stable_sort(r.by_top.begin(), r.by_top.end(),
                   [&](int32_t a, int32_t b) { return line_top(item(a)) < line_top(item(b)); });
  std::stable_sort(r.by_bottom.begin(), r.by_bottom.end(),
                   [&](int32_t a, int32_t b) { return line_bottom(item(a)) < line_bottom(item(b)); });
  return r;
}

// Rows crossed by more lines than this use only the crossings of the first lines.
constexpr int MAX_CROSSINGS = 510;

// Rows of the shapes worked out together: each shape goes through this many rows at a time, its
// state staying at hand, instead of every active shape being visited at every row.
constexpr int SHAPE_BLOCK = 64;

// The items active as the rows go down. The lines are kept in a bit set by their position in recording
// order, so that the first MAX_CROSSINGS of a row are found in order; their crossings are sorted by
// insertion starting from the previous row's order, which lines keep but for the few that cross each
// other or come and go.
struct Sweep {
  const Raster* r;
  size_t next_shape = 0, next_top = 0, next_bottom = 0;
  std::vector<RowShape> shapes;
  std::vector<int32_t> ended;  // boundaries of the shapes that ended, to undo on the next row
  std::vector<std::vector<int32_t>> block;  // the shapes' corners on each row of the current block
  std::vector<uint64_t> active;
  int32_t nactive = 0;
  std::vector<int32_t> order, placed;
  std::vector<uint32_t> mark;  // per line: tick when kept on the current row, tick + 1 once placed
  uint32_t tick = 0;
  std::vector<std::pair<double, int32_t>> xs;
  std::vector<int32_t> line_bounds;  // the lines' boundaries on the previous row, to undo on this one
};

static void sweep_init(Sweep* s, const Raster* r) {
  s->r = r;
  s->active.assign((r->lines.size() + 63) / 64, 0);
  s->mark.assign(r->lines.size(), 0);
  s->block.resize(SHAPE_BLOCK);
}

// Brings the active lines to row y; rows only go down, one at a time while sweep_busy.
static void lines_to(Sweep* s, int y) {
  const Raster& r = *s->r;
  for (; s->next_top < r.by_top.size() && line_top(&g_rec[r.lines[r.by_top[s->next_top]]]) <= y; s->next_top++) {
    int32_t p = r.by_top[s->next_top];
    s->active[p >> 6] |= uint64_t{1} << (p & 63);
    s->nactive++;
  }
  for (; s->next_bottom < r.by_bottom.size() && line_bottom(&g_rec[r.lines[r.by_bottom[s->next_bottom]]]) <= y;
       s->next_bottom++) {
    int32_t p = r.by_bottom[s->next_bottom];
    s->active[p >> 6] &= ~(uint64_t{1} << (p & 63));
    s->nactive--;
  }
}

static bool sweep_busy(const Sweep* s) {
  return !s->shapes.empty() || s->nactive > 0 || !s->ended.empty() || !s->line_bounds.empty();
}

// The next row where an item starts; INT_MAX when none does.
static int sweep_next_start(const Sweep* s) {
  const Raster& r = *s->r;
  int y = INT_MAX;
  if (s->next_shape < r.shapes.size()) y = r.shapes[s->next_shape].top;
  if (s->next_top < r.by_top.size()) y = std::min(y, line_top(&g_rec[r.lines[r.by_top[s->next_top]]]));
  return y;
}

// The corners the shapes make on rows y0 .. y1 - 1, into s->block[y - y0]: a shape's run on each of its
// rows there (the columns whose boundary toggles from that row down are those where the run moved),
// and its last run undone on the row after its last. Shapes starting before y1 join; those ending
// leave.
static void shapes_block(Sweep* s, int y0, int y1) {
  const Raster& r = *s->r;
  for (int y = y0; y < y1; y++) s->block[y - y0].clear();
  s->block[0].swap(s->ended);
  for (; s->next_shape < r.shapes.size() && r.shapes[s->next_shape].top < y1; s->next_shape++) {
    const ShapeLines& l = r.shapes[s->next_shape];
    s->shapes.push_back({l.item, l.top, l.bottom, shape_of(&g_rec[l.item])});
  }
  for (size_t k = 0; k < s->shapes.size();) {
    RowShape& sh = s->shapes[k];
    for (int y = std::max(sh.top, y0), end = std::min(sh.bottom, y1); y < end; y++) {
      std::vector<int32_t>& out = s->block[y - y0];
      int a, b;
      bool had = sh.a < sh.b;
      if (!oriented_span(&sh.shape, r.orient, y, had ? sh.a + sh.moved : INT_MIN, &a, &b)) a = 1, b = 0;
      bool has = a < b;
      // An end that stays where it was makes no corner.
      if (had && has) {
        if (a != sh.a) out.push_back(sh.a), out.push_back(a);
        if (b != sh.b) out.push_back(sh.b), out.push_back(b);
      } else if (had || has) {
        out.push_back(had ? sh.a : a);
        out.push_back(had ? sh.b : b);
      }
      sh.moved = had && has ? a - sh.a : 0;
      sh.a = a, sh.b = b;
    }
    if (sh.bottom > y1) {
      k++;
      continue;
    }
    if (sh.a < sh.b) {
      std::vector<int32_t>& undo = sh.bottom < y1 ? s->block[sh.bottom - y0] : s->ended;
      undo.push_back(sh.a);
      undo.push_back(sh.b);
    }
    sh = s->shapes.back();
    s->shapes.pop_back();
  }
}

// The boundaries of row y made by the lines kept on it, appended to out.
static void line_boundaries(Sweep* s, int y, std::vector<int32_t>* out) {
  if (s->nactive < 2) return;
  // The lines kept on this row: the first MAX_CROSSINGS in recording order.
  const Raster& r = *s->r;
  s->tick += 2;
  int kept = 0;
  for (size_t w = 0; w < s->active.size() && kept < MAX_CROSSINGS; w++)
    for (uint64_t bits = s->active[w]; bits && kept < MAX_CROSSINGS; bits &= bits - 1, kept++)
      s->mark[w * 64 + __builtin_ctzll(bits)] = s->tick;
  // The previous row's order of those still kept, then the others.
  s->placed.clear();
  for (int32_t p : s->order)
    if (s->mark[p] == s->tick) {
      s->placed.push_back(p);
      s->mark[p] = s->tick + 1;
    }
  for (size_t w = 0, n = 0; w < s->active.size() && n < static_cast<size_t>(kept); w++)
    for (uint64_t bits = s->active[w]; bits && n < static_cast<size_t>(kept); bits &= bits - 1, n++) {
      int32_t p = static_cast<int32_t>(w * 64 + __builtin_ctzll(bits));
      if (s->mark[p] == s->tick) s->placed.push_back(p);
    }
  double yc = y + 0.5;
  s->xs.clear();
  for (int32_t p : s->placed) {
    const RegionItem* it = &g_rec[r.lines[p]];
    double x = static_cast<double>(it->hTo - it->hFrom) * (yc - it->vFrom) / (it->vTo - it->vFrom) + it->hFrom;
    s->xs.push_back({x, p});
  }
  for (size_t i = 1; i < s->xs.size(); i++)
    for (size_t j = i; j > 0 && s->xs[j - 1].first > s->xs[j].first; j--) std::swap(s->xs[j - 1], s->xs[j]);
  s->order.clear();
  for (const auto& x : s->xs) s->order.push_back(x.second);
  // Pairs at pixel centres: a pixel is toggled when its centre lies in [xa, xb). An odd last crossing
  // is ignored.
  for (size_t i = 0; i + 1 < s->xs.size(); i += 2)
    for (double x : {s->xs[i].first, s->xs[i + 1].first})
      out->push_back(static_cast<int32_t>(std::clamp(std::ceil(x - 0.5), -40000.0, 40000.0)));
}

// The lines' corners of row y (their boundaries on it, and those of the row before to undo), appended
// to out.
static void line_row(Sweep* s, int y, std::vector<int32_t>* out) {
  lines_to(s, y);
  out->insert(out->end(), s->line_bounds.begin(), s->line_bounds.end());
  s->line_bounds.clear();
  line_boundaries(s, y, &s->line_bounds);
  out->insert(out->end(), s->line_bounds.begin(), s->line_bounds.end());
}

// Goes down rows top .. bottom - 1: row(y0, y1, corners) is called for each row with the corners the
// row-by-row items make on it, or for the rows up to the next start of an item or the next stop(y0)
// when none is active, and the sweep ends early when it answers false. A block of rows of thousands of
// ovals takes a few milliseconds, so a quit is looked for at every block: false when the sweep stopped
// on one.
template <typename Stop, typename Row>
static bool sweep_rows(const Raster& r, int top, int bottom, Stop stop, Row row) {
  Sweep s;
  sweep_init(&s, &r);
  for (int y = top; y < bottom;) {
    if (rgn_quit_pending()) return false;
    lines_to(&s, y);
    if (sweep_busy(&s) || sweep_next_start(&s) <= y) {
      const int y0 = y, end = std::min(bottom, y + SHAPE_BLOCK);
      shapes_block(&s, y0, end);
      for (; y < end; y++) {
        std::vector<int32_t>& q = s.block[y - y0];
        line_row(&s, y, &q);
        if (!row(y, y + 1, q)) return true;
      }
    } else {
      int next = std::min({bottom, sweep_next_start(&s), stop(y)});
      if (!row(y, next, std::vector<int32_t>{})) return true;
      y = next;
    }
  }
  return true;
}

// A set of columns lo .. hi with the lowest and highest found by a summary word per 64 words.
struct ColumnSet {
  int base = 0, nonzero = 0;
  std::vector<uint64_t> words, summary;
};

static void cs_init(ColumnSet* c, int lo, int hi) {
  c->base = lo;
  c->words.assign(static_cast<size_t>(hi - lo) / 64 + 1, 0);
  c->summary.assign(c->words.size() / 64 + 1, 0);
}

static void cs_toggle(ColumnSet* c, int x) {
  size_t i = static_cast<size_t>(x - c->base), w = i >> 6;
  bool was = c->words[w] != 0;
  c->words[w] ^= uint64_t{1} << (i & 63);
  bool is = c->words[w] != 0;
  if (was != is) {
    c->summary[w >> 6] ^= uint64_t{1} << (w & 63);
    c->nonzero += is ? 1 : -1;
  }
}

static int cs_lowest(const ColumnSet* c) {
  size_t s = 0;
  while (!c->summary[s]) s++;
  size_t w = s * 64 + __builtin_ctzll(c->summary[s]);
  return c->base + static_cast<int>(w * 64 + __builtin_ctzll(c->words[w]));
}

static int cs_highest(const ColumnSet* c) {
  size_t s = c->summary.size() - 1;
  while (!c->summary[s]) s--;
  size_t w = s * 64 + 63 - __builtin_clzll(c->summary[s]);
  return c->base + static_cast<int>(w * 64 + 63 - __builtin_clzll(c->words[w]));
}

// Goes down the lines of the raster's box without a mask: the corners toggle the boundaries of a set of
// columns, and a line holds pixels from its lowest boundary to its highest. each(y0, y1, cols) is told
// of every band of lines with the set after them, and the scan ends when it answers false. False when a
// quit stopped it.
template <typename Each>
static bool scan_lines(const Raster& r, Each each) {
  int left = rect_left(r.box), right = rect_right(r.box);
  auto column = [&](int x) { return std::clamp(x, left, right); };
  std::vector<Corner> corners = r.corners;
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.y < b.y; });
  ColumnSet cols;
  cs_init(&cols, left, right);
  size_t next = 0;
  auto stop = [&](int) { return next < corners.size() ? corners[next].y : INT_MAX; };
  auto row = [&](int y0, int y1, const std::vector<int32_t>& q) {
    for (; next < corners.size() && corners[next].y <= y0; next++) cs_toggle(&cols, column(corners[next].x));
    for (int32_t x : q) cs_toggle(&cols, column(x));
    return each(y0, y1, cols);
  };
  return sweep_rows(r, rect_top(r.box), rect_bottom(r.box), stop, row);
}

// The first line of the orientation holding a pixel of a recording without lines; INT_MAX when none.
// False when a quit stopped it.
static bool first_line(const std::vector<Shown>& shown, int orient, int* found) {
  Raster r = make_raster(shown, false, orient);
  *found = INT_MAX;
  return rect_empty(r.box) || scan_lines(r, [&](int y0, int, const ColumnSet& cols) {
           if (cols.nonzero) *found = y0;
           return !cols.nonzero;
         });
}

// The tight box of the recording, without a mask. Without lines, from its first row with a pixel going
// down and going up, and its first column going right and going left: each search ends at the first
// line with a pixel, which for shapes that do not cancel out exactly is near the start. With lines,
// whose fill needs every row's crossings, from every row. False when a quit stopped it.
static bool find_tight(const std::vector<Shown>& shown, PackedRect* tight) {
  bool lines = false;
  for (int32_t i = 0; i < g_nrec && !lines; i++)
    lines = g_rec[i].kind == ITEM_LINE && g_rec[i].vFrom != g_rec[i].vTo;
  if (!lines) {
    int top, bottom, left, right;
    if (!first_line(shown, ROWS_DOWN, &top)) return false;
    *tight = 0;
    if (top == INT_MAX) return true;
    if (!first_line(shown, ROWS_UP, &bottom) || !first_line(shown, COLUMNS_RIGHT, &left) ||
        !first_line(shown, COLUMNS_LEFT, &right))
      return false;
    *tight = rect_make(top, left, -1 - bottom, -1 - right);
    return true;
  }
  PackedRect t = 0;
  bool done = scan_lines(make_raster(shown, false), [&](int y0, int y1, const ColumnSet& cols) {
    if (cols.nonzero) t = rgn_box_union(t, rect_make(y0, cs_lowest(&cols), y1, cs_highest(&cols)));
    return true;
  });
  *tight = t;
  return done;
}

// Toggles the corner at (x, y) in a mask of corners: a corner left of or above the box is on its edge
// (it still toggles every boundary after it), one right of or below it is dropped.
static void corner_toggle(RegionMask* m, int x, int y) {
  int c = std::max(x - m->left, 0), r = std::max(y - m->top, 0);
  if (c >= m->width || r >= m->height) return;
  m->data[static_cast<size_t>(r) * m->rowBytes + (c >> 3)] ^= static_cast<uint8_t>(0x80 >> (c & 7));
}

// Turns a mask of corners into the pixels: each row the exclusive or of the rows above it, then each
// pixel the exclusive or of the ones left of it (bits past the width cleared again).
static void corners_to_pixels(RegionMask* m) {
  size_t rb = m->rowBytes;
  for (int r = 1; r < m->height; r++) {
    uint8_t* row = m->data + static_cast<size_t>(r) * rb;
    const uint8_t* above = row - rb;
    for (size_t k = 0; k < rb; k++) row[k] ^= above[k];
  }
  uint8_t spare = static_cast<uint8_t>(0xFF << (rb * 8 - static_cast<size_t>(m->width)));
  for (int r = 0; r < m->height && rb; r++) {
    uint8_t* row = m->data + static_cast<size_t>(r) * rb;
    uint8_t carry = 0;
    for (size_t k = 0; k < rb; k++) {
      uint8_t x = row[k];
      x ^= x >> 1;
      x ^= x >> 2;
      x ^= x >> 4;
      x ^= carry;
      carry = (x & 1) ? 0xFF : 0;
      row[k] = x;
    }
    row[rb - 1] &= spare;
  }
}

// Corners toggled in a mask of corners by bands of rows: each shape's corners go down the whole mask,
// a cache line apart, so they are held by band and toggled a band at a time, while the band is in the
// cache.
struct CornerBands {
  RegionMask* m;
  int rows;  // rows of a band
  std::vector<std::vector<Corner>> bands;
  size_t held = 0;
};

constexpr size_t CORNERS_HELD = 1 << 20;

static void bands_init(CornerBands* c, RegionMask* m) {
  c->m = m;
  c->rows = std::max<int>(1, static_cast<int>((256 * 1024) / std::max<uint32_t>(m->rowBytes, 1)));
  c->bands.resize(static_cast<size_t>(m->height / c->rows + 1));
}

static void bands_flush(CornerBands* c) {
  for (std::vector<Corner>& band : c->bands) {
    for (const Corner& k : band) corner_toggle(c->m, k.x, k.y);
    band.clear();
  }
  c->held = 0;
}

static void bands_toggle(CornerBands* c, int x, int y) {
  int r = std::max(y - c->m->top, 0);  // a corner above the mask is on its top edge
  if (r >= c->m->height) return;
  c->bands[static_cast<size_t>(r / c->rows)].push_back({y, x});
  if (++c->held == CORNERS_HELD) bands_flush(c);
}

// Toggles in the mask of corners those of each oval and rounded rectangle, one shape at a time: where
// its run changes, the columns of the run before and of the run after. False when a quit stopped it.
static bool curved_corners(const Raster& r, RegionMask* m) {
  std::vector<RunChange> changes;
  CornerBands bands;
  bands_init(&bands, m);
  for (int32_t i : r.curved) {
    if (rgn_quit_pending()) return false;
    const RegionItem* it = &g_rec[i];
    RoundShape o = shape_of(it);
    rgn_shape_changes(&o, &changes);
    int32_t before = RGN_NO_RUN;
    for (const RunChange& c : changes) {
      if (c.a == before) continue;
      for (int32_t a : {before, c.a})
        if (a != RGN_NO_RUN) {
          bands_toggle(&bands, a, c.row);
          bands_toggle(&bands, o.left + o.right - a, c.row);
        }
      before = c.a;
    }
  }
  bands_flush(&bands);
  return true;
}

// The recording is over from the start: a quit that stops the rasterising leaves the region empty and
// nothing open.
void rgn_record_end(uint32_t rgn) {
  g_recording = 0;
  std::vector<Shown> shown;
  if (!shapes_that_show(&shown)) return rgn_set_rect(rgn, 0);
  Raster r = make_raster(shown, true);
  PackedRect box = r.box;
  // A box too large for a mask: the region's own tight box, which needs a mask only if it is not too
  // large itself.
  if (!rect_empty(box) && !mask_fits(box) && !find_tight(shown, &box)) return rgn_set_rect(rgn, 0);
  if (rect_empty(box) || !mask_fits(box)) return rgn_set_rect(rgn, box);
  RegionMask m;
  if (!mask_init(&m, box)) {  // no mask: the region is left as it was
    mask_free(&m);
    return;
  }
  for (const Corner& c : r.corners) corner_toggle(&m, c.x, c.y);
  bool done = curved_corners(r, &m) && sweep_rows(r, m.top, m.top + m.height, [](int) { return INT_MAX; },
                         [&](int y, int, const std::vector<int32_t>& q) {
                           for (int32_t x : q) corner_toggle(&m, x, y);
                           return true;
                         });
  if (done) {
    corners_to_pixels(&m);
    from_mask(rgn, &m);
  } else {
    rgn_set_rect(rgn, 0);
  }
  mask_free(&m);
}
