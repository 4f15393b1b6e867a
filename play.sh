#!/usr/bin/env bash
# Installs what is missing, builds in release mode and starts the game.
# Every option is passed to the game: ./play.sh --help lists them.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BENCH=OFF >/dev/null
cmake --build build-release --parallel "$(nproc)" --target corvanta
exec ./build-release/corvanta "$@"
