#!/usr/bin/env bash
# The browser version: installs what is missing, builds the desktop's resources and then
# the site into build-web/site/, and serves it (./play.sh --web does this).
#   scripts/play-web.sh [--no-serve] [--port N] [--host ADDR]
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port=8080
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0; shift ;;
    --port) [ $# -ge 2 ] || { echo "--port needs a number" >&2; exit 2; }; port="$2"; shift 2 ;;
    --host) [ $# -ge 2 ] || { echo "--host needs an address" >&2; exit 2; }; host="$2"; shift 2 ;;
    -h|--help)
      echo "Usage: ./play.sh --web [--no-serve] [--port N] [--host ADDR]"
      echo "Builds the browser version into build-web/site/ and serves it on http://127.0.0.1:8080/."
      exit 0 ;;
    *) echo "Unknown option for --web: $1 (try ./play.sh --web --help)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "--port needs a number, not '$port'" >&2; exit 2 ;; esac

./scripts/install-deps.sh --web

# The images and sounds are made by the desktop build's native tools.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BENCH=OFF >/dev/null
cmake --build build-release --parallel "$(nproc)" --target corvanta_resources

# Debian's emscripten finds its JavaScript tools through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCORVANTA_WEB_RESOURCES="$PWD/build-release/resources" >/dev/null
cmake --build build-web --parallel "$(nproc)"

[ "$serve" -eq 1 ] || exit 0
exec node tools/web/serve.mjs --root build-web/site --port "$port" --host "$host"
