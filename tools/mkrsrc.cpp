// mkrsrc OUTPUT.rsrc DESCRIPTION.txt: writes a plain resource fork from its readable description, with
// the same fork writer the program uses for its own resource files.
#include <cstdio>
#include <string>
#include <vector>

#include "core/resource_fork.h"
#include "tools/rsrc_description.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: mkrsrc OUTPUT.rsrc DESCRIPTION.txt\n");
    return 2;
  }
  std::string desc_path = argv[2];
  std::vector<uint8_t> text;
  if (fork_read_file(desc_path.c_str(), &text) != 0) {
    fprintf(stderr, "mkrsrc: cannot read %s\n", desc_path.c_str());
    return 1;
  }
  size_t slash = desc_path.rfind('/');
  std::string base = slash == std::string::npos ? "." : desc_path.substr(0, slash);
  std::vector<DescribedResource> res;
  std::string error;
  if (parse_description(std::string(text.begin(), text.end()), base, desc_path, &res, &error) != 0) {
    fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::vector<uint8_t> fork;
  if (build_described_fork(res, &fork) != 0) {
    fprintf(stderr, "%s: too many resources for one fork\n", desc_path.c_str());
    return 1;
  }
  if (fork_save(argv[1], fork.data(), fork.size()) != 0) {
    fprintf(stderr, "mkrsrc: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
