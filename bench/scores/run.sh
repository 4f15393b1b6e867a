#!/usr/bin/env bash
# The score service's load figures: the load run with SQLite and with a throwaway
# PostgreSQL, each once straight and once with a SIGKILL of the service half way, each
# store alone without HTTP, and pgbench's simple-update rate on the same cluster for the
# same clients and time.
#   bench/scores/run.sh [BUILD_DIR]      (default: build)
# LOAD_SECONDS (default 60) and LOAD_CLIENTS (default 32) set the length and the clients;
# PREFILL_PLAYERS (default 0) players with a best on every board are in the database
# before each load run starts.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${LOAD_SECONDS:-60}
clients=${LOAD_CLIENTS:-32}
prefill=${PREFILL_PLAYERS:-0}
half=$((seconds / 2))
service="$build/server/corvanta-scores"
load="$build/bench/scores/scores_load_run"
store="$build/bench/scores/scores_store_load"
for program in "$service" "$load" "$store"; do
    [[ -x "$program" ]] || { echo "run.sh: build $program first (cmake --build $build)" >&2; exit 1; }
done

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "load: $clients clients for $seconds s, $prefill players on every board before"
echo
echo "== SQLite"
"$load" --service "$service" --clients "$clients" --seconds "$seconds" --prefill "$prefill"
echo
echo "== SQLite, SIGKILL after $half s"
"$load" --service "$service" --clients "$clients" --seconds "$seconds" --prefill "$prefill" --kill-after "$half"
echo
echo "== SQLite store alone (no HTTP)"
"$store" --threads "$clients" --seconds "$seconds"

export service load store clients seconds half prefill
CORVANTA_POSTGRES_OPTIONS="-c max_connections=300" "$root/tests/server/postgres/with-postgres.sh" bash -c '
set -euo pipefail
echo
echo "== PostgreSQL"
"$load" --service "$service" --clients "$clients" --seconds "$seconds" --prefill "$prefill" --database "$CORVANTA_TEST_POSTGRES_URL"
# Each run starts on an empty database.
fresh() { psql -X -q -c "DROP SCHEMA public CASCADE" -c "CREATE SCHEMA public" >/dev/null; }
echo
echo "== PostgreSQL, SIGKILL after $half s"
fresh
"$load" --service "$service" --clients "$clients" --seconds "$seconds" --prefill "$prefill" --database "$CORVANTA_TEST_POSTGRES_URL" \
    --kill-after "$half"
echo
echo "== PostgreSQL store alone (no HTTP)"
fresh
"$store" --threads "$clients" --seconds "$seconds" --database "$CORVANTA_TEST_POSTGRES_URL"
echo
echo "== pgbench -N (simple update), same cluster"
fresh
pgbench -i -q -s 10 >/dev/null 2>&1
pgbench -N -M prepared -n -c "$clients" -j 4 -T "$seconds" 2>&1 | grep -E "^(number of clients|number of transactions|latency|tps)"
'
