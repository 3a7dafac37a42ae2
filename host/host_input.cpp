// The host input ring: SDL events become Macintosh-style entries that the Event Manager drains.
#include "host/host_input.h"

#include <csignal>
#include <cstring>
#include <initializer_list>

#include "core/host_tick.h"
#include "host/host_sdl.h"
#include "host/key_table.h"

static HostEvent g_eq[HOST_RING_SLOTS];
static int32_t g_eh = 0;  // oldest entry, next to read
static int32_t g_et = 0;  // next slot to write
static int32_t g_mh = 0, g_mv = 0;
static int32_t g_down = 0;
static int32_t g_down_in_window = 0;  // g_down came from a press in the window, not from the script
static int32_t g_release_made = 0;    // a lost release was made up for; the host's own, come late, is dropped
static int (*g_button_report)() = nullptr;  // replaced by tests; null asks SDL
static uint8_t g_quitreq = 0;
static volatile sig_atomic_t g_quit_signal = 0;  // SIGINT, SIGTERM or SIGHUP came
static int g_last_sc = 0;      // scancode of the latest key-down; text input borrows its key code
static int g_last_repeat = 0;  // and its repeat flag

int mac_keycode(int sdl_scancode) {
  for (const KeyPair& p : MAC_KEYCODES)
    if (p.sdl == sdl_scancode) return p.mac;
  return MAC_KEY_NONE;
}

int mac_modifiers(int sdl_mod) {
  int m = 0;
  if (sdl_mod & KMOD_GUI) m |= MOD_CMD;
  if (sdl_mod & KMOD_SHIFT) m |= MOD_SHIFT;
  if (sdl_mod & KMOD_CAPS) m |= MOD_CAPS;
  if (sdl_mod & KMOD_ALT) m |= MOD_OPTION;
  if (sdl_mod & KMOD_CTRL) m |= MOD_CONTROL;
  return m;
}

void mac_keymap_from(const uint8_t* state, int n, uint8_t out[16]) {
  memset(out, 0, 16);
  for (int sc = 0; sc < n; sc++) {
    if (!state[sc]) continue;
    int k = mac_keycode(sc);
    out[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
  }
}

// A full ring keeps its waiting entries and drops the new one: one slot always stays free.
int host_ring_add(const HostEvent& e) {
  int32_t next = (g_et + 1) % HOST_RING_SLOTS;
  if (next == g_eh) return 0;
  g_eq[g_et] = e;
  g_et = next;
  return 1;
}

int host_next_event(HostEvent* out) {
  if (g_eh == g_et) return 0;
  *out = g_eq[g_eh];
  g_eh = (g_eh + 1) % HOST_RING_SLOTS;
  return 1;
}

void host_input_reset() {
  g_eh = g_et = 0;
  g_mh = g_mv = g_down = 0;
  g_down_in_window = g_release_made = 0;
  g_last_sc = g_last_repeat = 0;
}

// A host dialog blocks the program and takes the player's input while it is open. What the host queued
// before it opens goes into the ring first, in its order. The left button then reads as up: the dialog
// takes the release of a press made before it, so that release is queued here at once and the host's
// own, should it still come, is not queued again; nor is a release whose press was made during the
// dialog.
void host_dialog_opens() {
  if (SDL_WasInit(SDL_INIT_EVENTS)) host_pump();
  if (g_down && g_down_in_window) host_ring_add({2, 0, 0, host_modifiers(), g_mh, g_mv});
  g_down = g_down_in_window = 0;
  g_release_made = 1;
}

// Clicks, keys, typing, pointer moves and the wheel that reached the window while a dialog covered it
// are dropped: the player aimed them at the dialog, and a click on the board behind it must not become
// a move. Only they came in meanwhile, as the queue was emptied when the dialog opened. A quit and the
// window's own events (exposed, resized) stay, so the quit still counts and the screen is drawn again.
void host_dialog_closed() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  SDL_FlushEvent(SDL_TEXTEDITING_EXT);
  SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
}

void host_mouse(int* h, int* v, int* down) {
  *h = g_mh;
  *v = g_mv;
  *down = g_down;
}

