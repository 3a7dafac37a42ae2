// Native window frames: the structure and content regions of each frame kind, and the frames and titles
// drawn through the Window Manager port, clipped to the part of the frame that shows.
#include "core/memory_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/regions.h"
#include "quickdraw/shapes.h"
#include "toolbox/window_internal.h"

namespace {

// Corner diameters of the rounded frames, by procID & 7.
constexpr int RDOC_DIAM[8] = {16, 4, 6, 8, 10, 12, 20, 24};
constexpr int TITLE_BAR = 19;  // rows above the content: 18 of title bar and the line under it

void fill(PackedRect r, const uint8_t* pat) { qd_fill_rect(g_wmport, r, pat, MODE_PAT_COPY); }
void frame(PackedRect r) { qd_frame_rect(g_wmport, r); }
void set_pen(int size) {
  ww(g_wmport + PORT_PN_SIZE, size);
  ww(g_wmport + PORT_PN_SIZE + 2, size);
}

PackedRect rounded_frame(PackedRect c) {
  return rect_make(rect_top(c) - TITLE_BAR, rect_left(c) - 1, rect_bottom(c) + 1, rect_right(c) + 1);
}

void draw_dialog_frame(int t, int l, int b, int r) {
  fill(rect_make(t - 8, l - 8, b + 8, r + 8), PAT_WHITE);
  frame(rect_make(t - 8, l - 8, b + 8, r + 8));
  set_pen(2);
  frame(rect_make(t - 5, l - 5, b + 5, r + 5));
  set_pen(1);
}

void draw_document_frame(uint32_t w, int kind, int t, int l, int b, int r) {
  frame(rect_make(t - 19, l - 1, b + 1, r + 1));
  fill(rect_make(b + 1, l, b + 2, r + 2), PAT_BLACK);  // the drop shadow
  fill(rect_make(t - 18, r + 1, b + 2, r + 2), PAT_BLACK);
  fill(rect_make(t - 18, l, t, r), PAT_WHITE);         // the title bar
  fill(rect_make(t - 1, l - 1, t, r + 1), PAT_BLACK);  // the line under it
  if (rb(w + WIN_HILITED)) {
    for (int row = t - 15; row <= t - 5; row += 2) fill(rect_make(row, l + 1, row + 1, r - 1), PAT_BLACK);
    if (rb(w + WIN_GO_AWAY)) {
      fill(rect_make(t - 16, l + 7, t - 3, l + 20), PAT_WHITE);
      frame(rect_make(t - 15, l + 8, t - 4, l + 19));
    }
  }
  // A single-rectangle structure also holds the two corner pixels outside the frame and its shadow;
  // they show the desktop, as the rest of the desktop around the frame does.
  if (!has_title_bar(kind)) {
    fill(rect_make(t - 19, r + 1, t - 18, r + 2), PAT_GRAY);
    fill(rect_make(b + 1, l - 1, b + 2, l), PAT_GRAY);
  }
  draw_title(g_wmport, w, rect_make(t - 19, l - 1, t, r + 1), 0);
}

}  // namespace

int frame_kind(int32_t procID) {
  if ((procID & 0xFFF0) == 0) return procID & 15;
  if (procID >= 16 && procID <= 31) return 16;
  return -1;
}

bool has_title_bar(int kind) { return kind == 0 || kind == 4 || kind == 8 || kind == 12 || kind == 16; }

void calc_rgns(uint32_t w) {
  const WindowEntry* e = wm_entry(w);
  if (!e) return;
  if (has_wdef(e)) {
    call_wdef(w, WDEF_CALC_RGNS, 0);
    return;
  }
  PackedRect c = content_global(w);
  int t = rect_top(c), l = rect_left(c), b = rect_bottom(c), r = rect_right(c);
  uint32_t struc = rl(w + WIN_STRUC_RGN);
  int kind = frame_kind(e->procID);
  switch (kind) {
    case 0: case 4: case 8: case 12: {
      rgn_set_rect(struc, rect_make(t - 19, l - 1, b + 1, r + 1));
      uint32_t shadow = rgn_new();
      rgn_set_rect(shadow, rect_make(t - 18, l, b + 2, r + 2));
      rgn_op(struc, struc, shadow, 1);
      rgn_dispose(shadow);
      break;
    }
    case 1: rgn_set_rect(struc, rect_make(t - 8, l - 8, b + 8, r + 8)); break;
    case 2: rgn_set_rect(struc, rect_make(t - 1, l - 1, b + 1, r + 1)); break;
    case 3: {
      rgn_set_rect(struc, rect_make(t - 1, l - 1, b + 1, r + 1));
      uint32_t shadow = rgn_new();
      rgn_set_rect(shadow, rect_make(t + 1, l + 1, b + 3, r + 3));
      rgn_op(struc, struc, shadow, 1);
      rgn_dispose(shadow);
      break;
    }
    case 16: rgn_from_round(struc, rounded_frame(c), RDOC_DIAM[e->procID & 7], RDOC_DIAM[e->procID & 7]); break;
    default: rgn_set_rect(struc, rect_make(t - 19, l - 1, b + 2, r + 2)); break;
  }
  rgn_set_rect(rl(w + WIN_CONT_RGN), c);
}

