// The host window: one-bit screen presentation through a streaming texture, cursor, icon, message box.
#include "host/host_window.h"

#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "host/host_sdl.h"

static SDL_Window* g_win = nullptr;
static SDL_Renderer* g_ren = nullptr;
static SDL_Texture* g_tex = nullptr;  // null: nothing is ever presented
static int g_w = 0, g_h = 0;
static SDL_Cursor* g_cur = nullptr;    // the cursor made by the last accepted host_cursor
static uint32_t (*g_clock)() = nullptr;  // replaced by tests; null reads SDL's counter

SDL_Window* host_sdl_window() { return g_win; }

void host_init(int w, int h, int scale, const char* title) {
  g_w = w;
  g_h = h;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) fatal("Could not start SDL: %s", SDL_GetError());
  // Nearest-neighbour scaling keeps every emulated pixel a sharp block.
  SDL_SetHint("SDL_RENDER_SCALE_QUALITY", "nearest");
  uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (getenv("VDR_HIDDEN")) flags |= SDL_WINDOW_HIDDEN;
  g_win = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale, h * scale,
                           flags);
  if (!g_win) fatal("Could not open a window: %s", SDL_GetError());
  g_ren = SDL_CreateRenderer(g_win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!g_ren) g_ren = SDL_CreateRenderer(g_win, -1, SDL_RENDERER_SOFTWARE);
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

static int be16s(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

// Each Macintosh cursor pixel becomes a 2 x 2 block of the 32 x 32 host cursor.
void host_cursor_bitmaps(const uint8_t* cursor, uint8_t data[128], uint8_t mask[128], int* hot_x,
                         int* hot_y) {
  memset(data, 0, 128);
  memset(mask, 0, 128);
  for (int y = 0; y < 32; y++) {
    int dword = (cursor[(y / 2) * 2] << 8) | cursor[(y / 2) * 2 + 1];
    int mword = (cursor[32 + (y / 2) * 2] << 8) | cursor[32 + (y / 2) * 2 + 1];
    for (int x = 0; x < 32; x++) {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      if ((dword >> (15 - x / 2)) & 1) data[y * 4 + x / 8] |= bit;
      if ((mword >> (15 - x / 2)) & 1) mask[y * 4 + x / 8] |= bit;
    }
  }
  *hot_x = 2 * be16s(cursor + 66);
  *hot_y = 2 * be16s(cursor + 64);
}

void host_cursor(const uint8_t* cursor, int show) {
  if (show >= 0) SDL_ShowCursor(show != 0 ? 1 : 0);
  if (!cursor) return;
  uint8_t data[128], mask[128];
  int hx = 0, hy = 0;
  host_cursor_bitmaps(cursor, data, mask, &hx, &hy);
  SDL_Cursor* c = SDL_CreateCursor(data, mask, 32, 32, hx, hy);
  if (!c) return;  // e.g. a hot spot outside the image: the current cursor stays
  SDL_SetCursor(c);
  // Freed only once the new cursor is in use.
  if (g_cur) SDL_FreeCursor(g_cur);
  g_cur = c;
}

// The Macintosh 8-bit system colour table: a 6 x 6 x 6 cube, then red, green, blue and grey ramps.
uint32_t sys_palette(int i) {
  static constexpr uint32_t RAMP[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
  if (i < 215) {
    uint32_t r = 255 - 51 * (i / 36), g = 255 - 51 * ((i / 6) % 6), b = 255 - 51 * (i % 6);
    return (r << 16) | (g << 8) | b;
  }
  if (i < 225) return RAMP[i - 215] << 16;
  if (i < 235) return RAMP[i - 225] << 8;
  if (i < 245) return RAMP[i - 235];
  if (i < 255) return RAMP[i - 245] * 0x010101u;
  return 0;
}

// The ICN# mask cuts the icon; the colours come from the icl8 when there is one, else the ICN# image.
void host_icon_pixels(const uint8_t* icl8, const uint8_t* icn, uint32_t out[1024]) {
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      int shift = 7 - x % 8;
      uint32_t px = 0;
      if ((icn[128 + y * 4 + x / 8] >> shift) & 1) {
        if (icl8)
          px = sys_palette(icl8[y * 32 + x]) | 0xFF000000u;
        else
          px = (icn[y * 4 + x / 8] >> shift) & 1 ? 0xFF000000u : 0xFFFFFFFFu;
      }
      out[y * 32 + x] = px;
    }
}

void host_set_icon(const uint8_t* icl8, const uint8_t* icn) {
  if (!icn || !g_win) return;
  static uint32_t pixels[1024];
  host_icon_pixels(icl8, icn, pixels);
  SDL_Surface* s = SDL_CreateRGBSurfaceFrom(pixels, 32, 32, 32, 128, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                            0xFF000000);
  if (!s) return;
  SDL_SetWindowIcon(g_win, s);  // SDL keeps its own copy
  SDL_FreeSurface(s);
}

// With the dummy or offscreen video driver the program runs headless by request; SDL would still
// open a box on whatever X display it finds and block there, so the box is left out (the caller
// has already written the text to standard error).
static bool headless_video() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = getenv("SDL_VIDEODRIVER");
  return driver && (strcmp(driver, "dummy") == 0 || strcmp(driver, "offscreen") == 0);
}

void host_message(const char* title, const char* text) {
  if (headless_video()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, g_win);
}

uint32_t host_ms() { return g_clock ? g_clock() : SDL_GetTicks(); }

void host_set_clock(uint32_t (*ms)()) { g_clock = ms; }

void host_sleep_ms(uint32_t ms) { SDL_Delay(ms); }
