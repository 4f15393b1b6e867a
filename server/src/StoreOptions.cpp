/*
 * Binds the PostgreSQL flags to their targets, then carries the parsed timeouts over. The pool
 * size lands directly in StoreChoice, while the four timeouts stay in DatabaseTimes as fractional
 * seconds until applyDatabaseTimes converts them. That call must come after the parse and before
 * openStore, or StoreChoice keeps its own defaults.
 */
#include "StoreOptions.h"

#include <cmath>

namespace corvanta::scores {
namespace {

std::chrono::milliseconds milliseconds(double seconds) {
    // Rounds to the nearest millisecond: 1.2346 s gives 1235 ms, and the smallest positive bound,
    // 0.001, gives 1 ms, not 0, which would switch the statement limit off.
    return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

}  // namespace

void addDatabaseOptions(CLI::App& cli, StoreChoice& choice, DatabaseTimes& times) {
    cli.add_option("--db-pool", choice.connections, "PostgreSQL connections at most, for all requests together")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    // The pool rounds this up to whole seconds, with a floor of 2: 0.5 becomes 2 and 2.1 becomes
    // 3.
    cli.add_option("--db-connect-timeout", times.connect, "Seconds to wait for a new PostgreSQL connection (at least 2)")
        ->check(CLI::Range(0.001, 3600.0))
        ->capture_default_str();
    cli.add_option("--db-statement-timeout", times.statement,
                   "Seconds a PostgreSQL statement may take (the server's statement_timeout; a call is cut a second later)")
        ->check(CLI::Range(0.001, 3600.0))
        ->capture_default_str();
    cli.add_option("--db-wait-timeout", times.wait, "Seconds a request waits for a free PostgreSQL connection (then 503)")
        ->check(CLI::Range(0.001, 3600.0))
        ->capture_default_str();
    cli.add_option("--db-start-retry", times.startRetry,
                   "Seconds to keep trying to reach PostgreSQL at start (then exit 1); 0 tries once")
        ->check(CLI::Range(0.0, 86400.0))
        ->capture_default_str();
}

void applyDatabaseTimes(const DatabaseTimes& times, StoreChoice& choice) {
    choice.connectTimeout = milliseconds(times.connect);
    choice.statementTimeout = milliseconds(times.statement);
    choice.waitTimeout = milliseconds(times.wait);
    // Replaces StoreChoice's default of 0, a single try: with the flag left out, 30 s arrives here
    // as 30000 ms.
    choice.startRetry = milliseconds(times.startRetry);
}

}  // namespace corvanta::scores
