// The host cursor from the game's 16 x 16 Cursor records, and the window icon from its icon resources.
#include <cstring>

#include "host/host_sdl.h"
#include "host/host_window.h"

static SDL_Cursor* g_cur = nullptr;  // the cursor made by the last accepted host_cursor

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
  SDL_Window* win = host_sdl_window();
  if (!icn || !win) return;
  static uint32_t pixels[1024];
  host_icon_pixels(icl8, icn, pixels);
  SDL_Surface* s = SDL_CreateRGBSurfaceFrom(pixels, 32, 32, 32, 128, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                            0xFF000000);
  if (!s) return;
  SDL_SetWindowIcon(win, s);  // SDL keeps its own copy
  SDL_FreeSurface(s);
}
