// Small helpers shared by the resource tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/resource_fork.h"

// Packs the first four characters big-endian, so "PREF" gives 0x50524546; the uint8_t casts stop
// characters above 0x7F from sign-extending.
inline uint32_t fourcc(const char* s) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint8_t(s[3]);
}

inline std::string pstr(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// With length 0 the data pointer is never read, so it may be null.
inline std::string bytes_of(const ForkItem& it) {
  return it.length ? std::string(reinterpret_cast<const char*>(it.data), it.length) : std::string();
}

inline void put_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// An item whose data stays alive for the whole test run (the strings are kept in a static deque, whose
// elements never move).
inline ForkItem item(const char* type, int32_t id, const std::string& name, const std::string& data,
                     uint32_t attrs = 0) {
  static std::deque<std::string> keep;
  keep.push_back(data);
  ForkItem it{};
  it.type = fourcc(type);
  it.id = id;
  // The length byte precedes the characters, so a name must be at most 255 bytes.
  it.name[0] = uint8_t(name.size());
  memcpy(it.name + 1, name.data(), name.size());
  it.attributes = attrs;
  // Points into the kept copy, since the argument may be a temporary that dies after the call.
  it.data = reinterpret_cast<const uint8_t*>(keep.back().data());
  it.length = uint32_t(data.size());
  return it;
}

inline std::filesystem::path make_temp_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vdr-test-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in place, so tmpl must be a writable string.
  return std::filesystem::path(mkdtemp(tmpl.data()));
}

inline void write_file(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, flushing the bytes before a later
  // read.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives "", just like an empty one.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
