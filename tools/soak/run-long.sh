#!/usr/bin/env bash
# The long monkey soak: the real game under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer for a million frames (the test suite plays 50,000). Builds in
# build-sanitize/ as ./test.sh --sanitize does, then plays.
#
#   tools/soak/run-long.sh                 a million frames, seed 1
#   FRAMES=2000000 SEED=7 tools/soak/run-long.sh
#
# The summary (frames, stages cleared, boards solved by mode, frames by scene) ends the
# log, build-sanitize/soak-long.log; the exit code is the soak's.
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/install-deps.sh
frames=${FRAMES:-1000000}
seed=${SEED:-1}
build=build-sanitize
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANTA_SANITIZE=ON -DCORVANTA_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target corvanta_soak corvanta_resources
log="$build/soak-long.log"
echo "Long soak: $frames frames, seed $seed, commit $(git rev-parse --short HEAD), $(date -u +%Y-%m-%dT%H:%MZ)" | tee "$log"
set +e
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy CORVANTA_RESOURCES="$build/resources" \
  LSAN_OPTIONS="suppressions=$(pwd)/tests/soak/lsan.supp" \
  "$build/tests/soak/corvanta_soak" --frames "$frames" --seed "$seed" --quiet 2>&1 | tee -a "$log"
status=${PIPESTATUS[0]}
set -e
echo "exit code $status" | tee -a "$log"
exit "$status"
