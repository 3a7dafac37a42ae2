#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ (AddressSanitizer and UndefinedBehaviorSanitizer) into
# OUT (default build-fuzz/). Run from the repository root after a normal build has generated the
# built-in fonts:  tests/fonts/fuzz/build_fuzzers.sh [OUT]
# Then e.g.:  build-fuzz/font_fuzz -max_total_time=600 tests/fonts/fuzz/corpus_font
set -euo pipefail
out=${1:-build-fuzz}
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I.)
clang++ "${flags[@]}" -o "$out/font_fuzz" tests/fonts/fuzz/font_fuzz.cpp quickdraw/font_manager.cpp \
  build/generated/builtin_fonts.cpp tests/fonts/fuzz/fuzz_stubs.cpp
echo "built $out/font_fuzz"
