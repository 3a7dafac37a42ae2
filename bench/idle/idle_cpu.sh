#!/usr/bin/env bash
# Runs a 68k program that idles in WaitNextEvent (sleep 60) for SECONDS (default 10) and prints the CPU
# time the program used and its share of one core.
#   bench/idle/idle_cpu.sh [BUILD_DIR [SECONDS]]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
exe=$build/veldramo
game=$build/games/idle_wne
[ -x "$exe" ] && [ -f "$game/VDR.rsrc" ] || { echo "build $exe and the game_idle_wne target first" >&2; exit 1; }
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
TIMEFORMAT='%R %U %S'  # bash's own timing of the command: wall, user and system seconds
read -r wall user sys < <({ time VDR_HIDDEN=1 VDR_NOSOUND=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  VDR_SAVE="$save" HOME="$save" VDR_SCRIPT="$((seconds * 1000)):quit" "$exe" "$game" 2>/dev/null; } 2>&1)
awk -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN {
  printf "idle in WaitNextEvent: %.2f s wall, %.2f s user, %.2f s system: %.2f%% of one core\n", w, u, s, 100 * (u + s) / w }'
