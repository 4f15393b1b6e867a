#pragma once
// Small helpers over SQLite's C interface, shared by the desktop settings store and the
// local services kit.
#include <sqlite3.h>

#include <string>

namespace sqlite {

// A prepared statement that finalises itself. False when the SQL could not be prepared.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A column of the current row as text ("" for NULL).
std::string columnText(sqlite3_stmt* stmt, int column);

}  // namespace sqlite
