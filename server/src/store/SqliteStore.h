#pragma once
// The score service's default storage: one SQLite file, scores.sqlite, in a folder.
#include <memory>
#include <string>

#include "store/ScoreStore.h"

namespace corvanta::scores {

// Opens (creating the folder and the file) `folder`/scores.sqlite and migrates its schema.
// Writes go through one writer thread that commits the queued ones together; reads use a
// connection per concurrent caller. Throws StoreError when the file cannot be opened or
// migrated.
std::unique_ptr<ScoreStore> openSqliteStore(const std::string& folder);

// Copies `folder`/scores.sqlite to `destination` with SQLite's online backup: one
// consistent snapshot, taken while the service goes on writing (in WAL mode a reader holds
// no writer up). The copy is a whole store: put it in a folder as scores.sqlite to serve
// it. Throws StoreError when there is no store or `destination` exists already.
void backupSqliteStore(const std::string& folder, const std::string& destination);

// Makes `folder`/scores.sqlite with the tables of schema `version` and none newer: an
// older database, for the tests of an upgrade. Throws StoreError.
void makeSqliteSchema(const std::string& folder, int version);

}  // namespace corvanta::scores
