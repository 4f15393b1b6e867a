#pragma once
// The command line's options for the PostgreSQL store: its pool and its timeouts.
#include <CLI/CLI.hpp>

#include "store/OpenStore.h"

namespace corvanta::scores {

// The timeouts as given, in seconds.
struct DatabaseTimes {
    double connect = 5;
    double statement = 5;
    double wait = 2;
    double startRetry = 30;
};

void addDatabaseOptions(CLI::App& cli, StoreChoice& choice, DatabaseTimes& times);
void applyDatabaseTimes(const DatabaseTimes& times, StoreChoice& choice);

}  // namespace corvanta::scores
