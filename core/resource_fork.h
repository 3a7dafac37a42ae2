// The resource-fork file format: the reader (plain forks, and forks wrapped as MacBinary or AppleDouble)
// and the writer. Nothing here touches emulated memory or the open-file table, so the build-time tool
// mkrsrc writes its forks with exactly the code the program reads and writes them with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/resource_fork_limits.h"

// One resource as the reader sees it (data points into the parsed buffer) or as the writer takes it.
struct ForkItem {
  uint32_t type;
  int32_t id;            // signed 16-bit
  uint8_t name[256];     // Pascal string; length 0 means no name
  uint32_t attributes;   // the attribute byte
  const uint8_t* data;
  uint32_t length;
};

// A parsed fork: the map's attribute word and every resource in map order (by type, then reference).
struct ForkContents {
  uint32_t attributes = 0;
  std::vector<ForkItem> items;
  const char* problem = nullptr;  // after a refusal: what is wrong with the fork, in a few words
};

// Moves a MacBinary or AppleDouble file's resource fork to the start of buf and sets len to its length.
// A plain fork, or a wrapper whose fork lies outside the buffer, stays as it is.
void fork_unwrap(uint8_t* buf, uint32_t* len);

// Reads a plain fork. Returns 1 and fills out when every offset and length of the header, the map, the
// names and the data lies inside the buffer; 0 (out emptied) when anything points outside it or the map
// and the data area overlap. A zero-length buffer is an empty fork; 1 to 15 bytes are refused.
int fork_parse(const uint8_t* buf, uint32_t len, ForkContents* out);

// Builds the bytes of a plain fork holding the items in the given order, grouped by type in order of
// first appearance; the longest name goes last in the name list, where it cannot push another name's
// offset past 16 bits. Returns 0, or -1 when the items do not fit the format (fork_map_full, 24-bit
// data offsets); then out is left empty and nothing is lost silently.
int fork_build(const ForkItem* items, size_t count, uint32_t attributes, std::vector<uint8_t>* out);

// Writes bytes to path without ever leaving a half-written file there: a temporary file in the same
// folder is written, flushed and closed (each step checked), then renamed over path. Returns 0, or -1
// with the old file at path untouched and the temporary file removed.
int fork_save(const char* path, const uint8_t* bytes, size_t len);

// Makes the temporary file of a save of target beside it and opens it for writing: the file descriptor
// (the name in tmp), or -1. The name is "." + target's name + ":saving:" + six letters or digits, a form
// no name from a game has; where that name cannot be made, the older form ".NAME.XXXXXX".
int fork_temp_create(const std::string& target, std::string* tmp);

// Whether a file name has the form of the temporary files of saves: a kill during a save leaves one.
int fork_is_temp(const char* name);
// Whether a file name has the older form ".NAME.XXXXXX" (X a letter or digit), and then the NAME of the
// file it was to replace. Games and players can make names of this form too.
int fork_temp_base(const char* name, std::string* base);

// Reads a whole host file into buf (not unwrapped). Returns 0; FORK_TOO_LARGE, with nothing read, when
// the file holds more than max_size bytes; or -1 when it cannot be opened or read or is not a regular
// file (a folder, a named pipe, a device: never opened in a way that could block).
constexpr int FORK_TOO_LARGE = -2;
int fork_read_file(const char* path, std::vector<uint8_t>* buf, uint64_t max_size = 0xFFFFFFFF);

// The write primitive of fork_save, replaceable by tests to inject a failing disk. Same contract as
// fwrite with an element size of 1.
extern size_t (*g_fork_fwrite)(const void* ptr, size_t len, FILE* f);
// The mkstemp of fork_temp_create, replaceable by tests to stand for a file system that refuses names.
extern int (*g_fork_mkstemp)(char* name);

// Big-endian helpers over host buffers, shared by the readers and writers of this area.
inline uint32_t be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
inline uint32_t be24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
inline uint32_t be32(const uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }
