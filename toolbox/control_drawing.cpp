// Drawing the four standard controls with fixed geometry in their owner window's port.
#include <algorithm>

#include "core/memory.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/shapes.h"
#include "toolbox/controls.h"

namespace {

// Paints a control from its record into the owner window's port. ctl_draw is the way in: it turns
// the handle into a record address, passes over controls that cannot be seen, makes the owner the
// current port and picks a drawing routine by kind. Buttons, check boxes and radio buttons borrow
// the port's text fields for the title between title_setup and a write of the saved bytes; scroll
// bars take their thumb from sb_thumb and their arrows from draw_arrow. Rectangles are in the
// window's local coordinates.
int sw(uint32_t a) { return static_cast<int16_t>(rw(a)); }

PackedRect inset(PackedRect r, int d) {
  return rect_make(rect_top(r) + d, rect_left(r) + d, rect_bottom(r) - d, rect_right(r) - d);
}

// qd_frame_rect and qd_line are given no pattern or mode and draw with the port's pen, so a pen
// the program left thick or in XOR has to be reset before they are used.
void set_pen(uint32_t port) {
  ww(port + PORT_PN_SIZE, 1);
  ww(port + PORT_PN_SIZE + 2, 1);
  ww(port + PORT_PN_MODE, MODE_PAT_COPY);
  ram_write(port + PORT_PN_PAT, PAT_BLACK, 8);
}

// The port's txFont, txFace, txMode and txSize, kept while a title is drawn in the control's own font.
struct SavedText {
  // Four fields of two bytes each, with txFace counted together with its padding byte.
  uint8_t bytes[8];
};

constexpr uint32_t TEXT_FIELDS = PORT_TX_FONT;  // txFont, txFace, txMode, txSize lie together

struct TitleFont {
  int ascent, descent, width;
};

// contrlTitle copied out of the record: the record may lie anywhere, also where its title runs past
// the top of emulated memory, and is read as the accessors read it, wrapping to address 0.
void read_title(uint32_t c, uint8_t out[256]) { ram_read(out, c + CTL_TITLE, rb(c + CTL_TITLE) + 1); }

// Saves the text fields before changing them and measures only after the font is set, so the width
// matches what draw_title will draw. Bit 8 of the definition byte keeps the window's own font;
// otherwise font 0, size 12, plain is used. The mode changes in both cases, so the caller must
// always write the saved bytes back.
TitleFont title_setup(uint32_t port, uint32_t c, SavedText* saved) {
  ram_read(saved->bytes, port + TEXT_FIELDS, sizeof saved->bytes);
  bool windowFont = rb(c + CTL_DEF_PROC) & 8;
  if (!windowFont) {
    ww(port + PORT_TX_FONT, 0);
    ww(port + PORT_TX_SIZE, 12);
    wb(port + PORT_TX_FACE, 0);
  }
  ww(port + PORT_TX_MODE, MODE_SRC_OR);
  TitleFont f{};
  int widMax, leading;
  qd_font_info(port, &f.ascent, &f.descent, &widMax, &leading);
  // A length byte of 255 plus itself makes 256, so the longest title fits.
  uint8_t title[256];
  read_title(c, title);
  f.width = qd_text_width(port, title + 1, title[0]);
  return f;
}

// h and v give the left end of the baseline, stored v first. The font is whatever the port holds,
// so title_setup has to come before.
void draw_title(uint32_t port, uint32_t c, int h, int v) {
  ww(port + PORT_PN_LOC, static_cast<uint32_t>(v));
  ww(port + PORT_PN_LOC + 2, static_cast<uint32_t>(h));
  uint8_t title[256];
  read_title(c, title);
  qd_draw_text(port, title + 1, title[0]);
}

void draw_button(uint32_t port, uint32_t c, PackedRect r) {
  int t = rect_top(r), l = rect_left(r), b = rect_bottom(r), rt = rect_right(r);
  // Corners are 16 across, but a button lower than 20 uses its full height, which makes its ends
  // round.
  int corner = b - t < 20 ? b - t : 16;
  qd_frame_round(port, r, corner, corner, 1, PAT_WHITE, MODE_PAT_COPY);
  set_pen(port);
  qd_frame_round(port, r, corner, corner, 0, PAT_BLACK, MODE_PAT_COPY);
  SavedText saved;
  TitleFont f = title_setup(port, c, &saved);
  // The baseline that centers the text: for t 10, b 30, ascent 12 and descent 3 it is (40 + 9) / 2
  // = 24, so the text covers rows 12 to 27 of the button.
  draw_title(port, c, (l + rt - f.width) / 2, (t + b + f.ascent - f.descent) / 2);
  ram_write(port + TEXT_FIELDS, saved.bytes, sizeof saved.bytes);
  int hilite = rb(c + CTL_HILITE);
  // Both effects work on the interior one pixel in, so the outline stays solid: gray in BIC mode
  // thins out the title, black in XOR mode inverts it. They need the finished title beneath them
  // and so come last.
  if (hilite == HILITE_INACTIVE)
    qd_frame_round(port, inset(r, 1), corner - 2, corner - 2, 1, PAT_GRAY, MODE_PAT_BIC);
  else if (hilite)
    qd_frame_round(port, inset(r, 1), corner - 2, corner - 2, 1, PAT_BLACK, MODE_PAT_XOR);
}

// Check boxes and radio buttons share the layout: a 12 x 12 box two pixels in, the title at l + 19.
void draw_toggle(uint32_t port, uint32_t c, PackedRect r, bool radio) {
  int t = rect_top(r), l = rect_left(r), b = rect_bottom(r);
  int mid = (t + b) / 2, hilite = rb(c + CTL_HILITE);
  bool pressed = hilite != 0 && hilite != HILITE_INACTIVE;
  // Clears the mark and the thicker outline of an earlier state, which the drawing below would not
  // remove.
  qd_fill_rect(port, r, PAT_WHITE, MODE_PAT_COPY);
  set_pen(port);
  // When pressed, the inner frame makes the outline two pixels thick.
  PackedRect box = rect_make(mid - 6, l + 2, mid + 6, l + 14), inner = inset(box, 1);
  if (radio) {
    qd_oval(port, box, 0, PAT_BLACK, MODE_PAT_COPY);
    if (pressed) qd_oval(port, inner, 0, PAT_BLACK, MODE_PAT_COPY);
    if (sw(c + CTL_VALUE))
      qd_oval(port, rect_make(mid - 3, l + 5, mid + 3, l + 11), 1, PAT_BLACK, MODE_PAT_COPY);
  } else {
    qd_frame_rect(port, box);
    if (pressed) qd_frame_rect(port, inner);
    if (sw(c + CTL_VALUE)) {
      // The box ends before column l + 14 and row mid + 6, so the cross runs to its last pixels, l
      // + 13 and mid + 5.
      qd_line(port, l + 2, mid - 6, l + 13, mid + 5);
      qd_line(port, l + 13, mid - 6, l + 2, mid + 5);
    }
  }
  SavedText saved;
  TitleFont f = title_setup(port, c, &saved);
  draw_title(port, c, l + 19, (t + b + f.ascent - f.descent) / 2);
  ram_write(port + TEXT_FIELDS, saved.bytes, sizeof saved.bytes);
  if (hilite == HILITE_INACTIVE) qd_fill_rect(port, r, PAT_GRAY, MODE_PAT_BIC);
}

void draw_scroll_bar(uint32_t port, uint32_t c, PackedRect r) {
  int t = rect_top(r), l = rect_left(r), b = rect_bottom(r), rt = rect_right(r);
  bool vertical = ctl_vertical(r);
  int hilite = rb(c + CTL_HILITE);
  // A bar without range, or an inactive one, shows a white track and no thumb.
  bool thumb = sw(c + CTL_MAX) > sw(c + CTL_MIN) && hilite != HILITE_INACTIVE;
  set_pen(port);
  qd_frame_rect(port, r);
  PackedRect track = vertical ? rect_make(t + 16, l + 1, b - 16, rt - 1) : rect_make(t + 1, l + 16, b - 1, rt - 16);
  qd_fill_rect(port, track, thumb ? PAT_GRAY : PAT_WHITE, MODE_PAT_COPY);
  PackedRect first = vertical ? rect_make(t, l, t + 16, rt) : rect_make(t, l, b, l + 16);
  PackedRect second = vertical ? rect_make(b - 16, l, b, rt) : rect_make(t, rt - 16, b, rt);
  qd_frame_rect(port, first);
  qd_frame_rect(port, second);
  draw_arrow(port, first, vertical ? 0 : 2, hilite == PART_UP);
  draw_arrow(port, second, vertical ? 1 : 3, hilite == PART_DOWN);
  if (thumb) {
    // Drawn after the arrow boxes because at offset 0 the thumb starts at 15, on the last row or
    // column of the first box.
    PackedRect tr = sb_thumb(c, -1);
    qd_fill_rect(port, tr, PAT_WHITE, MODE_PAT_COPY);
    qd_frame_rect(port, tr);
  }
}

// The up arrow's outline: 10 rows of 13 columns, the tip in row 0.
constexpr const char* ARROW_UP[10] = {
    "      #      ",
    "     # #     ",
    "    #   #    ",
    "   #     #   ",
    "  #       #  ",
    " ##### ##### ",
    "     # #     ",
    "     # #     ",
    "     # #     ",
    "     ###     ",
};

// A highlighted arrow is filled between the first and last outline pixel of its row. In row 5
// these are columns 1 and 11, so the gap at column 6 turns black; row 0 has a single pixel and
// gains nothing.
bool arrow_pixel(int i, int j, bool hilited) {
  const char* row = ARROW_UP[i];
  if (row[j] == '#') return true;
  if (!hilited || i == 9) return false;
  int first = -1, last = -1;
  for (int k = 0; k < 13; k++) {
    if (row[k] != '#') continue;
    if (first < 0) first = k;
    last = k;
  }
  return first < j && j < last;
}

}  // namespace

