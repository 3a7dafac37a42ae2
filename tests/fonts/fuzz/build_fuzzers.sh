#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ (AddressSanitizer and UndefinedBehaviorSanitizer) into
# OUT (default build-fuzz/). Run from the repository root after a normal build has generated the
# built-in fonts:  tests/fonts/fuzz/build_fuzzers.sh [OUT]
# Then e.g.:  build-fuzz/font_fuzz -max_total_time=600 tests/fonts/fuzz/corpus_font
#             build-fuzz/pict_fuzz -max_total_time=600 tests/fonts/fuzz/corpus_pict
set -euo pipefail
out=${1:-build-fuzz}
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I.)
fonts=(quickdraw/font_manager.cpp build/generated/builtin_fonts.cpp tests/fonts/fuzz/fuzz_stubs.cpp core/memory.cpp)
clang++ "${flags[@]}" -o "$out/font_fuzz" tests/fonts/fuzz/font_fuzz.cpp "${fonts[@]}"
clang++ "${flags[@]}" -o "$out/pict_fuzz" tests/fonts/fuzz/pict_fuzz.cpp "${fonts[@]}" \
  core/memory_manager.cpp quickdraw/copybits.cpp quickdraw/picture.cpp \
  quickdraw/text_drawing.cpp quickdraw/pixel_writer.cpp quickdraw/rects.cpp quickdraw/regions.cpp \
  quickdraw/region_recording.cpp quickdraw/shapes.cpp
echo "built $out/font_fuzz $out/pict_fuzz"
