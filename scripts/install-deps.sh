#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building, playing and testing
# Corvanta need. Asks dpkg first and does nothing when everything is there.
#   --web-tests  also what the WebAssembly unit tests and the browser tests need
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev sqlite3 libfontconfig-dev
  fonts-liberation fonts-noto-cjk
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin lame sox libsox-fmt-mp3 imagemagick
  xvfb xdotool xauth
)

for arg in "$@"; do
  if [ "$arg" = "--web-tests" ]; then
    packages+=(emscripten googletest nodejs chromium fonts-noto-cjk)
    # npm may come with a node of another origin; Debian's is asked for only when missing.
    command -v npm >/dev/null 2>&1 || packages+=(npm)
  fi
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -q
"${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
