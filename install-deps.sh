#!/usr/bin/env bash
# Installs what building and testing Veldramo needs on a Debian machine, only when something is missing.
# Idempotent and silent when everything is already there. Run as root (or with sudo available).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev
  libgtest-dev googletest
  zlib1g-dev
  binutils-m68k-linux-gnu gcc-m68k-linux-gnu
  xvfb xauth x11-apps x11-utils
  zenity
  clang
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
