#!/usr/bin/env bash
# The corvanta-scores program: its options, its one listening line, a request over
# 127.0.0.1, where the default data folder is, and a clean stop on SIGTERM and SIGINT.
#   program-test.sh PATH-TO-corvanta-scores
set -euo pipefail
program=$1
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Options.
"$program" --help > "$work/help" || fail "--help did not exit 0"
for option in --listen --port --data --database --origin --trusted-proxy --max-body --limit-token \
              --limit-address --limit-signup --threads --version; do
  grep -q -- "$option" "$work/help" || fail "--help does not name $option"
done
[ "$("$program" --version)" = "corvanta-scores $(sed -n 's/^project(Corvanta VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" ] \
  || fail "--version: $("$program" --version)"
for bad in "--nope" "--port 70000" "--port x" "--threads 0" "--max-body 1" "--database mysql://db" "stray"; do
  set +e
  # shellcheck disable=SC2086
  "$program" $bad --data "$work/unused" > /dev/null 2> "$work/err"
  code=$?
  set -e
  [ "$code" = 2 ] || fail "$bad exited $code, not 2"
  [ -s "$work/err" ] || fail "$bad gave no message"
done

# Starts the program in the background; sets pid and port from its listening line.
start() {
  "$@" > "$work/out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    if grep -q '^corvanta-scores: listening on http://127.0.0.1:[0-9]*$' "$work/out"; then break; fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended early: $(cat "$work/out")"
    sleep 0.1
  done
  line=$(head -n 1 "$work/out")
  [[ "$line" =~ ^corvanta-scores:\ listening\ on\ http://127\.0\.0\.1:([0-9]+)$ ]] || fail "first line: $line"
  port=${BASH_REMATCH[1]}
}

# One GET over a plain socket; prints the answer.
get() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
  timeout 5 cat <&3
  exec 3>&-
}

# Stops the program with a signal and checks that it ends, and ends well, in time.
stop() {
  kill "-$1" "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running 5 s after SIG$1"
  set +e
  wait "$pid"
  code=$?
  set -e
  pid=
  [ "$code" = 0 ] || fail "exit code $code after SIG$1"
}

start "$program" --port 0 --data "$work/data"
answer=$(get /v1/health)
grep -q '^HTTP/1.1 200' <<< "$answer" || fail "health: $answer"
grep -q '"schema":2' <<< "$answer" || fail "health body: $answer"
grep -q '^HTTP/1.1 404' <<< "$(get /nowhere)" || fail "an unknown path is not 404"
stop TERM
[ -f "$work/data/scores.sqlite" ] || fail "no scores.sqlite in --data"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]{12}Z GET /v1/health 200 [0-9.]+ms 127.0.0.1 id=[0-9a-f]+-[0-9a-f]+$' "$work/out" || fail "no log line: $(cat "$work/out")"

# The default folder follows XDG_DATA_HOME; SIGINT stops it as well.
XDG_DATA_HOME="$work/xdg" start "$program" --port 0
stop INT
[ -f "$work/xdg/corvanta-scores/scores.sqlite" ] || fail "the default folder is not under XDG_DATA_HOME"

echo "corvanta-scores program: all checks passed"
