/*
 * Wraps SQLite's C calls so that a failure becomes a StoreError with a detailed text for the log
 * and a short cause for clients. A Connection prepares each statement once and lends it out as a
 * Query, which is bound, stepped and read, then reset on destruction for the next use. Two live
 * queries from the same SQL pointer would share one statement and disturb each other.
 */
#include "store/SqliteConnection.h"

namespace corvanta::scores::sqlite_store {

Query::~Query() {
    // A SELECT left on a row would keep its read transaction open, and a reset alone keeps the old
    // bindings.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Query::check(int rc, int expected) {
    if (rc != expected) connection_.fail("binding a value");
}

Query& Query::bind(int index, long long value) {
    check(sqlite3_bind_int64(stmt_, index, value), SQLITE_OK);
    return *this;
}

Query& Query::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT has SQLite copy the bytes, so the caller's string may go before the
    // statement runs.
    check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT), SQLITE_OK);
    return *this;
}

Query& Query::bind(int index, const std::optional<std::string>& value) {
    if (!value) {
        check(sqlite3_bind_null(stmt_, index), SQLITE_OK);
        return *this;
    }
    return bind(index, *value);
}

bool Query::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    connection_.fail("running a statement");
}

void Query::run() {
    while (step()) {
    }
}

long long Query::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::optional<std::string> Query::text(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
    // The byte count is asked for after the text, so that it measures the UTF-8 form; an empty
    // string stays distinct from NULL.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

Connection::Connection(const std::string& path) {
    // NOMUTEX leaves out SQLite's own locking: one thread at a time may use a connection.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still leave a handle that needs closing.
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
    } catch (const StoreError& e) {
        // A file that is not a database: the destructor will not run, so close it here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + path + ": " + e.what());
    }
}

Connection::~Connection() {
    // sqlite3_close refuses while statements remain unfinalized.
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

Query Connection::query(const char* sql) {
    // The cache compares the pointer, not the text: pass literals, or strings that outlive the
    // connection unchanged.
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            fail("preparing a statement");
        it = cache_.emplace(sql, stmt).first;
    }
    return Query(*this, it->second);
}

void Connection::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StoreError(message, "the database failed");
    }
}

bool Connection::readOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

void Connection::fail(const std::string& what) const {
    const char* cause = "the database failed";
    // Reads the connection's latest error, so call it before any other SQLite call on this
    // connection.
    switch (sqlite3_errcode(db_)) {
    case SQLITE_FULL: cause = "the database's disk is full"; break;
    case SQLITE_READONLY: cause = "the database is read-only"; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: cause = "the database is busy"; break;
    case SQLITE_IOERR: cause = "the database cannot read or write its file"; break;
    default: break;
    }
    throw StoreError(what + ": " + sqlite3_errmsg(db_), cause);
}

}  // namespace corvanta::scores::sqlite_store
