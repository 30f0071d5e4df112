// The upgrade of a version-1 history file to version 2.
#include "platform/history/history_upgrade.h"

#include <sqlite3.h>

#include <memory>
#include <utility>
#include <vector>

namespace hv::pc {

namespace {

struct StatementFinalizer {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement Prepare(sqlite3* db, const char* sql, std::string& error) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return nullptr;
  }
  return Statement(st);
}

bool Exec(sqlite3* db, const std::string& sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

}  // namespace

bool UpgradeHistoryV1ToV2(sqlite3* db, SkillReader reader, std::string& error) {
  if (!Exec(db, std::string("ALTER TABLE answers ADD COLUMN ") + HISTORY_SKILL_COLUMN, error)) {
    return false;
  }
  if (reader != nullptr) {
    // Each different item once: histories repeat their items many times over.
    std::vector<std::pair<int, std::string>> items;
    {
      Statement st = Prepare(db, "SELECT DISTINCT activity, item FROM answers", error);
      if (!st) return false;
      int rc = SQLITE_ROW;
      while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st.get(), 1);
        items.emplace_back(sqlite3_column_int(st.get(), 0),
                           text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
      if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
      }
    }
    // The skills into a map of their own, then one pass over the answers.
    if (!Exec(db,
              "CREATE TEMP TABLE skill_of_item (activity INTEGER, item TEXT, skill TEXT,"
              " PRIMARY KEY (activity, item))",
              error)) {
      return false;
    }
    Statement insert = Prepare(db, "INSERT INTO temp.skill_of_item VALUES (?1, ?2, ?3)", error);
    if (!insert) return false;
    for (const auto& [activity, item] : items) {
      const std::string skill = reader(activity, item);
      if (skill.empty() || skill == "unknown") continue;
      sqlite3_reset(insert.get());
      sqlite3_bind_int(insert.get(), 1, activity);
      sqlite3_bind_text(insert.get(), 2, item.data(), static_cast<int>(item.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_text(insert.get(), 3, skill.data(), static_cast<int>(skill.size()),
                        SQLITE_TRANSIENT);
      if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
      }
    }
    insert.reset();
    if (!Exec(db,
              "UPDATE answers SET skill = m.skill FROM temp.skill_of_item AS m"
              " WHERE answers.activity = m.activity AND answers.item = m.item;"
              "DROP TABLE temp.skill_of_item",
              error)) {
      return false;
    }
  }
  return Exec(db, "PRAGMA user_version=2", error);
}

}  // namespace hv::pc
