/*
 * Runs one operator command against the score store and turns its outcome into a printed line and
 * an exit status. The command line is parsed first, and a database URL with a password in it is
 * refused before any store is opened. A backup then works from the data folder alone, while the
 * player commands open a store and go through functions that look the player up before they change
 * anything. Those functions report trouble by throwing, and adminMain maps the exceptions to
 * statuses.
 */
#include "AdminCommand.h"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "Tokens.h"
#include "store/DatabaseUrl.h"
#include "store/OpenStore.h"
#include "store/SqliteStore.h"

namespace corvanta::scores {
namespace {

// Turns an unknown number into an AdminError. The callers here drop the returned record and use
// the call only as a check before a change.
PlayerRecord existing(ScoreStore& store, long long playerId) {
    auto player = store.playerById(playerId);
    if (!player) throw AdminError("there is no player " + std::to_string(playerId));
    return *player;
}

}  // namespace

// Because the player is checked first, "removed 0 results" means a known player without results,
// not a mistyped number.
std::string removePlayerResults(ScoreStore& store, long long playerId) {
    existing(store, playerId);
    const long long removed = store.removeResults(playerId);
    return "removed " + std::to_string(removed) + " results and every best of player " + std::to_string(playerId);
}

std::string clearPlayerName(ScoreStore& store, long long playerId) {
    existing(store, playerId);
    store.setName(playerId, std::nullopt);
    return "cleared the name of player " + std::to_string(playerId);
}

// Works by overwriting the stored token hash. The result of the replacement is tested as well,
// since the player could disappear between the lookup and the update.
std::string revokePlayerToken(ScoreStore& store, long long playerId) {
    existing(store, playerId);
    // Not the hash of any token (those are 64 hex digits) and unique: nothing finds the
    // player by a token again. Their results stay; their game signs in as a new player.
    if (!store.replaceTokenHash(playerId, "revoked-" + sha256Hex(newToken())))
        throw AdminError("there is no player " + std::to_string(playerId));
    return "revoked the token of player " + std::to_string(playerId);
}

int adminMain(int argc, char** argv, const std::string& defaultDataDir) {
    CLI::App cli{"corvanta-scores admin: an operator's changes to the score store.", "corvanta-scores admin"};
    std::string dataDir = defaultDataDir;
    std::string database;
    cli.add_option("--data", dataDir, "Folder of the SQLite store (scores.sqlite)")->capture_default_str();
    cli.add_option("--database", database, "postgresql://user@host:port/database (the password from PGPASSWORD or a passfile)");
    cli.require_subcommand(1);
    // The three player commands write to this one variable, which works because exactly one
    // subcommand is accepted per call.
    long long playerId = 0;
    std::string backupFile;
    const auto playerCommand = [&](const char* name, const char* what) {
        CLI::App* c = cli.add_subcommand(name, what);
        c->add_option("player", playerId, "The player's number (the boards' id)")->required()->check(CLI::PositiveNumber);
        return c;
    };
    CLI::App* remove = playerCommand("remove-results", "Remove a player's results and bests");
    CLI::App* clear = playerCommand("clear-name", "Clear a player's name");
    CLI::App* revoke = playerCommand("revoke-token", "Make a player's token stop working");
    CLI::App* backup = cli.add_subcommand("backup", "Copy the SQLite store to FILE while it runs");
    backup->add_option("file", backupFile, "The copy (must not exist)")->required();
    try {
        // CLI11 skips argv[0] as the program name, so the subcommand and options are read from
        // argv[1] on.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error and gives 0 for a help request; every other code
        // becomes 2, the status for bad usage.
        const int status = cli.exit(e);
        return status == 0 ? 0 : 2;
    }
    if (urlCarriesPassword(database)) {
        std::cerr << "corvanta-scores admin: --database holds a password, which every user of this machine can read in"
                     " `ps`; give it in PGPASSWORD or a passfile (~/.pgpass, or PGPASSFILE) instead\n";
        return 2;
    }
    try {
        // Handled before openStore, since the copy needs only the folder and the target file. A
        // --database value is refused here and not ignored, or the operator would get a copy of a
        // different store than the one named.
        if (backup->parsed()) {
            if (!database.empty()) {
                std::cerr << "corvanta-scores admin: backup copies the SQLite store; back PostgreSQL up with pg_dump\n";
                return 2;
            }
            backupSqliteStore(dataDir, backupFile);
            std::cout << "copied the store in " << dataDir << " to " << backupFile << "\n";
            return 0;
        }
        StoreChoice choice;
        choice.database = database;
        choice.dataDir = dataDir;
        // One connection is enough: the command makes its store calls one after another on this
        // thread.
        choice.connections = 1;
        const std::unique_ptr<ScoreStore> store = openStore(choice);
        std::string done;
        // Exactly one of these three holds here, because backup has already returned and a
        // subcommand is required.
        if (remove->parsed()) done = removePlayerResults(*store, playerId);
        if (clear->parsed()) done = clearPlayerName(*store, playerId);
        if (revoke->parsed()) done = revokePlayerToken(*store, playerId);
        std::cout << done << "\n";
        return 0;
    } catch (const std::invalid_argument& e) {
        // This handler must stay ahead of the std::exception one, which would also match and
        // return 1 instead of 2. AdminError is a runtime_error, so an unknown player passes by to
        // the handler below and gives 1.
        std::cerr << "corvanta-scores admin: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "corvanta-scores admin: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace corvanta::scores
