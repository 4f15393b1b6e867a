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

// Makes `folder`/scores.sqlite with the tables of schema `version` and none newer: an
// older database, for the tests of an upgrade. Throws StoreError.
void makeSqliteSchema(const std::string& folder, int version);

}  // namespace corvanta::scores
