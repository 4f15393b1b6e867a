#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL cluster:
#   with-postgres.sh CMD [ARG...]
# The cluster lives in a temporary folder, runs as an unprivileged user (as `nobody` when
# started by root, otherwise as the caller), accepts scram-sha-256 logins with a generated
# password on 127.0.0.1 only, at a free port, with its socket in the folder. CMD runs with
#   CORVANTA_TEST_POSTGRES_URL=postgresql://USER@127.0.0.1:PORT/DATABASE
# and the password in PGPASSWORD (with PGHOST, PGPORT, PGUSER, PGDATABASE for the
# PostgreSQL tools), and with
#   CORVANTA_TEST_POSTGRES_CTL=PATH: `PATH stop|start|restart|freeze|thaw` stops, starts
#   or restarts the cluster (with its settings), or stops all its processes with SIGSTOP
#   and lets them go on (SIGCONT), for tests of a database that goes away.
# The cluster is stopped and the folder removed on every exit. Exits with CMD's status, or 1
# when the cluster cannot be made or started.
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 CMD [ARG...]" >&2
    exit 2
fi

PG_BIN=${CORVANTA_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
# Extra server settings, e.g. "-c max_connections=300" for a load run.
PG_OPTIONS=${CORVANTA_POSTGRES_OPTIONS:-}
DB_USER=corvanta
DB_NAME=corvanta_test

fail() {
    echo "with-postgres: $*" >&2
    exit 1
}

for tool in initdb pg_ctl postgres psql; do
    [[ -x "$PG_BIN/$tool" ]] || fail "cannot find $PG_BIN/$tool (Debian's postgresql-15)"
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/corvanta-pg.XXXXXX")
data="$dir/data"
log="$dir/server.log"
started=0

# The cluster runs as this user; root may not run PostgreSQL.
if [[ $(id -u) -eq 0 ]]; then
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    chown nobody:nogroup "$dir"
else
    run_as=()
fi

cleanup() {
    local status=$?
    if [[ $started -eq 1 ]]; then
        "$dir/pgctl" thaw >/dev/null 2>&1 || true
        "${run_as[@]}" "$PG_BIN/pg_ctl" -D "$data" -m fast -w -t 30 stop >/dev/null 2>&1 ||
            "${run_as[@]}" "$PG_BIN/pg_ctl" -D "$data" -m immediate -w -t 10 stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

password=$(od -An -tx1 -N18 /dev/urandom | tr -d ' \n')
printf '%s\n' "$password" >"$dir/pwfile"
chmod 600 "$dir/pwfile"
[[ ${#run_as[@]} -eq 0 ]] || chown nobody:nogroup "$dir/pwfile"

"${run_as[@]}" "$PG_BIN/initdb" -D "$data" -U "$DB_USER" --pwfile="$dir/pwfile" \
    --auth=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; fail "initdb failed"; }
rm -f "$dir/pwfile"

port_free() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A port that nothing listens on; another program may take it before the server does, so
# a failed start tries again on another port a few times.
for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    port_free "$port" || continue
    # shellcheck disable=SC2086
    if "${run_as[@]}" "$PG_BIN/pg_ctl" -D "$data" -l "$log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir $PG_OPTIONS" \
        start >/dev/null 2>&1; then
        started=1
        break
    fi
done
if [[ $started -ne 1 ]]; then
    [[ -f "$log" ]] && tail -n 30 "$log" >&2
    fail "PostgreSQL did not start"
fi

# The cluster's controls for the command (see the top).
{
    echo '#!/usr/bin/env bash'
    echo 'set -euo pipefail'
    printf 'run_as=(%s)\n' "${run_as[*]:-}"
    printf 'ctl=(%q -D %q)\n' "$PG_BIN/pg_ctl" "$data"
    printf 'options=%q\n' "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir $PG_OPTIONS"
    printf 'log=%q\n' "$log"
    printf 'pidfile=%q\n' "$data/postmaster.pid"
    cat <<'CTL'
# The postmaster and every process it started.
processes() {
    local main
    main=$(head -n 1 "$pidfile")
    echo "$main"
    pgrep -P "$main" || true
}
case "${1:-}" in
stop) "${run_as[@]}" "${ctl[@]}" -m fast -w -t 30 stop >/dev/null ;;
start) "${run_as[@]}" "${ctl[@]}" -l "$log" -w -t 30 -o "$options" start >/dev/null ;;
restart) "${run_as[@]}" "${ctl[@]}" -l "$log" -m fast -w -t 30 -o "$options" restart >/dev/null ;;
freeze) processes | xargs -r kill -STOP ;;
thaw) processes | xargs -r kill -CONT ;;
*) echo "usage: $0 stop|start|restart|freeze|thaw" >&2; exit 2 ;;
esac
CTL
} >"$dir/pgctl"
chmod 755 "$dir/pgctl"
export CORVANTA_TEST_POSTGRES_CTL="$dir/pgctl"

export PGHOST=127.0.0.1 PGPORT=$port PGUSER=$DB_USER PGPASSWORD=$password PGDATABASE=$DB_NAME
"$PG_BIN/psql" -X -q -d postgres -c "CREATE DATABASE $DB_NAME" >/dev/null ||
    fail "cannot create the database $DB_NAME"
# The password stays out of the URL, as the service wants it (libpq reads PGPASSWORD).
export CORVANTA_TEST_POSTGRES_URL="postgresql://$DB_USER@127.0.0.1:$port/$DB_NAME"

set +e
"$@"
status=$?
set -e
exit "$status"
