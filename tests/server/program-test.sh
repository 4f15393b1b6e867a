#!/usr/bin/env bash
# The corvanta-scores program: its options, its one listening line, a request over
# 127.0.0.1, where the default data folder is, a clean stop on SIGTERM and SIGINT, and the
# stores it refuses to start on (exit 1), and the operator's commands (admin ...) with a
# backup restored.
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
              --limit-address --limit-signup --keep-results --threads --db-pool --db-connect-timeout --db-statement-timeout \
              --db-wait-timeout --db-start-retry --version; do
  grep -q -- "$option" "$work/help" || fail "--help does not name $option"
done
[ "$("$program" --version)" = "corvanta-scores $(sed -n 's/^project(Corvanta VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" ] \
  || fail "--version: $("$program" --version)"
for bad in "--nope" "--port 70000" "--port x" "--threads 0" "--max-body 1" "--database mysql://db" "stray" \
           "--db-pool 0" "--db-wait-timeout 0" "--db-start-retry -1" "--keep-results -1" \
           "--trusted-proxy localhost" "--trusted-proxy 10.0.0.0/33"; do
  set +e
  # shellcheck disable=SC2086
  "$program" $bad --data "$work/unused" > /dev/null 2> "$work/err"
  code=$?
  set -e
  [ "$code" = 2 ] || fail "$bad exited $code, not 2"
  [ -s "$work/err" ] || fail "$bad gave no message"
done

# A password on the command line (every user sees it in `ps`) is refused before anything
# is opened, with the way to give it instead; the message does not repeat it.
for url in "postgresql://scores:s3cret-pw@127.0.0.1:1/scores" "postgresql://scores@127.0.0.1:1/scores?password=s3cret-pw"; do
  set +e
  "$program" --database "$url" > /dev/null 2> "$work/err"
  code=$?
  set -e
  [ "$code" = 2 ] || fail "a password in --database exited $code, not 2"
  grep -q PGPASSWORD "$work/err" || fail "the refusal does not name PGPASSWORD: $(cat "$work/err")"
  if grep -q s3cret-pw "$work/err"; then fail "the refusal repeats the password"; fi
done

# A database that cannot be reached: tried for --db-start-retry, then exit 1 with the cause.
set +e
timeout 30 "$program" --database postgresql://scores@127.0.0.1:1/scores --db-start-retry 1 > /dev/null 2> "$work/err"
code=$?
set -e
[ "$code" = 1 ] || fail "an unreachable database exited $code, not 1"
grep -q "waiting for the database" "$work/err" || fail "no waiting line: $(cat "$work/err")"
grep -q "cannot connect to the database" "$work/err" || fail "no cause: $(cat "$work/err")"

# An SQLite store that cannot be written is refused at start rather than served.
mkdir -p "$work/readonly"
"$program" --port 0 --data "$work/readonly" > "$work/out" 2>&1 &
pid=$!
for _ in $(seq 300); do grep -q listening "$work/out" && break; sleep 0.1; done
grep -q listening "$work/out" || fail "the store for the read-only check was not made: $(cat "$work/out")"
kill -TERM "$pid"; wait "$pid" || true; pid=
chmod 444 "$work/readonly/scores.sqlite"
chmod 777 "$work/readonly"
chmod 755 "$work"
as_user=()
# root writes whatever the mode says: the program then runs as nobody.
[ "$(id -u)" != 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
set +e
"${as_user[@]}" "$program" --port 0 --data "$work/readonly" > /dev/null 2> "$work/err"
code=$?
set -e
[ "$code" = 1 ] || fail "a read-only store exited $code, not 1"
grep -q "read-only" "$work/err" || fail "no cause for the read-only store: $(cat "$work/err")"

# Starts the program in the background; sets pid and port from its listening line.
start() {
  : > "$work/out"  # emptied here, so that the wait below never reads an earlier start's line
  "$@" >> "$work/out" 2>&1 &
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
grep -q '"schema":3' <<< "$answer" || fail "health body: $answer"
grep -q '^HTTP/1.1 404' <<< "$(get /nowhere)" || fail "an unknown path is not 404"
stop TERM
[ -f "$work/data/scores.sqlite" ] || fail "no scores.sqlite in --data"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]{12}Z GET /v1/health 200 [0-9.]+ms 127.0.0.1 id=[0-9a-f]+-[0-9a-f]+$' "$work/out" || fail "no log line: $(cat "$work/out")"

# One request with a method, a body and a token over a plain socket; prints the answer.
request() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf '%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Bearer %s\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s' \
    "$1" "$2" "${4:-none}" "${#3}" "$3" >&3
  timeout 5 cat <&3
  exec 3>&-
}
admin() { "$program" admin --data "$work/data" "$@"; }

# The operator's commands, on the store of a running service.
start "$program" --port 0 --data "$work/data"
token=$(request POST /v1/players '{"name":"Ann"}' | sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p')
[ ${#token} = 64 ] || fail "no token from a sign-in"
id=$(request GET /v1/players/me '' "$token" | sed -n 's/.*"id":\([0-9]*\).*/\1/p')
admin backup "$work/copy.sqlite" > "$work/admin" || fail "backup: $(cat "$work/admin")"
admin clear-name "$id" > "$work/admin" || fail "clear-name exited $?"
grep -q "cleared the name of player $id" "$work/admin" || fail "clear-name said: $(cat "$work/admin")"
grep -q '"name":null' <<< "$(request GET /v1/players/me '' "$token")" || fail "the name is still there"
admin revoke-token "$id" > /dev/null || fail "revoke-token exited $?"
grep -q '^HTTP/1.1 401' <<< "$(request GET /v1/players/me '' "$token")" || fail "a revoked token still works"
admin remove-results "$id" > "$work/admin" || fail "remove-results exited $?"
grep -q "removed 0 results" "$work/admin" || fail "remove-results said: $(cat "$work/admin")"
for bad in "clear-name 999999" "backup $work/copy.sqlite"; do
  set +e
  # shellcheck disable=SC2086
  admin $bad > /dev/null 2> "$work/err"
  code=$?
  set -e
  [ "$code" = 1 ] || fail "admin $bad exited $code, not 1"
  [ -s "$work/err" ] || fail "admin $bad gave no message"
done
for bad in "" "nope 1" "clear-name" "clear-name x" "revoke-token 0"; do
  set +e
  # shellcheck disable=SC2086
  admin $bad > /dev/null 2>&1
  code=$?
  set -e
  [ "$code" = 2 ] || fail "admin $bad exited $code, not 2"
done
stop TERM

# The backup restored: the copy as scores.sqlite of a folder, served, holds what was there.
mkdir -p "$work/restored"
mv "$work/copy.sqlite" "$work/restored/scores.sqlite"
start "$program" --port 0 --data "$work/restored"
grep -q '"name":"Ann"' <<< "$(request GET /v1/players/me '' "$token")" || fail "the restored copy lost the player"
stop TERM

# The default folder follows XDG_DATA_HOME; SIGINT stops it as well.
XDG_DATA_HOME="$work/xdg" start "$program" --port 0
stop INT
[ -f "$work/xdg/corvanta-scores/scores.sqlite" ] || fail "the default folder is not under XDG_DATA_HOME"

echo "corvanta-scores program: all checks passed"
