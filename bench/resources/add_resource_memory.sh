#!/usr/bin/env bash
# Runs ROUNDS (default 50 and 200) rounds of NewHandle(4 MB), AddResource under a new ID,
# DetachResource and DisposHandle, and prints for each count the program's peak resident memory
# (/usr/bin/time -v), the settings file written at exit and whether that save succeeded.
#   bench/resources/add_resource_memory.sh [BUILD_DIR [ROUNDS ...]]
set -euo pipefail
build=${1:-build}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(50 200)
exe=$build/veldramo
game=$build/games/bench_add_rounds
[ -x "$exe" ] && [ -x "$build/mkrsrc" ] && [ -f "$game/VDR.rsrc" ] ||
  { echo "build $exe, mkrsrc and the game_bench_add_rounds target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for rounds in "${counts[@]}"; do
  save=$work/save-$rounds
  mkdir -p "$save"
  # The rounds and the handle size reach the program as 'PARM' 128 of a settings file laid over it.
  printf "'PARM' 128 hex=%08X%08X\n" "$rounds" $((4 * 1024 * 1024)) >"$work/parm.txt"
  "$build/mkrsrc" "$save/VDR Settings.rsrc" "$work/parm.txt"
  VDR_HIDDEN=1 VDR_NOSOUND=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VDR_SAVE="$save" HOME="$work" \
    VDR_MAXSLICES=1000 /usr/bin/time -v -o "$work/time.txt" "$exe" "$game" 2>"$work/log.txt" || true
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  result=$(grep -o '\[DebugStr\] .*' "$work/log.txt" | tail -n 1 | cut -c12-)
  settings=$(stat -c %s "$save/VDR Settings.rsrc" 2>/dev/null || echo 0)
  if grep -q 'could not write' "$work/log.txt"; then saved="exit save FAILED"; else saved="exit save ok"; fi
  printf "%4d rounds: peak RSS %7d KB; %s; settings file %d bytes; %s\n" \
    "$rounds" "$rss" "$result" "$settings" "$saved"
done
