// The size and the map limits of the forks fork_build writes, and a running tally of what a fork holds,
// so a file's size and map are known as resources come and go without building it.
#pragma once

#include <cstdint>
#include <vector>

// The size of the fork fork_build writes: FORK_EMPTY_BYTES for the header and a map without resources,
// FORK_TYPE_BYTES for each type, and for each resource what fork_item_bytes gives (its length word, its
// bytes, its reference and its name). Running totals of a file's size are kept with these.
constexpr uint64_t FORK_EMPTY_BYTES = 288;
constexpr uint64_t FORK_TYPE_BYTES = 8;
inline uint64_t fork_item_bytes(uint32_t length, uint32_t name_length) {
  return 4ull + length + 12 + (name_length ? 1 + name_length : 0);
}

// The map's limits. Its header holds the name list's offset in 16 bits, and in fork_build's layout the
// name list follows the header, the type list and the reference lists (FORK_NAME_LIST_BASE, then 8
// bytes a type and 12 a resource). A reference holds its name's offset in 16 bits, $FFFF meaning no
// name, so no name may start past $FFFE. The counts (types - 1, resources of a type - 1) and the
// offsets of the reference lists are 16-bit too, but the name list's offset reaches its limit first.
// The game adds at most FORK_MAX_TYPES types to a file, so that the settings file and the game's own
// file together stay within what the counting traps list; a file read with more keeps them all.
constexpr uint64_t FORK_MAX_TYPES = 256;
constexpr uint64_t FORK_NAME_LIST_BASE = 32;
constexpr uint64_t FORK_MAX_NAME_LIST = 0xFFFF;
constexpr uint64_t FORK_MAX_NAME_OFFSET = 0xFFFE;

// What a fork holds, counted as resources come and go, so its size and its map are known without
// building it.
struct ForkTypeCount {
  uint32_t type;
  uint32_t count;
};
struct ForkTally {
  uint64_t bytes = FORK_EMPTY_BYTES;  // the size fork_build gives the fork
  uint32_t resources = 0;
  std::vector<ForkTypeCount> types;   // in order of first appearance
  uint64_t nameBytes = 0;             // the name list's length
  uint32_t names[256] = {};           // how many names there are of each length (index 0 unused)
};
// Counts one resource in (sign 1) or out (sign -1).
void fork_tally(ForkTally* t, uint32_t type, uint32_t length, uint32_t name_length, int sign);

// The figures the limits are about: the fork's size, its map's name-list offset, the offset of the
// last name fork_build lays out (0 without names) and its number of types.
struct ForkMeasure {
  uint64_t size;
  uint64_t nameList;
  uint64_t lastName;
  uint64_t types;
};
ForkMeasure fork_measure(const ForkTally& t);
inline bool fork_map_full(const ForkMeasure& m) {
  return m.nameList > FORK_MAX_NAME_LIST || m.lastName > FORK_MAX_NAME_OFFSET;
}
