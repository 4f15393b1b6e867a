#!/usr/bin/env bash
# Every figure of the README, side by side with its plain-SDL baseline, in one run:
#   frame cost at the heaviest moments and for 100 to 6,400 sprites (figures_frame),
#   start-up to the first presented frame, and peak memory over a journey through every
#   mode (figures_process with figures_journey), against figures_plain_sdl presenting a
#   cleared frame and the journey's heaviest frame.
# Builds in build-release/ (Release, as ./play.sh) and prints the machine first.
#
#   bench/figures/run.sh            everything (about fifty minutes: each of the two
#                                   journeys plays some 10,000 frames at 1280 x 1920)
#   ROUNDS=3 RUNS=5 bench/figures/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/install-deps.sh
build=build-release
# The benchmarks on: ./play.sh configures the same folder without them.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target corvanta corvanta_resources figures_frame figures_process \
  figures_journey figures_plain_sdl corvanta_first_present
b="$(pwd)/$build"
f="$b/bench/figures"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen CORVANTA_RESOURCES="$b/resources"

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'),"\
     "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo); commit $(git rev-parse --short HEAD)"
echo
echo "== Frame cost (ms per frame, the engine against the same quads drawn by plain SDL)"
"$f/figures_frame" --rounds "${ROUNDS:-5}"
echo
echo "== Start-up: process start to the first presented frame, offscreen 1280x1920"
echo "   against plain SDL presenting the game's first frame (the same quads), then a cleared one"
"$f/figures_frame" --record-first-frame "$data/first.frame"
"$f/figures_process" --probe "$f/libcorvanta_first_present.so" --runs "${RUNS:-15}" \
  game -- "$b/corvanta" --offscreen --frames 1 --data-dir "$data/startup" \
  --vs plain -- "$f/figures_plain_sdl" --data-dir "$data" --frame "$data/first.frame"
"$f/figures_process" --probe "$f/libcorvanta_first_present.so" --runs "${RUNS:-15}" \
  game -- "$b/corvanta" --offscreen --frames 1 --data-dir "$data/startup" \
  --vs plain-clear -- "$f/figures_plain_sdl" --data-dir "$data"
echo
echo "== Peak memory: a journey through every mode, offscreen 1280x1920"
echo "   against plain SDL presenting a cleared frame, then the journey's heaviest frame (the"
echo "   frame whose textures weigh the most, recorded by a journey of its own first)"
"$f/figures_journey" --data-dir "$data/record" --seed 1 --record-heaviest-frame "$data/heaviest.frame"
"$f/figures_process" --probe "$f/libcorvanta_first_present.so" --runs "${JOURNEYS:-1}" --warmup 0 \
  journey -- "$f/figures_journey" --seed 1 \
  --vs plain-clear -- "$f/figures_plain_sdl" --data-dir "$data" \
  --vs plain-heaviest -- "$f/figures_plain_sdl" --data-dir "$data" --frame "$data/heaviest.frame"
