#!/usr/bin/env bash
# The browser version: installs what is missing, builds the desktop's resources and the
# score service, then the site into build-web/site/, and serves it (./play.sh --web does
# this) with the score service beside it under /scores.
#   scripts/play-web.sh [--no-serve] [--no-scores] [--port N] [--host ADDR]
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
scores=1
port=8080
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0; shift ;;
    --no-scores) scores=0; shift ;;
    --port) [ $# -ge 2 ] || { echo "--port needs a number" >&2; exit 2; }; port="$2"; shift 2 ;;
    --host) [ $# -ge 2 ] || { echo "--host needs an address" >&2; exit 2; }; host="$2"; shift 2 ;;
    -h|--help)
      echo "Usage: ./play.sh --web [--no-serve] [--no-scores] [--port N] [--host ADDR]"
      echo "Builds the browser version into build-web/site/ and serves it on http://127.0.0.1:8080/,"
      echo "with the score service (corvanta-scores) under /scores on the same address."
      echo "  --no-serve   build only"
      echo "  --no-scores  build and serve the site without a score service: scores stay on each device"
      echo "  --port N     the site's port (8080)"
      echo "  --host ADDR  the site's address (127.0.0.1; 0.0.0.0 lets phones on the network in)"
      echo "The service keeps its data in \${XDG_DATA_HOME:-~/.local/share}/corvanta-scores."
      exit 0 ;;
    *) echo "Unknown option for --web: $1 (try ./play.sh --web --help)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "--port needs a number, not '$port'" >&2; exit 2 ;; esac

./scripts/install-deps.sh --web

# The images and sounds are made by the desktop build's native tools; the score service is
# a desktop program too.
targets=(--target corvanta_resources --target corvanta_web_resources)
[ "$scores" -eq 0 ] || targets+=(--target corvanta-scores)
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BENCH=OFF >/dev/null
cmake --build build-release --parallel "$(nproc)" "${targets[@]}"

# Debian's emscripten finds its JavaScript tools through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# --no-scores builds a site that knows it has no score service: its page never asks.
web_scores=ON
[ "$scores" -eq 1 ] || web_scores=OFF
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCORVANTA_WEB_RESOURCES="$PWD/build-release/resources" -DCORVANTA_WEB_SCORES="$web_scores" >/dev/null
cmake --build build-web --parallel "$(nproc)"

[ "$serve" -eq 1 ] || exit 0
site=(node tools/web/serve.mjs --root build-web/site --port "$port" --host "$host")
[ "$scores" -eq 1 ] || exec "${site[@]}"

# The score service on a free port of 127.0.0.1, reached only through the site's server,
# whose X-Forwarded-For it trusts. It is stopped when the site's server stops, however
# that happens (Ctrl-C included).
data="${XDG_DATA_HOME:-$HOME/.local/share}/corvanta-scores"
mkdir -p "$data"
log="$(mktemp -t corvanta-scores.XXXXXX.log)"
service=
site_pid=
stop() {
  trap - EXIT INT TERM
  [ -z "$site_pid" ] || kill "$site_pid" 2>/dev/null || true
  [ -z "$service" ] || { kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true; }
  rm -f "$log"
}
trap stop EXIT
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM

./build-release/server/corvanta-scores --port 0 --listen 127.0.0.1 --data "$data" \
  --trusted-proxy 127.0.0.1 >"$log" 2>&1 &
service=$!
url=
for _ in $(seq 100); do
  url="$(sed -n 's/^corvanta-scores: listening on \(http:[^ ]*\).*/\1/p' "$log" | head -n 1)"
  [ -z "$url" ] || break
  kill -0 "$service" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "The score service did not start:" >&2
  cat "$log" >&2
  echo "(./play.sh --web --no-scores serves the site without it)" >&2
  exit 1
fi
echo "corvanta-scores: on $url, data in $data (log: $log)"
tail -n +2 -f "$log" --pid="$service" &
"${site[@]}" --scores "$url" &
site_pid=$!
# Whichever ends first ends both (the trap), with its exit status.
status=0
wait -n "$site_pid" "$service" || status=$?
exit "$status"
