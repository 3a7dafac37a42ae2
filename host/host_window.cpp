// The host window: one-bit screen presentation through a streaming texture, the message box, the clock.
#include "host/host_window.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "host/host_input.h"
#include "host/host_sdl.h"

static SDL_Window* g_win = nullptr;
static SDL_Renderer* g_ren = nullptr;
static SDL_Texture* g_tex = nullptr;  // null: nothing is ever presented
static int g_w = 0, g_h = 0;
static uint32_t (*g_clock)() = nullptr;  // replaced by tests; null reads SDL's counter
static void (*g_sleep)(uint32_t) = nullptr;  // replaced by tests; null sleeps for real

SDL_Window* host_sdl_window() { return g_win; }

// SDL's video drivers that draw nowhere a person can see. SDL falls back to one of them when it finds
// no display, and the program would then run unseen for ever.
constexpr const char* UNSEEN_DRIVERS[] = {"offscreen", "dummy", "evdev"};

static bool unseen_driver(const char* driver) {
  if (!driver) return false;
  for (const char* name : UNSEEN_DRIVERS)
    if (strcasecmp(driver, name) == 0) return true;
  return false;
}

// Whether SDL_VIDEODRIVER (one name or a comma-separated list) names the driver.
static bool driver_requested(const char* driver) {
  const char* list = getenv("SDL_VIDEODRIVER");
  if (!list) return false;
  size_t len = strlen(driver);
  for (const char* p = list; *p;) {
    const char* end = strchr(p, ',');
    size_t n = end ? static_cast<size_t>(end - p) : strlen(p);
    if (n == len && strncasecmp(p, driver, n) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

// Stops when SDL found no display and fell back to a driver that shows nothing, unless the user asked
// for a run without a window (VDR_HIDDEN) or for that driver by name.
static void require_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!unseen_driver(driver) || getenv("VDR_HIDDEN") || driver_requested(driver)) return;
  const char* x11 = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  char why[200];
  if (x11 && *x11)
    snprintf(why, sizeof why, "the display \"%s\" named by DISPLAY does not answer", x11);
  else if (wayland && *wayland)
    snprintf(why, sizeof why, "the display \"%s\" named by WAYLAND_DISPLAY does not answer", wayland);
  else
    snprintf(why, sizeof why, "DISPLAY is not set");
  fatal("No display found (%s); SDL could only start its \"%s\" video driver, which shows nothing. Start "
        "Veldramo from a desktop session, or set VDR_HIDDEN=1 to run it without a window.",
        why, driver);
}

// The largest scale whose window the display holds (the first display's desktop size), never below 1;
// without a known display size, at most 16.
int host_fit_scale(int w, int h, int scale) {
  int most = 16;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0 && w > 0 && h > 0)
    most = std::max(1, std::min(mode.w / w, mode.h / h));
  if (scale <= most) return scale < 1 ? 1 : scale;
  logf_("[host] a window at scale %d does not fit the display; scale %d\n", scale, most);
  return most;
}

void host_init(int w, int h, int scale, const char* title) {
  g_w = w;
  g_h = h;
  // The program's own handlers see a quit signal at once, where SDL's would queue it as an event
  // that only the next pump of the queue finds.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  host_catch_quit_signals();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) fatal("Could not start SDL: %s", SDL_GetError());
  require_display();
  // Nearest-neighbour scaling keeps every emulated pixel a sharp block.
  SDL_SetHint("SDL_RENDER_SCALE_QUALITY", "nearest");
  scale = host_fit_scale(w, h, scale);
  uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (getenv("VDR_HIDDEN")) flags |= SDL_WINDOW_HIDDEN;
  g_win = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale, h * scale,
                           flags);
  if (!g_win) fatal("Could not open a window: %s", SDL_GetError());
  g_ren = SDL_CreateRenderer(g_win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!g_ren) g_ren = SDL_CreateRenderer(g_win, -1, SDL_RENDERER_SOFTWARE);
  // Below one emulated screen at scale 1 the picture would be cut, the menu bar first. Set after the
  // renderer: an OpenGL renderer makes SDL recreate the host window, which forgets the size hints.
  SDL_SetWindowMinimumSize(g_win, w, h);
  // Logical size makes SDL report mouse positions in emulated-screen pixels; integer scale with the
  // black clear colour shows the screen at the largest whole factor that fits, centred.
  SDL_RenderSetLogicalSize(g_ren, w, h);
  SDL_RenderSetIntegerScale(g_ren, SDL_TRUE);
  g_tex = SDL_CreateTexture(g_ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  SDL_StartTextInput();
}

void host_bits_to_argb(const uint8_t* bits, int row_bytes, int w, int h, uint32_t* out, int pitch) {
  for (int y = 0; y < h; y++) {
    const uint8_t* row = bits + static_cast<size_t>(y) * row_bytes;
    uint32_t* px = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + static_cast<size_t>(y) * pitch);
    for (int x = 0; x < w; x++)
      px[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFF000000u : 0xFFFFFFFFu;
  }
}

void host_present(const uint8_t* bits, int row_bytes) {
  if (!g_tex) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(g_tex, nullptr, &pixels, &pitch) != 0) return;
  host_bits_to_argb(bits, row_bytes, g_w, g_h, static_cast<uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(g_tex);
  SDL_SetRenderDrawColor(g_ren, 0, 0, 0, 255);
  SDL_RenderClear(g_ren);
  SDL_RenderCopy(g_ren, g_tex, nullptr, nullptr);
  SDL_RenderPresent(g_ren);
}

// With a video driver that shows nothing the program runs headless; SDL would still open a box on
// whatever X display it finds and block there, so the box is left out (the caller has already
// written the text to standard error).
static bool headless_video() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = getenv("SDL_VIDEODRIVER");
  return unseen_driver(driver);
}

void host_message(const char* title, const char* text) {
  if (headless_video()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, g_win);
}

uint32_t host_ms() { return g_clock ? g_clock() : SDL_GetTicks(); }

void host_set_clock(uint32_t (*ms)()) { g_clock = ms; }

void host_sleep_ms(uint32_t ms) {
  if (g_sleep)
    g_sleep(ms);
  else
    SDL_Delay(ms);
}

void host_set_sleep(void (*sleep)(uint32_t ms)) { g_sleep = sleep; }
