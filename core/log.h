// The two log primitives: one line on standard error, and the fatal stop.
#pragma once

void logf_(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
