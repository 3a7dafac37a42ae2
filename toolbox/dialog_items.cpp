// A dialog's item list in emulated memory: item records found by walking the list handle, bounded by
// its size on every walk, so a damaged or shrunken list gives only its whole items.
#include "core/memory.h"
#include "core/memory_manager.h"
#include "toolbox/dialogs.h"

namespace {

struct ListBytes {
  uint32_t addr, size;
};

// The list handle's block; a window that is no dialog, or a missing or foreign handle, has no items.
ListBytes list_of(uint32_t dialog) {
  if (!dlg_is_dialog(dialog)) return {0, 0};
  uint32_t h = rl(dialog + DLG_ITEMS);
  if (!mm_is_handle(h)) return {0, 0};
  uint32_t p = rl(h) & ADDR_MASK;
  if (!p) return {0, 0};
  uint32_t size = mm_handlesize(h);
  if (size > RAM_SIZE - p) size = RAM_SIZE - p;
  return {p, size};
}

}  // namespace

int item_count(uint32_t dialog) {
  ListBytes l = list_of(dialog);
  return l.size ? ditl_count(g_ram + l.addr, l.size) : 0;
}

uint32_t item_rec(uint32_t dialog, int n) {
  ListBytes l = list_of(dialog);
  if (!l.size) return 0;
  int32_t off = ditl_offset(g_ram + l.addr, l.size, n);
  return off < 0 ? 0 : l.addr + static_cast<uint32_t>(off);
}

uint32_t item_next(ItemWalk* walk) {
  ListBytes l = list_of(walk->dialog);
  if (!l.size) return 0;
  const uint8_t* bytes = g_ram + l.addr;
  bool same = walk->n > 0 && l.addr == walk->addr && l.size == walk->size;
  int32_t off = same ? ditl_next(bytes, l.size, walk->n, walk->off) : ditl_offset(bytes, l.size, walk->n + 1);
  if (off < 0) return 0;
  *walk = ItemWalk{walk->dialog, walk->n + 1, l.addr, l.size, static_cast<uint32_t>(off)};
  return l.addr + walk->off;
}

int item_type(uint32_t rec) { return static_cast<int>(rb(rec + ITEM_TYPE)); }

PackedRect item_rect(uint32_t rec) { return argrect(rec + ITEM_RECT); }

int find_item(uint32_t dialog, int h, int v) {
  ItemWalk walk = item_walk(dialog);
  while (uint32_t rec = item_next(&walk)) {
    PackedRect r = item_rect(rec);
    int grow = (item_type(rec) & 0x7F) == ITEM_EDIT_TEXT ? 3 : 0;
    if (rect_left(r) - grow <= h && h < rect_right(r) + grow && rect_top(r) - grow <= v && v < rect_bottom(r) + grow)
      return walk.n;
  }
  return 0;
}
