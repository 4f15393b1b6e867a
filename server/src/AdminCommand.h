#pragma once
// `corvanta-scores admin ...`: an operator's changes to the store, made while the service
// runs or not (both stores take them at once; no cache to refresh):
//   admin [--data DIR | --database URL] remove-results PLAYER   results and bests (ranks follow)
//   admin [--data DIR | --database URL] clear-name PLAYER       the name, shown as none again
//   admin [--data DIR | --database URL] revoke-token PLAYER     the token stops working
//   admin [--data DIR] backup FILE                              a copy of the SQLite store, online
// PLAYER is the number the boards show ("id").
#include <stdexcept>
#include <string>

#include "store/ScoreStore.h"

namespace corvanta::scores {

// The command line after "admin"; returns the exit status (0 done, 1 the store or the
// player failed, 2 bad usage). Prints one line of what was done, or why not.
int adminMain(int argc, char** argv, const std::string& defaultDataDir);

// A player that does not exist, or a command the store cannot take.
struct AdminError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The commands on an open store: each returns the line it prints; throws AdminError (or
// StoreError).
std::string removePlayerResults(ScoreStore& store, long long playerId);
std::string clearPlayerName(ScoreStore& store, long long playerId);
std::string revokePlayerToken(ScoreStore& store, long long playerId);

}  // namespace corvanta::scores
