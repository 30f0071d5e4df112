// A look into a history file with SQLite itself, as another program would see it.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace hv::test {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

inline SqliteHandle OpenSqlite(const std::string& path, bool readOnly = true) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                  nullptr);
  return SqliteHandle(db);
}

// Every row of a query, each column as text ("NULL" for a null).
inline std::vector<std::vector<std::string>> QueryRows(sqlite3* db, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const unsigned char* text = sqlite3_column_text(st, c);
      row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  return rows;
}

inline std::string QueryText(sqlite3* db, const std::string& sql) {
  const auto rows = QueryRows(db, sql);
  return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
}

}  // namespace hv::test
