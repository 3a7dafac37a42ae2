// The host window: presentation of the one-bit screen, cursor, window icon, message box and the clock.
#pragma once

#include <cstdint>

void host_init(int w, int h, int scale, const char* title);  // fatal when video or the window fails
// The scale cut to what the display holds (logged when cut), at least 1; host_init applies it.
int host_fit_scale(int w, int h, int scale);
void host_present(const uint8_t* bits, int row_bytes);       // shows a one-bit image of w x h pixels
void host_cursor(const uint8_t* cursor, int show);           // 68-byte Cursor or null; show < 0 keeps
void host_set_icon(const uint8_t* icl8, const uint8_t* icn); // icl8 (1024 bytes) and ICN# (256 bytes)
void host_message(const char* title, const char* text);      // modal information box
uint32_t host_ms();                                          // milliseconds since SDL started
void host_sleep_ms(uint32_t ms);

// Replaces the clock host_ms reads (for tests of Ticks arithmetic); null restores the real clock.
void host_set_clock(uint32_t (*ms)());
// Replaces what host_sleep_ms does (tests let a sleep advance their clock); null restores the real sleep.
void host_set_sleep(void (*sleep)(uint32_t ms));

// Pure conversions, also used by the tests.
// One-bit rows (most significant bit leftmost, 1 black) to opaque ARGB pixels, pitch in bytes.
void host_bits_to_argb(const uint8_t* bits, int row_bytes, int w, int h, uint32_t* out, int pitch);
// A 68-byte Cursor to 32 x 32 data and mask bitmaps (4 bytes a row) and the doubled hot spot.
void host_cursor_bitmaps(const uint8_t* cursor, uint8_t data[128], uint8_t mask[128], int* hot_x,
                         int* hot_y);
// The window icon's 32 x 32 ARGB pixels from an ICN# (required) and an optional icl8.
void host_icon_pixels(const uint8_t* icl8, const uint8_t* icn, uint32_t out[1024]);
uint32_t sys_palette(int index);  // 24-bit RGB of the 256-colour system palette
