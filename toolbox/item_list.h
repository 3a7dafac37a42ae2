// The dialog item list ('DITL' format) and ParamText expansion over plain bytes, with no emulated
// memory involved, so the walker can be checked and fuzzed on its own. Every walk checks the list
// against its size: a damaged list gives the items that are whole and nothing is read past its end.
#pragma once

#include <cstdint>

// Item record layout: handle or procedure, display rectangle, type, data length, data, pad to even.
enum : uint32_t {
  ITEM_HANDLE = 0,
  ITEM_RECT = 4,
  ITEM_TYPE = 12,
  ITEM_LENGTH = 13,
  ITEM_DATA = 14,
};

// Bytes item data of length n occupies with its pad byte.
inline uint32_t item_span(uint32_t n) { return ITEM_DATA + ((n + 1) & ~1u); }

// The number of whole items: the count the list declares (its first word + 1; -1 is the empty list,
// below -1 is damage), cut to the items that lie wholly, pad byte included, within size bytes.
int ditl_count(const uint8_t* list, uint32_t size);
// Byte offset of item n (1-based) in the list, or -1 when n is not one of its whole items.
int32_t ditl_offset(const uint8_t* list, uint32_t size, int n);
// One step of a walk: the offset of item n + 1, given item n's offset (n = 0: the first item; the
// offset is then not used), or -1 when item n is the last whole item.
int32_t ditl_next(const uint8_t* list, uint32_t size, int n, uint32_t off);

constexpr int EXPAND_MAX = 1024;

// ParamText expansion: ^0 to ^3 replaced by the Pascal strings params[0..3] (null for none); every other
// byte copied. The output stops at EXPAND_MAX bytes; returns its length.
int expand_params(const uint8_t* text, int length, const uint8_t* const params[4], uint8_t out[EXPAND_MAX]);
