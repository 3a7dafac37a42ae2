// Drawing a dialog's items by kind: controls, word-wrapped static text with ParamText expansion, the
// edit field with its selection or caret, icons, pictures and the game's user-item procedures.
#include <algorithm>
#include <vector>

#include "core/call68k.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/qd_globals.h"
#include "quickdraw/qd_services.h"
#include "quickdraw/shapes.h"
#include "toolbox/controls.h"
#include "toolbox/dialogs.h"

namespace {

// Draws a dialog in two passes: dlg_draw walks the item list and paints whatever is not a control,
// then the window's control chain is drawn on top. Each item goes through draw_item_at, which
// resets the port's text settings and picks a painter by the low seven bits of the item's type.
// The painters read records and text from emulated memory on each call and keep nothing between
// calls. Selection and caret come from g_sel_start, g_sel_end and g_caret_on, which the key and
// click code changes before asking for a redraw.
constexpr int EDIT_SHOWN_MAX = 511;  // an edit field shows at most this many bytes, on one line

struct Font {
  int ascent, descent, leading;
};

Font font_of(uint32_t port) {
  Font f{};
  int widMax;
  qd_font_info(port, &f.ascent, &f.descent, &widMax, &f.leading);
  return f;
}

void move_pen(uint32_t port, int h, int v) {
  ww(port + PORT_PN_LOC, static_cast<uint32_t>(v));
  ww(port + PORT_PN_LOC + 2, static_cast<uint32_t>(h));
}

// The bytes of a text handle, or none for a missing or foreign handle.
std::vector<uint8_t> handle_text(uint32_t h, uint32_t limit) {
  if (!mm_is_handle(h)) return {};
  uint32_t p = rl(h) & ADDR_MASK;
  if (!p) return {};
  uint32_t n = std::min(mm_handlesize(h), limit);
  std::vector<uint8_t> out(n);
  ram_read(out.data(), p, n);
  return out;
}

// A missing handle leaves the screen untouched, whereas a live but empty one still has its
// rectangle painted white, which removes any earlier text.
void draw_stat_text(uint32_t dialog, uint32_t rec) {
  uint32_t h = rl(rec + ITEM_HANDLE);
  if (!h || !mm_is_handle(h) || !(rl(h) & ADDR_MASK)) return;
  std::vector<uint8_t> text = handle_text(h, ITEM_TEXT_MAX);
  uint8_t out[EXPAND_MAX];
  int n = expand(text.data(), static_cast<int>(text.size()), out);
  qd_fill_rect(dialog, item_rect(rec), PAT_WHITE, MODE_PAT_COPY);
  text_box(dialog, out, n, item_rect(rec));
}

// The frame lies 3 pixels outside the item's rectangle, the same margin in which find_item accepts
// a click on an edit field.
void draw_edit_field(uint32_t dialog, int n, uint32_t rec) {
  PackedRect r = item_rect(rec);
  int t = rect_top(r), l = rect_left(r);
  PackedRect frame = rect_make(t - 3, l - 3, rect_bottom(r) + 3, rect_right(r) + 3);
  // The white fill gives the XOR below a known background: a caret in its off phase disappears
  // simply because it is not drawn again.
  qd_fill_rect(dialog, frame, PAT_WHITE, MODE_PAT_COPY);
  ww(dialog + PORT_PN_SIZE, 1);
  ww(dialog + PORT_PN_SIZE + 2, 1);
  ww(dialog + PORT_PN_MODE, MODE_PAT_COPY);
  ram_write(dialog + PORT_PN_PAT, PAT_BLACK, 8);
  qd_frame_rect(dialog, frame);
  std::vector<uint8_t> text = handle_text(rl(rec + ITEM_HANDLE), EDIT_SHOWN_MAX);
  int len = static_cast<int>(text.size());
  Font f = font_of(dialog);
  move_pen(dialog, l, t + f.ascent);
  qd_draw_text(dialog, text.data(), len);
  // Item numbers start at 1 but the port's field index starts at 0, so item 4 is active when the
  // index is 3. Inactive fields stop here, without selection or caret.
  if (n - 1 != static_cast<int16_t>(rw(dialog + DLG_EDIT_FIELD))) return;
  // The globals may lie past the bytes shown: with 5 bytes, a selection of 3 to 9 is drawn as 3 to
  // 5.
  int a = std::clamp(g_sel_start, 0, len), b = std::clamp(g_sel_end, 0, len);
  int wa = qd_text_width(dialog, text.data(), a), wb = qd_text_width(dialog, text.data(), b);
  int bottom = t + f.ascent + f.descent;
  if (a < b)
    qd_fill_rect(dialog, rect_make(t, l + wa, bottom, l + wb), PAT_BLACK, MODE_PAT_XOR);
  else if (g_caret_on)
    qd_fill_rect(dialog, rect_make(t, l + wa, bottom, l + wa + 1), PAT_BLACK, MODE_PAT_XOR);
}

// Where the line starting at r ends (exclusive) and where the next one starts.
void line_break(uint32_t port, const uint8_t* text, int length, int r, int width, int* end, int* next) {
  // With 10-pixel characters and a width of 50, "abc defg" overflows at index 5; the last space is
  // at 3, so the line ends at 3 and the next starts at 4, dropping the space.
  int sum = 0, lastSpace = -1;
  for (int i = r; i < length; i++) {
    if (text[i] == 13) {
      *end = i;
      *next = i + 1;
      return;
    }
    sum += qd_text_width(port, text + i, 1);
    // The first byte is accepted even when wider than the line, so each call advances and text_box
    // cannot loop forever.
    if (i > r && sum > width) {
      if (lastSpace > r) {
        *end = lastSpace;
        *next = lastSpace + 1;
      } else {
        *end = i;
        *next = i;
      }
      return;
    }
    if (text[i] == ' ') lastSpace = i;
  }
  *end = length;
  *next = length;
}

}  // namespace

