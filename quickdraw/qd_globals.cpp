/*
 * Lays out the QuickDraw globals in the game's memory, prepares ports and converts between C and
 * Pascal strings. The port functions share g_qdg, which init_graf sets. Until then qd_port returns
 * 0, qd_setport does nothing, and qd_init_port leaves the port's bitmap zeroed and doesn't make it
 * current.
 */
#include "quickdraw/qd_globals.h"

#include <algorithm>
#include <cstring>

#include "core/host_tick.h"
#include "core/memory.h"
#include "core/memory_manager.h"
#include "quickdraw/pixel_writer.h"
#include "quickdraw/regions.h"

uint32_t g_qdg = 0;

constexpr uint32_t CURRENT_A5 = 0x904, SCRN_BASE = 0x824, SCREEN_ROW = 0x106;

const uint8_t ARROW_CURSOR[68] = {
    0x00, 0x00, 0x40, 0x00, 0x60, 0x00, 0x70, 0x00, 0x78, 0x00, 0x7C, 0x00, 0x7E, 0x00, 0x7F, 0x00,
    0x7F, 0x80, 0x7C, 0x00, 0x6C, 0x00, 0x46, 0x00, 0x06, 0x00, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00,
    0xC0, 0x00, 0xE0, 0x00, 0xF0, 0x00, 0xF8, 0x00, 0xFC, 0x00, 0xFE, 0x00, 0xFF, 0x00, 0xFF, 0x80,
    0xFF, 0xC0, 0xFF, 0xE0, 0xFE, 0x00, 0xEF, 0x00, 0xCF, 0x00, 0x87, 0x80, 0x07, 0x80, 0x03, 0x80,
    0x00, 0x01, 0x00, 0x01,
};

struct StandardPattern {
  // Negative, because the patterns lie below thePort. Added to an unsigned address it wraps to the
  // right place: 0x1000 with -8 gives 0xFF8.
  int32_t offset;
  uint8_t bytes[8];
};
constexpr StandardPattern STANDARD_PATTERNS[] = {
    {QDG_WHITE, {0, 0, 0, 0, 0, 0, 0, 0}},
    {QDG_BLACK, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {QDG_GRAY, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {QDG_LT_GRAY, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {QDG_DK_GRAY, {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},
};

uint32_t qd_port() { return g_qdg ? rl(g_qdg) : 0; }

void qd_setport(uint32_t port) {
  if (g_qdg) wl(g_qdg, port);
}

// The caller must own the 126 bytes below globalPtr as well as the four at it.
void init_graf(uint32_t globalPtr) {
  g_qdg = globalPtr;
  // Goes through two levels: the long at CURRENT_A5 is itself an address, and globalPtr is stored
  // there.
  wl(rl(CURRENT_A5), globalPtr);
  wl(globalPtr + QDG_THE_PORT, 0);
  wl(globalPtr + QDG_RAND_SEED, 1);
  uint32_t sb = globalPtr + QDG_SCREEN_BITS;
  wl(sb, SCREEN_BASE);
  ww(sb + 4, static_cast<uint32_t>(g_scr_rb));
  rect_put(sb + 6, rect_make(0, 0, g_scr_h, g_scr_w));
  for (uint32_t i = 0; i < sizeof ARROW_CURSOR; i++) wb(globalPtr + QDG_ARROW + i, ARROW_CURSOR[i]);
  for (const StandardPattern& p : STANDARD_PATTERNS)
    for (uint32_t i = 0; i < 8; i++) wb(globalPtr + p.offset + i, p.bytes[i]);
  wl(SCRN_BASE, SCREEN_BASE);
  ww(SCREEN_ROW, static_cast<uint32_t>(g_scr_rb));
}

void qd_init_port(uint32_t port) {
  // Both handles must be read before the loop below zeroes the port, or its regions would be lost.
  uint32_t vis = rl(port + PORT_VIS_RGN), clip = rl(port + PORT_CLIP_RGN);
  for (uint32_t i = 0; i < PORT_SIZE; i++) wb(port + i, 0);
  if (g_qdg)
    for (uint32_t i = 0; i < 14; i++) wb(port + PORT_BITS + i, rb(g_qdg + QDG_SCREEN_BITS + i));
  rect_put(port + PORT_RECT, rect_make(0, 0, g_scr_h, g_scr_w));
  // An initialised port keeps its two regions; anything else in those fields gets new ones.
  if (!mm_is_handle(vis)) vis = rgn_new();
  if (!mm_is_handle(clip)) clip = rgn_new();
  rgn_set_rect(vis, rect_make(0, 0, g_scr_h, g_scr_w));
  // The clip region is left wide open, so the bitmap bounds and visRgn do the limiting in dc_port.
  rgn_set_rect(clip, rect_make(-32767, -32767, 32767, 32767));
  wl(port + PORT_VIS_RGN, vis);
  wl(port + PORT_CLIP_RGN, clip);
  for (uint32_t i = 0; i < 8; i++) {
    wb(port + PORT_FILL_PAT + i, 0xFF);
    wb(port + PORT_PN_PAT + i, 0xFF);
  }
  ww(port + PORT_PN_SIZE, 1);
  ww(port + PORT_PN_SIZE + 2, 1);
  ww(port + PORT_PN_MODE, MODE_PAT_COPY);
  ww(port + PORT_TX_MODE, MODE_SRC_OR);
  // Any value but WHITE_COLOR counts as black in dc_port, so this port draws black on white.
  wl(port + PORT_FG_COLOR, 33);
  wl(port + PORT_BK_COLOR, WHITE_COLOR);
  if (g_qdg) qd_setport(port);
}

void pstr_put(uint32_t addr, const char* s) {
  // The length must fit one byte: 300 characters are cut to 255, and n + 1 bytes are written.
  size_t n = std::min<size_t>(strlen(s), 255);
  wb(addr, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; i++) wb(addr + 1 + i, static_cast<uint8_t>(s[i]));
}

void pstr_get(uint32_t addr, char out[64]) {
  // Done before the address test so that address 0 yields an empty string.
  out[0] = 0;
  if (!addr) return;
  uint32_t n = std::min<uint32_t>(rb(addr), 63);
  for (uint32_t i = 0; i < n; i++) out[i] = static_cast<char>(rb(addr + 1 + i));
  out[n] = 0;
}
