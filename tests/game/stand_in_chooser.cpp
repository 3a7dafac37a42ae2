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
  std::ofstream(script) << "#!/bin/sh\necho \"$@\" >> '" << (dir / "arguments.txt").string() << "'\n"
                        << "head -n 1 '" << answers_file << "'\nsed -i 1d '" << answers_file << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  return dir.string() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
}
