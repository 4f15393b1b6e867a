#pragma once
// One SQLite connection with its prepared statements cached, and a statement in use that
// resets itself. Every failure throws StoreError.
#include <sqlite3.h>

#include <optional>
#include <string>
#include <unordered_map>

#include "store/ScoreStore.h"

namespace corvanta::scores::sqlite_store {

class Connection;

// A cached statement bound for one use; reset and unbound when it goes out of scope.
class Query {
public:
    Query(Connection& connection, sqlite3_stmt* stmt) : connection_(connection), stmt_(stmt) {}
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, long long value);
    Query& bind(int index, const std::string& value);
    Query& bind(int index, const std::optional<std::string>& value);

    bool step();  // true while there is a row
    void run();   // steps to the end
    long long integer(int column) const;
    std::optional<std::string> text(int column) const;

private:
    void check(int rc, int expected);
    Connection& connection_;
    sqlite3_stmt* stmt_;
};

class Connection {
public:
    // Opens (creating) the file with WAL, synchronous=NORMAL and a busy timeout.
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A statement for `sql`, prepared once per connection.
    Query query(const char* sql);
    void exec(const char* sql);  // statements without parameters or rows
    long long lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
    long long changes() const { return sqlite3_changes64(db_); }  // rows the last statement changed
    // Whether SQLite opened the file read-only (it does so, silently, when it may not write).
    bool readOnly() const;
    [[noreturn]] void fail(const std::string& what) const;

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> cache_;
};

}  // namespace corvanta::scores::sqlite_store
