#!/usr/bin/env bash
# Installs what is missing, builds in release mode and starts the game.
# Every option is passed to the game: ./play.sh --help lists them.
# ./play.sh --web [--no-serve] [--no-scores] [--port N] [--host ADDR] builds the browser version instead
# (into build-web/site/) and serves it on http://127.0.0.1:8080/, the score service beside it.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  exec ./scripts/play-web.sh "$@"
fi
./scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BENCH=OFF >/dev/null
cmake --build build-release --parallel "$(nproc)" --target corvanta
exec ./build-release/corvanta "$@"
