// The largest single host allocation made while a piece of code runs. Linking allocation_probe.cpp into
// a test program replaces the global operator new there, so every std::vector, std::string and new
// expression of the program, the code under test included, is seen.
#pragma once

#include <cstddef>
#include <functional>

size_t largest_allocation_during(const std::function<void()>& run);
