#!/usr/bin/env bash
# Builds and runs one libFuzzer target of fuzz/:
#
#   fuzz/run_fuzz.sh TARGET [SECONDS [libFuzzer options ...]]
#
# TARGET is NAME of fuzz/NAME_fuzz.cpp (fork_reader, macbinary, appledouble, font, pict, snd, item_list, menu, trap; see
# fuzz/targets.cmake). The whole program is built with clang into build-fuzz/ (VDR_FUZZ=ON: fuzzer
# coverage, AddressSanitizer, UndefinedBehaviorSanitizer halting at the first report); the target runs
# for SECONDS (default 600) over a scratch corpus in build-fuzz/corpus-TARGET seeded from
# fuzz/corpus/TARGET, and prints libFuzzer's final statistics. Copy every input that failed into
# fuzz/corpus/TARGET, so ctest replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: fuzz/run_fuzz.sh TARGET [SECONDS [libFuzzer options ...]]}
seconds=${2:-600}
shift $(( $# < 2 ? $# : 2 ))

case "$target" in
  trap) defaults=(-max_len=238 -len_control=0 -timeout=30) ;;
  font|pict) defaults=(-max_len=4096) ;;
  *) defaults=(-max_len=8192) ;;
esac

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVDR_FUZZ=ON -DVDR_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${target}_fuzz"
mkdir -p "build-fuzz/corpus-$target" "build-fuzz/artifacts-$target"
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
"build-fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="build-fuzz/artifacts-$target/" "${defaults[@]}" "$@" \
  "build-fuzz/corpus-$target" "fuzz/corpus/$target"
