#!/usr/bin/env bash
# The hold run: HOLD_IDLE (default 10,000) idle keep-alive connections and HOLD_SLOW
# (default 1,000) clients trickling a header a byte a second, all at once, while a new
# client's GET /v1/health is timed 20 times a second for HOLD_SECONDS (default 20); and the
# server's memory per idle connection. First against corvanta-scores (SQLite, its default
# settings), then against nginx from Debian as the anchor (installed here with
# scripts/install-deps.sh --bench, two workers, configured in a temporary folder to answer
# /v1/health itself on 127.0.0.1).
#   bench/scores/hold.sh [BUILD_DIR]      (default: build)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
idle=${HOLD_IDLE:-10000}
slow=${HOLD_SLOW:-1000}
seconds=${HOLD_SECONDS:-20}
service="$build/server/corvanta-scores"
hold="$build/bench/scores/scores_hold_run"
for program in "$service" "$hold"; do
    [[ -x "$program" ]] || { echo "hold.sh: build $program first (cmake --build $build)" >&2; exit 1; }
done
"$root/scripts/install-deps.sh" --bench
# Every connection is a descriptor, on both ends.
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for_port() {
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
        sleep 0.1
    done
    echo "hold.sh: nothing listens on port $1" >&2
    exit 1
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "hold: $idle idle keep-alive connections, $slow slow clients, the probe for $seconds s"
echo
echo "== corvanta-scores (SQLite)"
port=$(free_port)
"$service" --port "$port" --data "$work/data" >"$work/service.log" 2>&1 &
service_pid=$!
pids+=("$service_pid")
wait_for_port "$port"
"$hold" --port "$port" --pid "$service_pid" --idle "$idle" --slow "$slow" --seconds "$seconds"
kill -TERM "$service_pid"
wait "$service_pid" && echo "service stopped with status 0"

echo
echo "== nginx $(nginx -v 2>&1 | sed 's/.*nginx\///') (anchor)"
port=$(free_port)
mkdir -p "$work/nginx/tmp"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 2;
worker_rlimit_nofile $(ulimit -Hn);
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections $(( (idle + slow) )); }
http {
    access_log off;
    client_body_temp_path $work/nginx/tmp/body;
    proxy_temp_path $work/nginx/tmp/proxy;
    fastcgi_temp_path $work/nginx/tmp/fastcgi;
    uwsgi_temp_path $work/nginx/tmp/uwsgi;
    scgi_temp_path $work/nginx/tmp/scgi;
    keepalive_timeout 60s;
    keepalive_requests 1000000;
    client_header_timeout 10s;
    server {
        listen 127.0.0.1:$port backlog=4096;
        location = /v1/health {
            default_type application/json;
            return 200 '{"ok":true,"schema":2}';
        }
    }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
pids+=("$nginx_pid")
wait_for_port "$port"
worker_pids=()
for pid in $(pgrep -P "$nginx_pid"); do worker_pids+=(--pid "$pid"); done
"$hold" --port "$port" --pid "$nginx_pid" "${worker_pids[@]}" --idle "$idle" --slow "$slow" --seconds "$seconds"
kill -QUIT "$nginx_pid"
wait "$nginx_pid" || true
