// Data built into the executable from data files at build time.
#pragma once

#include <cstdint>

extern const uint8_t vdr_app[];      // the built-in game's resource fork
extern const uint32_t vdr_app_len;
extern const uint8_t vdr_manual[];   // its manual: UTF-8 text beginning with a byte-order mark
extern const uint32_t vdr_manual_len;
