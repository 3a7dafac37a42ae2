#!/usr/bin/env bash
# Long fuzz runs with libFuzzer: fuzz/run_fuzz.sh TARGET [SECONDS] (TARGET: fork_reader, macbinary,
# appledouble, snd, item_list, menu). Builds the target with clang's fuzzer, address and undefined-behaviour sanitizers into
# build-fuzz/, runs it over a scratch copy of its corpus and prints libFuzzer's final statistics.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?target}
seconds=${2:-600}
mkdir -p build-fuzz/corpus-$target
bin=build-fuzz/${target}_fuzz
sources=(core/resource_fork.cpp)
[ "$target" = snd ] && sources=(os/sound_resource.cpp core/memory.cpp)
[ "$target" = item_list ] && sources=(toolbox/item_list.cpp)
[ "$target" = menu ] && sources=(fuzz/menu_fuzz_stubs.cpp core/memory.cpp core/memory_manager.cpp
                                 toolbox/menu_parse.cpp toolbox/menu_records.cpp)
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
  fuzz/${target}_fuzz.cpp "${sources[@]}" -o "$bin"
"$bin" -max_total_time="$seconds" -print_final_stats=1 -max_len=8192 \
  build-fuzz/corpus-$target fuzz/corpus/$target
