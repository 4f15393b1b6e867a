#pragma once
// Fills a score database with players who already have a best on every time-attack board,
// so that a load run meets boards of that size instead of empty ones.
#include <string>

namespace loadrun {

// Opens the store (which makes or migrates its tables), then adds `players` players, each
// with a best on all four boards: the puzzle's optimum plus 0 to 60 moves, spread evenly.
// `database` empty: the SQLite file in `dataDir`. Throws on failure.
void prefill(const std::string& database, const std::string& dataDir, long long players);

}  // namespace loadrun
