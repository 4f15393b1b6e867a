#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building, playing and testing
# Corvanta need. Asks dpkg first and does nothing when everything is there.
#   scripts/install-deps.sh              the desktop game
#   scripts/install-deps.sh --web        the desktop game and the browser version
#   scripts/install-deps.sh --web-tests  both, and what the browser version's tests need
#   scripts/install-deps.sh --bench      the desktop game, and nginx for the score service's
#                                        hold run (bench/scores/hold.sh) as its anchor
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev sqlite3 libfontconfig-dev
  fonts-liberation fonts-noto-cjk
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin lame sox libsox-fmt-mp3 imagemagick
  xvfb xdotool xauth
  # the network kit's HTTP client and JSON; the score service (server/) and its PostgreSQL tests
  libcurl4-openssl-dev rapidjson-dev
  libboost-dev libcpp-httplib-dev nlohmann-json3-dev libssl-dev libicu-dev libpqxx-dev postgresql
)
# The browser version: the compiler, binaryen (its wasm-split cuts the code in two), terser
# (it shortens the site's JavaScript), node for its tools and the site's server, the
# headers it builds with (the desktop's resources and fonts come from the list above).
web_packages=(
  emscripten binaryen terser nodejs libstb-dev rapidjson-dev pngquant
)
# Its tests: GoogleTest's sources for the WebAssembly unit tests, Chromium and npm (for
# the pinned test drivers) for the browser tests.
web_test_packages=(
  googletest chromium fonts-noto-cjk
)
for arg in "$@"; do
  case "$arg" in
    --bench) packages+=(nginx) ;;
    --web) packages+=("${web_packages[@]}") ;;
    --web-tests)
      packages+=("${web_packages[@]}" "${web_test_packages[@]}")
      # npm may come with a node of another origin; Debian's is asked for only when missing.
      command -v npm >/dev/null 2>&1 || packages+=(npm)
      ;;
  esac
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
