#!/usr/bin/env bash
# Checks with-postgres.sh: the command runs beside a cluster that listens on 127.0.0.1
# only, wants the generated password and is not run by root; the command's status comes
# back; the folder is gone afterwards; a cluster that cannot start fails the run loudly.
set -uo pipefail

script="$(cd "$(dirname "$0")" && pwd)/with-postgres.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
faults=0
fault() {
    echo "FAULT: $*" >&2
    faults=$((faults + 1))
}

"$script" bash -c '
    set -e
    echo "$CORVANTA_TEST_POSTGRES_URL" >"$0/url"
    psql -XAt -c "SHOW listen_addresses" >"$0/listen"
    psql -XAt -c "SHOW data_directory" >"$0/data"
    stat -c %U "$(cat "$0/data")" >"$0/owner"
    if PGPASSWORD=wrong psql -XAt -w -c "SELECT 1" >/dev/null 2>&1; then echo yes >"$0/wrong"; fi
    # The controls: a restart keeps the port; a frozen cluster does not answer until thawed.
    "$CORVANTA_TEST_POSTGRES_CTL" restart
    psql -XAt -c "SELECT 1" >"$0/restarted"
    "$CORVANTA_TEST_POSTGRES_CTL" freeze
    if PGCONNECT_TIMEOUT=2 timeout 4 psql -XAt -c "SELECT 1" >/dev/null 2>&1; then echo yes >"$0/frozen-answered"; fi
    "$CORVANTA_TEST_POSTGRES_CTL" thaw
    psql -XAt -c "SELECT 1" >"$0/thawed"
    "$CORVANTA_TEST_POSTGRES_CTL" stop
    if PGCONNECT_TIMEOUT=2 psql -XAt -c "SELECT 1" >/dev/null 2>&1; then echo yes >"$0/stopped-answered"; fi
    "$CORVANTA_TEST_POSTGRES_CTL" start
    psql -XAt -c "SELECT 1" >"$0/started"
    exit 7
' "$out"
status=$?

[[ $status -eq 7 ]] || fault "the command's status 7 came back as $status"
grep -Eq '^postgresql://corvanta@127\.0\.0\.1:[0-9]+/corvanta_test$' "$out/url" ||
    fault "unexpected URL: $(cat "$out/url" 2>/dev/null)"
[[ $(cat "$out/listen" 2>/dev/null) == 127.0.0.1 ]] || fault "listens on $(cat "$out/listen" 2>/dev/null)"
owner=$(cat "$out/owner" 2>/dev/null)
if [[ $(id -u) -eq 0 ]]; then
    [[ $owner == nobody ]] || fault "the cluster belongs to $owner, not nobody"
else
    [[ $owner == $(id -un) ]] || fault "the cluster belongs to $owner, not the caller"
fi
[[ ! -e "$out/wrong" ]] || fault "a wrong password was accepted"
[[ $(cat "$out/restarted" 2>/dev/null) == 1 ]] || fault "no answer after a restart"
[[ ! -e "$out/frozen-answered" ]] || fault "a frozen cluster answered"
[[ $(cat "$out/thawed" 2>/dev/null) == 1 ]] || fault "no answer after a thaw"
[[ ! -e "$out/stopped-answered" ]] || fault "a stopped cluster answered"
[[ $(cat "$out/started" 2>/dev/null) == 1 ]] || fault "no answer after a start"
data=$(cat "$out/data" 2>/dev/null)
[[ -n $data && ! -e $data ]] || fault "the cluster's folder $data is still there"

# No PostgreSQL to start: a loud failure, the command never runs.
CORVANTA_POSTGRES_BIN=/nonexistent "$script" touch "$out/ran" 2>"$out/err"
status=$?
[[ $status -ne 0 ]] || fault "a missing PostgreSQL did not fail the run"
[[ ! -e "$out/ran" ]] || fault "the command ran without a cluster"
grep -q "with-postgres:" "$out/err" || fault "no message: $(cat "$out/err")"

# A server that refuses its settings does not start: the log says why.
CORVANTA_POSTGRES_OPTIONS="-c no_such_setting=1" "$script" touch "$out/ran" 2>"$out/err"
status=$?
[[ $status -ne 0 && ! -e "$out/ran" ]] || fault "a cluster that cannot start did not fail the run"
grep -q "did not start" "$out/err" || fault "no message: $(cat "$out/err")"

[[ $faults -eq 0 ]] && echo "with-postgres.sh: all checks passed"
exit $((faults > 0))
