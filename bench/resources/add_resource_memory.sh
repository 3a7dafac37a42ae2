#!/usr/bin/env bash
# Runs ROUNDS (default 50 and 200) rounds of two kinds and prints for each the program's peak resident
# memory (/usr/bin/time -v), the settings file written at exit and whether that save succeeded:
#   added:  NewHandle(4 MB), AddResource under a new ID, DetachResource, DisposHandle;
#   shrunk: NewHandle(10 MB), AddResource under a new ID, SetHandleSize to 1 byte, ChangedResource,
#           DetachResource, DisposHandle.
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
# kind, handle size, and the size each handle is shrunk to (none for the added kind)
kinds=("added $((4 * 1024 * 1024))" "shrunk $((10 * 1024 * 1024)) 1")
for kind in "${kinds[@]}"; do
  read -r name size shrink <<<"$kind"
  for rounds in "${counts[@]}"; do
    save=$work/save-$name-$rounds
    mkdir -p "$save"
    # The rounds and the sizes reach the program as 'PARM' 128 of a settings file laid over it.
    if [ -n "${shrink:-}" ]; then
      printf "'PARM' 128 hex=%08X%08X%08X\n" "$rounds" "$size" "$shrink" >"$work/parm.txt"
    else
      printf "'PARM' 128 hex=%08X%08X\n" "$rounds" "$size" >"$work/parm.txt"
    fi
    "$build/mkrsrc" "$save/VDR Settings.rsrc" "$work/parm.txt"
    VDR_HIDDEN=1 VDR_NOSOUND=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VDR_SAVE="$save" HOME="$work" \
      VDR_MAXSLICES=1000 /usr/bin/time -v -o "$work/time.txt" "$exe" "$game" 2>"$work/log.txt" || true
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    result=$(grep -o '\[DebugStr\] .*' "$work/log.txt" | tail -n 1 | cut -c12-)
    settings=$(stat -c %s "$save/VDR Settings.rsrc" 2>/dev/null || echo 0)
    if grep -q 'could not write' "$work/log.txt"; then saved="exit save FAILED"; else saved="exit save ok"; fi
    printf "%-6s %4d rounds: peak RSS %7d KB; %s; settings file %d bytes; %s\n" \
      "$name" "$rounds" "$rss" "$result" "$settings" "$saved"
  done
done
