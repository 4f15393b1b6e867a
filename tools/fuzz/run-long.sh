#!/usr/bin/env bash
# The long fuzz runs: every libFuzzer target for at least RUNS executions (default ten
# million), spread over JOBS processes, in a clang build in build-fuzz/. The test suite
# runs each target only for a few seconds; this is the run the README reports.
#
#   tools/fuzz/run-long.sh [target...]     e.g. tools/fuzz/run-long.sh store_file
#   RUNS=10000000 JOBS=8 tools/fuzz/run-long.sh
#
# Each target's growing corpus, logs and any crashing input are kept in
# build-fuzz/long/<target>/; each run's summary is printed and added to
# build-fuzz/long/summary.txt.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
./scripts/install-deps.sh

runs=${RUNS:-10000000}
jobs=${JOBS:-$(( $(nproc) > 2 ? $(nproc) / 2 : 1 ))}
build=build-fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTA_FUZZ=ON -DCORVANTA_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target corvanta_fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/fuzz_*.cpp; do t=$(basename "$f" .cpp); targets+=("${t#fuzz_}"); done
fi

summary="$root/$build/long/summary.txt"
mkdir -p "$root/$build/long"
{
  echo "Long fuzz run, $(date -u +%Y-%m-%dT%H:%MZ), commit $(git rev-parse --short HEAD)"
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
} >>"$summary"

status=0
per_job=$(( (runs + jobs - 1) / jobs ))
for t in "${targets[@]}"; do
  dir="$root/$build/long/$t"
  mkdir -p "$dir/corpus"
  seeds="$root/tests/fuzz/corpus/$t"
  [ -d "$seeds" ] || seeds="$root/$build/fuzz-seeds/$t"  # made by the build (the images)
  rm -f "$dir"/fuzz-*.log
  echo "== $t: $jobs jobs x $per_job runs"
  start=$(date +%s)
  ( cd "$dir" && "$root/$build/tests/fuzz/fuzz_$t" -runs="$per_job" -jobs="$jobs" -workers="$jobs" \
      -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      corpus "$seeds" >/dev/null 2>&1 ) || true
  seconds=$(( $(date +%s) - start ))
  executed=$(cat "$dir"/fuzz-*.log 2>/dev/null | awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}')
  crashes=$(find "$dir" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
  reports=$(cat "$dir"/fuzz-*.log 2>/dev/null | grep -c -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|invariant broken' || true)
  corpus=$(find "$dir/corpus" -type f | wc -l)
  line="$t: $executed executions in ${seconds} s ($jobs jobs), corpus $corpus inputs, $crashes failing inputs, $reports sanitizer or invariant reports"
  echo "$line" | tee -a "$summary"
  if [ "$crashes" -ne 0 ] || [ "$reports" -ne 0 ] || [ "$executed" -lt "$runs" ]; then status=1; fi
done
echo "Summary in $summary"
exit $status
