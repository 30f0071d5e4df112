// The SQLite calls every part of the history file makes alike: connections and statements that
// close themselves, a statement prepared, SQL run whole, a column's text. Internal to
// platform/history.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

namespace hv::pc::sqlite {

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Null, with `rc` SQLite's result code, when `sql` cannot be prepared.
inline Statement Prepare(sqlite3* db, const std::string& sql, int& rc) {
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    return nullptr;
  }
  return Statement(st);
}

inline Statement Prepare(sqlite3* db, const std::string& sql) {
  int rc = SQLITE_OK;
  return Prepare(db, sql, rc);
}

// Runs every statement of `sql`; SQLite's result code.
inline int Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// A column's text ("" for NULL).
inline std::string ColumnText(sqlite3_stmt* st, int column) {
  const unsigned char* text = sqlite3_column_text(st, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

}  // namespace hv::pc::sqlite
