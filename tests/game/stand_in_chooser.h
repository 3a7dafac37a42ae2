// A stand-in for the host's file chooser, for the built-in game's tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writes a `zenity` into dir that records its arguments in dir/arguments.txt and gives the answers in
// turn, one per chooser or question; a warning is recorded in dir/warnings.txt and takes no answer, and
// --version tells nothing. Returns a PATH that finds it first.
std::string stand_in_chooser(const std::filesystem::path& dir, const std::vector<std::string>& answers);
