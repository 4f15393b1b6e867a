#!/bin/sh
# Times the daily puzzle in WebAssembly under node (the same code as the browser's):
# bench/core/DailyTimes.cpp and the puzzle core, built with em++ -O2 into a temporary folder.
#   bench/core/daily-wasm.sh          the time to make a date's puzzle at once
#   bench/core/daily-wasm.sh slices   the longest slice when it is made in slices (DailySlices.cpp)
set -eu
cd "$(dirname "$0")/../.."
export NODE_PATH=/usr/share/nodejs
bench=bench/core/DailyTimes.cpp
if [ "${1:-}" = slices ]; then bench=bench/core/DailySlices.cpp; fi
out=$(mktemp -d)
em++ -std=c++20 -O2 -Isrc "$bench" src/core/*.cpp \
  -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -o "$out/daily.js"
node --no-experimental-fetch "$out/daily.js"
rm -rf "$out"
