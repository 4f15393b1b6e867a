#!/usr/bin/env bash
# The program on PostgreSQL (run by with-postgres.sh): the password from PGPASSWORD only,
# nowhere in `ps`; a frozen database answers 503 with its cause within the timeouts, and
# the service serves again once it is thawed; a database that is down at start is waited
# for; a pg_dump backup restores.
#   program-test.sh PATH-TO-corvanta-scores
set -euo pipefail
program=$1
ctl=$CORVANTA_TEST_POSTGRES_CTL
work=$(mktemp -d)
pid=
cleanup() {
  "$ctl" thaw >/dev/null 2>&1 || true
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the program in the background; sets pid and port from its listening line.
start() {
  : > "$work/out"  # emptied here, so that the wait below never reads an earlier start's line
  "$program" --port 0 --database "$CORVANTA_TEST_POSTGRES_URL" "$@" >> "$work/out" 2> "$work/err" &
  pid=$!
  for _ in $(seq 300); do
    if grep -q '^corvanta-scores: listening on' "$work/out"; then break; fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended early: $(cat "$work/err")"
    sleep 0.1
  done
  [[ "$(head -n 1 "$work/out")" =~ :([0-9]+)$ ]] || fail "no listening line: $(cat "$work/out" "$work/err")"
  port=${BASH_REMATCH[1]}
}

stop() {
  kill -TERM "$pid"
  wait "$pid" || fail "exit code $? after SIGTERM"
  pid=
}

# One GET over a plain socket, given at most 15 s; prints the answer.
get() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
  timeout 15 cat <&3 || true
  exec 3>&-
}

start --db-pool 2 --db-statement-timeout 1 --db-wait-timeout 1 --db-connect-timeout 2
[[ -n "$PGPASSWORD" ]] || fail "no PGPASSWORD from with-postgres.sh"
if ps -o args= -p "$pid" | grep -qF -- "$PGPASSWORD"; then fail "the password shows in ps"; fi
grep -q '^HTTP/1.1 200' <<< "$(get /v1/boards/taeasy)" || fail "no board before the freeze"

"$ctl" freeze
started=$(date +%s)
for _ in 1 2 3 4; do get /v1/boards/taeasy > "$work/answer-$_" & done
wait $(jobs -p | grep -v "^$pid$") 2>/dev/null || true
took=$(( $(date +%s) - started ))
"$ctl" thaw
[ "$took" -lt 12 ] || fail "frozen requests took ${took}s"
for f in "$work"/answer-*; do
  grep -q '^HTTP/1.1 503' "$f" || fail "a frozen database answered: $(head -c 300 "$f")"
  grep -Eq '"message":"(the database did not answer in time|no database connection was free within 1 s|the database cannot be reached); try again later"' "$f" ||
    fail "no cause in the 503: $(tail -c 300 "$f")"
done
answer=$(get /v1/boards/taeasy)
grep -q '^HTTP/1.1 200' <<< "$answer" || fail "not served after the thaw: $answer"
stop

# Down at start: the program waits (and says so), then serves once the database is back.
"$ctl" stop
( sleep 2; "$ctl" start ) &
starter=$!
start --db-start-retry 30
wait "$starter"
grep -q "waiting for the database" "$work/err" || fail "no waiting line: $(cat "$work/err")"
grep -q '^HTTP/1.1 200' <<< "$(get /v1/boards/taeasy)" || fail "not served after a late start"
stop

# A backup with pg_dump, taken while the service runs, and restored over later changes.
pg_bin=${CORVANTA_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
request() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf '%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Bearer %s\r\nContent-Length: %d\r\n\r\n%s' \
    "$1" "$2" "${4:-none}" "${#3}" "$3" >&3
  timeout 15 cat <&3 || true
  exec 3>&-
}
start
token=$(request POST /v1/players '{"name":"Ann"}' | sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p')
[ ${#token} = 64 ] || fail "no token from a sign-in"
"$pg_bin/pg_dump" -Fc -f "$work/scores.dump" || fail "pg_dump failed"
request PUT /v1/players/me/name '{"name":"Changed"}' "$token" > /dev/null
stop
"$pg_bin/pg_restore" --clean --if-exists --single-transaction -d "$PGDATABASE" "$work/scores.dump" ||
  fail "pg_restore failed"
start
grep -q '"name":"Ann"' <<< "$(request GET /v1/players/me '' "$token")" || fail "the restored database lost the player"
stop

echo "corvanta-scores on PostgreSQL: all checks passed"
