// The readable description of a resource fork that the build-time tool mkrsrc turns into a fork file.
// One resource per line; blank lines and lines starting with '#' are ignored:
//     'TYPE' ID [name="NAME"] [attrs=N] SOURCE
// SOURCE is file=PATH (relative to the description's folder unless absolute), hex=DIGITS, pstr="TEXT"
// (a length byte, then the characters) or text="TEXT" (the characters alone). Quoted texts take the
// escapes \" \\ \n \r \xHH.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DescribedResource {
  uint32_t type;
  int32_t id;
  std::string name;
  uint32_t attributes;
  std::vector<uint8_t> data;
};

// Reads a description. base_dir resolves relative file= paths; where names the description in messages.
// Returns 0, or -1 with error set to "where:line: message" for the first malformed line.
int parse_description(const std::string& text, const std::string& base_dir, const std::string& where,
                      std::vector<DescribedResource>* out, std::string* error);

// Builds the fork bytes of described resources with the program's own fork writer. 0 or -1.
int build_described_fork(const std::vector<DescribedResource>& res, std::vector<uint8_t>* out);
