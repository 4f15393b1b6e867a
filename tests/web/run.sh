#!/usr/bin/env bash
# The browser version's tests: the engine and core unit tests (and the fetch transport's)
# compiled to WebAssembly under node, then the built site in headless Chromium on a phone
# screen, with the score service (built by ./play.sh --web) behind it. Run by ./test.sh after
# the desktop tests; on its own from the repository root: tests/web/run.sh (the comparisons
# with the desktop's offscreen render need its build in build/, which ./test.sh makes).
#   CORVANTA_WEB_TESTS=stage   only the browser test files whose name contains "stage"
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/install-deps.sh --web-tests
jobs=$(nproc)
# Debian's emscripten needs its own node modules for optimised links.
export NODE_PATH=/usr/share/nodejs

echo "== WebAssembly unit tests"
emcmake cmake -S tests/wasm -B build-wasm-tests -G Ninja >/dev/null
cmake --build build-wasm-tests --parallel "$jobs"
(cd build-wasm-tests && ctest --output-on-failure --parallel "$jobs")

echo "== The browser version"
./play.sh --web --no-serve

echo "== Browser tests (headless Chromium, phone screen)"
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
status=0
for f in *.test.mjs; do
  case "$f" in *"${CORVANTA_WEB_TESTS:-}"*) ;; *) continue ;; esac
  # A file that fails is run once more, and the run says so: these tests drive a real
  # browser, and a machine busy with other work can make one of them miss a deadline.
  if ! node --test "$f"; then
    echo "== $f failed; running it once more"
    node --test "$f" || status=1
  fi
done
exit $status
