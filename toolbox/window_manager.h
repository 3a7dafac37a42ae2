// The Window Manager as the other managers use it: the WindowRecord layout, the native window table,
// the Window Manager port, and the functions that create, show, select, update, hit-test and dispose of
// windows. Every change of the window arrangement ends in wm_compose, which repaints the whole screen
// from the window list: there is no backing store, so uncovered content is erased and added to its
// window's update region for the game to repaint.
#pragma once

#include <cstdint>

#include "quickdraw/rects.h"

// WindowRecord: a 108-byte GrafPort followed by these fields (a DialogRecord of 170 bytes begins with
// it). Regions are global, except the port's visRgn and clipRgn, which are local.
enum : uint32_t {
  WIN_KIND = 108,         // word: 8 userKind, 2 dialogKind
  WIN_VISIBLE = 110,      // byte
  WIN_HILITED = 111,      // byte: 1 for the active window (stripes and close box)
  WIN_GO_AWAY = 112,      // byte: 1 when the window has a close box
  WIN_SPARE = 113,
  WIN_STRUC_RGN = 114,    // frame plus content
  WIN_CONT_RGN = 118,
  WIN_UPDATE_RGN = 122,
  WIN_DEF_PROC = 126,     // 'WDEF' handle, variation code in the high byte; 0 for native frames
  WIN_DATA = 130,
  WIN_TITLE = 134,        // handle of the title as a Pascal string
  WIN_TITLE_WIDTH = 138,
  WIN_CONTROL_LIST = 140, // newest control, kept by the Control Manager
  WIN_NEXT = 144,         // next window behind this one, 0 at the end
  WIN_PIC = 148,
  WIN_REFCON = 152,
  WINDOW_SIZE = 156,
  DIALOG_SIZE = 170,
};

constexpr int16_t USER_KIND = 8, DIALOG_KIND = 2;
constexpr uint32_t LM_WINDOW_LIST = 0x9D6, LM_WMGR_PORT = 0x9DE, LM_GRAY_RGN = 0x9EE, LM_MBAR_HEIGHT = 0xBAA;
constexpr int MENU_BAR_HEIGHT = 20;

// FindWindow part codes.
enum : int { IN_DESK = 0, IN_MENU_BAR = 1, IN_CONTENT = 3, IN_DRAG = 4, IN_GROW = 5, IN_GO_AWAY = 6 };

// The Window Manager's private state of one window. A window without an entry (created while all 64
// were in use) is left alone by every operation.
struct WindowEntry {
  uint32_t window;       // the WindowRecord
  uint32_t exposedRgn;   // content visible at the last composition, global
  uint32_t savedVisRgn;  // visRgn kept by BeginUpdate for EndUpdate
  int32_t procID;        // 0 when a procID of 32 or more named a missing 'WDEF'
};

constexpr int WM_TABLE_SLOTS = 64;
extern WindowEntry g_wi[WM_TABLE_SLOTS];
extern int g_nwi;
extern uint32_t g_wmport;  // the Window Manager port (also at WMgrPort); 0 before InitWindows
extern uint32_t g_gray;    // the desktop region (also at GrayRgn)

// The window's entry, or null when it has none.
WindowEntry* wm_entry(uint32_t window);

// InitWindows: the WM port, the desktop region, the black screen, then a composition.
void wm_init();
// Repaints the whole screen from the window list, front to back: regions, newly exposed content erased
// and added to update regions, frames, desktop, menu bar. A call made while one runs returns at once.
void wm_compose();

// The content rectangle in global coordinates.
PackedRect content_global(uint32_t window);
// The global position of a port's local origin: h = -bounds.left, v = -bounds.top.
void wm_global_origin(uint32_t port, int* h, int* v);
// FrontWindow: the first visible window of the list (with or without an entry), 0 when none.
uint32_t wm_front();

// Creates a window (storage 0: a new block, 170 bytes for a dialog) and links it behind `behind`
// (0: behind all, -1 or $00FFFFFF: in front). bounds is global; title a host Pascal string. A visible
// window that comes to the front is activated and composed. Returns 0, creating nothing, posting
// nothing and drawing nothing, when there is no memory or the window table is full.
uint32_t wm_new_window(uint32_t storage, PackedRect bounds, const uint8_t* title, int visible, int procID,
                       uint32_t behind, int goAwayFlag, uint32_t refCon, int isDialog);
// CloseWindow (free_storage 0) and DisposeWindow (1): controls, regions, title and entry go; the next
// visible window becomes active when this one was in front; the screen is recomposed.
void wm_dispose(uint32_t window, int free_storage);
// ShowHide: activation follows the front window; composes.
void wm_show(uint32_t window, int flag);
// SelectWindow: to the front of the list, activated, composed.
void wm_select(uint32_t window);
// Moves the active state (hilited and an activate/deactivate event pair) from old_window to new_window.
// Never composes.
void wm_activate_events(uint32_t old_window, uint32_t new_window);

// Update regions, all in global coordinates inside; local_rect is local to the window.
void wm_invalidate(uint32_t window, PackedRect local_rect);
void wm_validate_all(uint32_t window);
// The front-most visible window with an update region that meets its content: 1 with *window set,
// or 0 when none. Update areas wholly outside a window's content are dropped on the way.
// The Event Manager makes update events from it.
int wm_update_pending(uint32_t* window);
int wm_has_update(uint32_t window);     // this window needs an update (nothing changed)
void wm_begin_update(uint32_t window);  // visRgn narrowed to the update area, which is emptied
void wm_end_update(uint32_t window);    // visRgn as it was at BeginUpdate

// FindWindow on a global point: the window (0 for the desk and the menu bar) and the part code.
uint32_t wm_find(int h, int v, int* part);

// Forgets every window and the WM port (tests start each case from here).
void wm_reset();
