// A stand-in for the host's file chooser, for the built-in game's tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writes a `zenity` into dir that records its arguments in dir/arguments.txt and gives the answers in
// turn, one per call; returns a PATH that finds it first.
std::string stand_in_chooser(const std::filesystem::path& dir, const std::vector<std::string>& answers);