void draw_arrow(uint32_t port, PackedRect box, int direction, int hilited) {
  qd_fill_rect(port, inset(box, 1), PAT_WHITE, MODE_PAT_COPY);
  int ch = (rect_left(box) + rect_right(box)) / 2, cv = (rect_top(box) + rect_bottom(box)) / 2;
  for (int i = 0; i < 10; i++) {
    for (int j = 0; j < 13; j++) {
      if (!arrow_pixel(i, j, hilited)) continue;
      int h = 0, v = 0;
      // One picture serves four directions: down flips the rows, left swaps rows with columns,
      // right does both. In a 16 by 16 box at 0, the up arrow covers rows 3 to 12 and columns 2 to
      // 14, inside the frame.
      switch (direction) {
        case 0: h = ch - 6 + j; v = cv - 5 + i; break;
        case 1: h = ch - 6 + j; v = cv + 4 - i; break;
        case 2: h = ch - 5 + i; v = cv - 6 + j; break;
        default: h = ch + 4 - i; v = cv - 6 + j; break;
      }
      qd_fill_rect(port, rect_make(v, h, v + 1, h + 1), PAT_BLACK, MODE_PAT_COPY);
    }
  }
}

void ctl_draw(uint32_t control) {
  uint32_t c = cp(control);
  if (!c || !rb(c + CTL_VIS)) return;
  uint32_t owner = rl(c + CTL_OWNER);
  // A control of a window that is not shown stays off the screen until the window's update.
  if (!rb(owner + WIN_VISIBLE)) return;
  // The caller's port is put back at the end, so a control can be drawn while another window is
  // current.
  uint32_t saved = qd_port();
  qd_setport(owner);
  PackedRect r = argrect(c + CTL_RECT);
  switch (ctl_kind(c)) {
    case ControlKind::Button: draw_button(owner, c, r); break;
    case ControlKind::CheckBox: draw_toggle(owner, c, r, false); break;
    case ControlKind::Radio: draw_toggle(owner, c, r, true); break;
    case ControlKind::ScrollBar: draw_scroll_bar(owner, c, r); break;
  }
  qd_setport(saved);
}
