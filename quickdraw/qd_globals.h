// The QuickDraw globals InitGraf lays out below the address the game passes it, thePort, port set-up,
// and the Pascal-string helpers.
#pragma once

#include <cstdint>

extern uint32_t g_qdg;  // the address passed to InitGraf (where thePort lives); 0 before InitGraf

// Offsets of the globals from g_qdg.
enum : int32_t {
  QDG_THE_PORT = 0,
  QDG_WHITE = -8,
  QDG_BLACK = -16,
  QDG_GRAY = -24,
  QDG_LT_GRAY = -32,
  QDG_DK_GRAY = -40,
  QDG_ARROW = -108,
  QDG_SCREEN_BITS = -122,
  QDG_RAND_SEED = -126,
};

extern const uint8_t ARROW_CURSOR[68];  // the standard arrow: data, mask, hotSpot (1, 1)

uint32_t qd_port();
void qd_setport(uint32_t port);
void init_graf(uint32_t globalPtr);
void qd_init_port(uint32_t port);

void pstr_put(uint32_t addr, const char* s);  // a Str255 of at most 255 characters
void pstr_get(uint32_t addr, char out[64]);   // at most 63 characters and a NUL
