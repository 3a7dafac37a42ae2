// What the Window Manager's own files share: the list walk, frame kinds, regions, frames and titles,
// and calls of 68k window definition procedures.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "quickdraw/rects.h"
#include "toolbox/window_manager.h"

// A damaged window list that runs in a circle ends the walk after this many windows.
constexpr int WM_LIST_LIMIT = 4096;

inline uint32_t first_window() { return rl(LM_WINDOW_LIST) & ADDR_MASK; }
inline uint32_t next_window(uint32_t w) { return rl(w + WIN_NEXT) & ADDR_MASK; }

// Window definition messages.
enum : int { WDEF_DRAW = 0, WDEF_HIT = 1, WDEF_CALC_RGNS = 2, WDEF_NEW = 3, WDEF_DISPOSE = 4 };

// The entry's procID names a 68k definition procedure.
inline bool has_wdef(const WindowEntry* e) { return e && e->procID >= 32; }

// The native frame kind: procID & 15 for 0-15, 16 for the rounded frames 16-31, -1 otherwise.
int frame_kind(int32_t procID);
// Kinds 0, 4, 8, 12: document frames with a title bar; 16: rounded black title bar.
bool has_title_bar(int kind);

void calc_rgns(uint32_t window);                     // strucRgn and contRgn
void draw_frame(uint32_t window, uint32_t frameRgn);  // through the WM port, clipped to frameRgn (global)
void draw_title(uint32_t port, uint32_t window, PackedRect titleRect, int rounded);
uint32_t call_wdef(uint32_t window, int message, uint32_t param);

void list_insert(uint32_t window, uint32_t behind);
void list_remove(uint32_t window);

// Moves the window so that its portRect's top-left lies at the global (h, v); all its visible content is
// erased and invalidated.
void move_window(uint32_t window, int h, int v);
// DragWindow's tracking loop: a gray outline follows the mouse, clamped to limit, until the button goes
// up; the distance dragged comes back in dh, dv.
void drag_outline(uint32_t window, int startH, int startV, PackedRect limit, int* dh, int* dv);
// DragWindow: the drag, the move, then SelectWindow unless the command key is down.
void drag_window(uint32_t window, int startH, int startV, PackedRect limit);
// TrackGoAway: waits for the release; 1 when it happens over the close box.
int track_go_away(uint32_t window);
void draw_grow_icon(uint32_t window);

// A new region holding a copy of src (a region of the composition's own; 0 when memory is short).
uint32_t rgn_dup(uint32_t src);
void rgn_dispose(uint32_t rgn);
