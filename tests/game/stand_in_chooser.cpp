#include "tests/game/stand_in_chooser.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

std::string stand_in_chooser(const fs::path& dir, const std::vector<std::string>& answers) {
  fs::create_directories(dir);
  std::ofstream list(dir / "answers.txt");
  for (const std::string& a : answers) list << a << "\n";
  list.close();
  fs::path script = dir / "zenity";
  std::string answers_file = (dir / "answers.txt").string();
  // Its version is not told (the program then asks before a save replaces a document itself), and a
  // warning is noted apart: neither takes an answer.
  std::ofstream(script) << "#!/bin/sh\n[ \"$1\" != --version ] || exit 1\n"
                        << "if [ \"$1\" = --warning ]; then echo \"$@\" >> '"
                        << (dir / "warnings.txt").string() << "'; exit 0; fi\n"
                        << "echo \"$@\" >> '" << (dir / "arguments.txt").string() << "'\n"
                        << "head -n 1 '" << answers_file << "'\nsed -i 1d '" << answers_file << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  return dir.string() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
}