// The pointer's own state, not the window's: when the window has no input focus (after the host
// chooser closed, on a desktop without a window manager) a release outside it never reaches the window.
static int left_button_held() {
  if (g_button_report) return g_button_report();
  return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

void host_set_button_report(int (*held)()) { g_button_report = held; }

// A press in the window whose release the host has lost would keep a pulled-down menu open, following
// the pointer, until the next click: the release is queued here at the current position instead.
// Scripted presses have no host button behind them and are left alone.
void host_catch_lost_release() {
  if (!g_down || !g_down_in_window || left_button_held()) return;
  g_down = 0;
  g_down_in_window = 0;
  g_release_made = 1;
  host_ring_add({2, 0, 0, host_modifiers(), g_mh, g_mv});
}

int host_modifiers() { return mac_modifiers(SDL_GetModState()); }

void host_keymap(uint8_t out[16]) {
  int n = 0;
  const uint8_t* state = SDL_GetKeyboardState(&n);
  mac_keymap_from(state, n, out);
}

void host_inject(int kind, int h, int v, int ch, int mods) {
  if (kind == 0 || kind == 1 || kind == 2) {
    g_mh = h;
    g_mv = v;
  }
  if (kind == 0) return;
  if (kind == 1 || kind == 2) {
    g_down = kind == 1;
    g_down_in_window = 0;
  }
  host_ring_add({kind, 0, ch, mods, g_mh, g_mv});
}

// The character a key-down gives by itself, or -1 when its character (if any) comes from text input.
static int keydown_char(SDL_Keycode sym, int sdl_mod) {
  switch (sym) {
    case SDLK_BACKSPACE: case SDLK_TAB: case SDLK_ESCAPE: case SDLK_DELETE: return sym;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_HOME: return 1;
    case SDLK_END: return 4;
    case SDLK_PAGEUP: return 11;
    case SDLK_PAGEDOWN: return 12;
    case SDLK_LEFT: return 28;
    case SDLK_RIGHT: return 29;
    case SDLK_UP: return 30;
    case SDLK_DOWN: return 31;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return 16;
  // With Command or Option held the host types no text, so the key itself gives the character.
  if (sym >= 1 && sym <= 127 && (sdl_mod & (KMOD_GUI | KMOD_ALT))) {
    if (sym >= 'a' && sym <= 'z' && (sdl_mod & KMOD_SHIFT)) return sym - 'a' + 'A';
    return sym;
  }
  return -1;
}

// Each byte below 0x80 is a character; a multi-byte UTF-8 sequence is one '?'.
static void add_text(const char* text, int mods) {
  int kind = g_last_repeat ? 5 : 3;
  int key = mac_keycode(g_last_sc);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  while (*p) {
    int ch;
    if (*p < 0x80) {
      ch = *p++;
    } else {
      p++;
      while (*p >= 0x80 && *p <= 0xBF) p++;
      ch = '?';
    }
    host_ring_add({kind, key, ch, mods, g_mh, g_mv});
  }
}

void host_handle_event(const SDL_Event& e, int sdl_mod) {
  int mods = mac_modifiers(sdl_mod);
  switch (e.type) {
    case SDL_QUIT:
      g_quitreq = 1;
      host_ring_add({6, 0, 0, 0, 0, 0});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) hle_dirty();
      break;
    case SDL_KEYDOWN: {
      g_last_sc = e.key.keysym.scancode;
      g_last_repeat = e.key.repeat;
      int ch = keydown_char(e.key.keysym.sym, sdl_mod);
      if (ch >= 0)
        host_ring_add({e.key.repeat ? 5 : 3, mac_keycode(e.key.keysym.scancode), ch, mods, g_mh, g_mv});
      break;
    }
    case SDL_KEYUP:
      host_ring_add({4, mac_keycode(e.key.keysym.scancode), 0, mods, g_mh, g_mv});
      break;
    case SDL_TEXTINPUT:
      if (!(sdl_mod & (KMOD_GUI | KMOD_ALT)) && e.text.text[0]) add_text(e.text.text, mods);
      break;
    case SDL_MOUSEMOTION:
      g_mh = e.motion.x;
      g_mv = e.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      g_mh = e.button.x;
      g_mv = e.button.y;
      if (e.type == SDL_MOUSEBUTTONUP && g_release_made && !g_down) {
        g_release_made = 0;  // already queued when the host reported the button up
        break;
      }
      g_down = g_down_in_window = e.type == SDL_MOUSEBUTTONDOWN;
      g_release_made = 0;
      host_ring_add({g_down ? 1 : 2, 0, 0, mods, g_mh, g_mv});
      break;
    default:
      break;
  }
}

int host_pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) host_handle_event(e, SDL_GetModState());
  return g_quitreq || g_quit_signal ? 0 : 1;
}

// The window closed arrives as SDL_QUIT, which only a pump of SDL's queue brings in. It is looked for
// without taking anything out of the queue, so every other event still reaches the ring in its order,
// and at most once per interval, so that long traps and the chooser's wait can ask as often as they like.
static void look_for_window_close() {
  constexpr uint64_t LOOK_EVERY_MS = 20;
  static uint64_t last_look = 0;
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  uint64_t now = SDL_GetTicks64();
  if (last_look != 0 && now - last_look < LOOK_EVERY_MS) return;
  last_look = now;
  SDL_PumpEvents();
  SDL_Event e;
  if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) g_quitreq = 1;
}

int host_quit_requested() {
  if (!g_quitreq && !g_quit_signal) look_for_window_close();
  return host_quit_known();
}

int host_quit_known() { return g_quitreq || g_quit_signal ? 1 : 0; }

static void on_quit_signal(int) { g_quit_signal = 1; }

// SIGINT, SIGTERM and a closed terminal (SIGHUP) ask to quit, so the game's changes are saved. The
// handler only sets a flag, which every wait and every long trap reads without pumping SDL's queue;
// SA_RESTART keeps a file read or write under way from failing with EINTR. A signal ignored by whoever
// started the program (nohup, a background job) stays ignored.
void host_catch_quit_signals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old = {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa = {};
    sa.sa_handler = on_quit_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}
