#!/usr/bin/env bash
# The desktop program with --scores-url against the real score service: the service is
# started here on 127.0.0.1 at a free port; the game starts offscreen on a fresh data
# folder and stops on SIGTERM. A start with nothing to send asks nothing of the service:
# no player is made there and no token is kept (the kit signs in once there is a result
# to send or a world board is opened; tests/e2e/WorldScoresTest.cpp plays that through).
#
#   desktop_scores_url.sh CORVANTA CORVANTA_SCORES
# Exit 0 pass, 1 fail, 77 skipped (no sqlite3).
set -u
game=$1 service=$2
command -v sqlite3 >/dev/null || { echo "SKIP: sqlite3 is not installed (scripts/install-deps.sh)"; exit 77; }

work=$(mktemp -d)
service_pid="" game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log; do echo "--- $log ---"; tail -n 20 "$log"; done
    exit 1
}
# Polls a command every 0.1 s until it prints something or 10 s pass.
wait_for_output() {
    local out
    for _ in $(seq 100); do
        out=$("$@" 2>/dev/null)
        [ -n "$out" ] && { echo "$out"; return 0; }
        sleep 0.1
    done
    return 1
}

"$service" --listen 127.0.0.1 --port 0 --data "$work/service" >"$work/service.log" 2>&1 &
service_pid=$!
url=$(wait_for_output sed -n 's/^corvanta-scores: listening on \(http:\/\/127\.0\.0\.1:[0-9]*\)$/\1/p' "$work/service.log") \
    || fail "the service printed no listening line"

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --offscreen --mute --window 64x96 --frames 10000000 \
    --scene title --data-dir "$work/game" --scores-url "$url" >"$work/game.log" 2>&1 &
game_pid=$!
# The game runs its title for a while (its log says where scores go once it has started).
wait_for_output grep -o "scores go to $url" "$work/game.log" >/dev/null || fail "the game does not say where scores go"
sleep 2
kill -TERM "$game_pid"; wait "$game_pid"; rc=$?; game_pid=""
[ "$rc" -eq 0 ] || fail "the game exited with $rc on SIGTERM"
token=$(sqlite3 "$work/game/progress.sqlite" "SELECT value FROM kit_texts WHERE key = 'token'" 2>/dev/null)
[ -z "$token" ] || fail "the game kept a token without anything to send"

kill "$service_pid"; wait "$service_pid"; rc=$?; service_pid=""
[ "$rc" -eq 0 ] || fail "the service exited with $rc on SIGTERM"
players=$(sqlite3 "$work/service/scores.sqlite" "SELECT COUNT(*) FROM players")
[ "$players" = 0 ] || fail "the service has $players players, not 0"
grep -q " /v1/" "$work/service.log" && fail "the game asked the service at its start"
echo "PASS: the game started against $url and asked nothing of it"