void draw_frame(uint32_t w, uint32_t frameRgn) {
  uint32_t saved_port = qd_port();
  uint32_t clip = rl(g_wmport + PORT_CLIP_RGN);
  uint32_t saved_clip = rgn_dup(clip);
  rgn_copy(frameRgn, clip);
  qd_setport(g_wmport);
  const WindowEntry* e = wm_entry(w);
  if (has_wdef(e)) {
    call_wdef(w, WDEF_DRAW, 0);
  } else if (e) {
    set_pen(1);
    ww(g_wmport + PORT_PN_MODE, MODE_PAT_COPY);
    for (uint32_t i = 0; i < 8; i++) wb(g_wmport + PORT_PN_PAT + i, PAT_BLACK[i]);
    ww(g_wmport + PORT_PN_VIS, 0);
    PackedRect c = content_global(w);
    int t = rect_top(c), l = rect_left(c), b = rect_bottom(c), r = rect_right(c);
    int kind = frame_kind(e->procID);
    switch (kind) {
      case 1: draw_dialog_frame(t, l, b, r); break;
      case 2: frame(rect_make(t - 1, l - 1, b + 1, r + 1)); break;
      case 3:
        frame(rect_make(t - 1, l - 1, b + 1, r + 1));
        fill(rect_make(b + 1, l + 1, b + 3, r + 3), PAT_BLACK);
        fill(rect_make(t + 1, r + 1, b + 3, r + 3), PAT_BLACK);
        break;
      case 16: {
        int d = RDOC_DIAM[e->procID & 7];
        qd_frame_round(g_wmport, rounded_frame(c), d, d, 1, PAT_BLACK, MODE_PAT_COPY);
        draw_title(g_wmport, w, rect_make(t - 19, l - 1, t, r + 1), 1);
        break;
      }
      default: draw_document_frame(w, kind, t, l, b, r); break;
    }
  }
  qd_setport(g_wmport);
  rgn_copy(saved_clip, rl(g_wmport + PORT_CLIP_RGN));
  rgn_dispose(saved_clip);
  qd_setport(saved_port);
}

// The title centred in R in the system font at 12 points: white on black (srcBic) in a rounded frame,
// otherwise black with a white gap that clears the stripes 6 pixels either side. The baseline lies
// 5 pixels above the content.
void draw_title(uint32_t port, uint32_t w, PackedRect R, int rounded) {
  uint32_t handle = rl(w + WIN_TITLE) & ADDR_MASK;
  if (!handle) return;
  uint32_t text = rl(handle) & ADDR_MASK;
  if (!text || rb(text) == 0) return;
  int len = static_cast<int>(rb(text));
  const uint8_t* chars = g_ram + ((text + 1) & ADDR_MASK);
  if (text + 1 + static_cast<uint32_t>(len) > RAM_SIZE) return;  // never read past the emulated memory
  uint32_t font = rw(port + PORT_TX_FONT), size = rw(port + PORT_TX_SIZE), mode = rw(port + PORT_TX_MODE);
  ww(port + PORT_TX_FONT, 0);
  ww(port + PORT_TX_SIZE, 12);
  ww(port + PORT_TX_MODE, rounded ? MODE_SRC_BIC : MODE_SRC_OR);
  int width = qd_text_width(port, chars, len);
  int h = (rect_left(R) + rect_right(R) - width) / 2;
  if (!rounded)
    qd_fill_rect(port, rect_make(rect_top(R) + 1, h - 6, rect_bottom(R) - 1, (rect_left(R) + rect_right(R) + width) / 2 + 6),
                 PAT_WHITE, MODE_PAT_COPY);
  ww(port + PORT_PN_LOC, static_cast<uint32_t>(rect_bottom(R) - 5));
  ww(port + PORT_PN_LOC + 2, static_cast<uint32_t>(h));
  qd_draw_text(port, chars, len);
  ww(port + PORT_TX_FONT, font);
  ww(port + PORT_TX_SIZE, size);
  ww(port + PORT_TX_MODE, mode);
}

// The size box in the bottom-right corner of the content, drawn with the window's own pen whether or
// not the window is active.
void draw_grow_icon(uint32_t w) {
  uint32_t saved_port = qd_port();
  qd_setport(w);
  PackedRect pr = argrect(w + PORT_RECT);
  int b = rect_bottom(pr), r = rect_right(pr);
  qd_fill_rect(w, rect_make(b - 15, r - 15, b, r), PAT_WHITE, MODE_PAT_COPY);
  qd_frame_rect(w, rect_make(b - 15, r - 16, b + 1, r + 1));
  qd_frame_rect(w, rect_make(b - 12, r - 12, b - 5, r - 5));
  qd_frame_rect(w, rect_make(b - 10, r - 10, b - 2, r - 2));
  qd_setport(saved_port);
}