void text_box(uint32_t port, const uint8_t* text, int length, PackedRect r) {
  if (length <= 0) return;
  Font f = font_of(port);
  int lineHeight = f.ascent + f.descent + f.leading, width = rect_right(r) - rect_left(r);
  int baseline = rect_top(r) + f.ascent;
  // A line is drawn when its top is inside the rectangle, even if its foot is not: a height of 20
  // with 16-pixel lines gives two lines.
  for (int pos = 0; baseline - f.ascent < rect_bottom(r);) {
    int end, next;
    if (text[pos] == 13) {
      end = pos;
      next = pos + 1;
    } else {
      line_break(port, text, length, pos, width, &end, &next);
    }
    move_pen(port, rect_left(r), baseline);
    qd_draw_text(port, text + pos, end - pos);
    baseline += lineHeight;
    if (next >= length) break;
    pos = next;
  }
}

void draw_item(uint32_t dialog, int n) {
  if (uint32_t rec = item_rec(dialog, n)) draw_item_at(dialog, n, rec);
}

void draw_item_at(uint32_t dialog, int n, uint32_t rec) {
  // Hidden items are skipped before their handle is used, so a hidden user item's procedure does
  // not run either.
  if (rect_left(item_rect(rec)) > HIDDEN_LEFT) return;
  uint32_t saved = qd_port();
  qd_setport(dialog);
  // Set again for each item, because a user-item procedure called for an earlier one may have
  // changed the port.
  ww(dialog + PORT_TX_FONT, 0);
  ww(dialog + PORT_TX_SIZE, 12);
  wb(dialog + PORT_TX_FACE, 0);
  ww(dialog + PORT_TX_MODE, MODE_SRC_OR);
  uint32_t h = rl(rec + ITEM_HANDLE);
  switch (item_type(rec) & 0x7F) {
    case ITEM_USER:
      // For a user item this field is the procedure's address, not a handle. The game code may
      // change the item list, so rec must not be used after the call.
      if (h) call68k(h, 0, "LW", dialog, n);
      break;
    case ITEM_BUTTON:
    case ITEM_CHECKBOX:
    case ITEM_RADIO:
    case ITEM_RESCTRL:
      if (mm_is_handle(h)) ctl_draw(h);
      break;
    case ITEM_STAT_TEXT: draw_stat_text(dialog, rec); break;
    case ITEM_EDIT_TEXT: draw_edit_field(dialog, n, rec); break;
    case ITEM_ICON:
      if (mm_is_handle(h) && (rl(h) & ADDR_MASK)) qd_plot_icon(dialog, item_rect(rec), rl(h) & ADDR_MASK);
      break;
    case ITEM_PICT:
      if (h) qd_draw_picture(dialog, h, item_rect(rec));
      break;
    default: break;
  }
  qd_setport(saved);
}

void dlg_draw(uint32_t dialog) {
  uint32_t saved = qd_port();
  qd_setport(dialog);
  ItemWalk walk = item_walk(dialog);
  // item_next looks up the list again at each step, so the walk survives a user-item procedure
  // that moves or resizes it.
  while (uint32_t rec = item_next(&walk))
    if (!item_is_control(item_type(rec))) draw_item_at(dialog, walk.n, rec);
  ctl_draw_all(dialog);
  qd_setport(saved);
}
