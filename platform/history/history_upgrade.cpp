// The upgrade of a version-1 history file to version 2.
#include "platform/history/history_upgrade.h"

#include <sqlite3.h>

#include <utility>
#include <vector>

#include "platform/history/private/sqlite_calls.h"

namespace hv::pc {

using sqlite::Exec;
using sqlite::Prepare;
using sqlite::Statement;

// differs: history-skill-column
int UpgradeHistoryV1ToV2(sqlite3* db, SkillReader reader) {
  // SQLite adds a NOT NULL column only with a default that is not null. That default also gives
  // the old rows the skill 'unknown' at once, so the steps below have only the known skills to
  // fill in.
  int rc = Exec(db, std::string("ALTER TABLE answers ADD COLUMN ") + HISTORY_SKILL_COLUMN);
  if (rc != SQLITE_OK || reader == nullptr) return rc;
  // Each different item once: histories repeat their items many times over.
  std::vector<std::pair<int, std::string>> items;
  {
    Statement st = Prepare(db, "SELECT DISTINCT activity, item FROM answers", rc);
    if (!st) return rc;
    // The items are gathered in memory first, so that this SELECT is finished before `reader` is
    // called and anything more is written.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st.get(), 1);
      items.emplace_back(sqlite3_column_int(st.get(), 0),
                         text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc != SQLITE_DONE) return rc;
  }
  // The skills into a map of their own, then one pass over the answers.
  rc = Exec(db,
            "CREATE TEMP TABLE skill_of_item (activity INTEGER, item TEXT, skill TEXT,"
            " PRIMARY KEY (activity, item))");
  if (rc != SQLITE_OK) return rc;
  {
    Statement insert = Prepare(db, "INSERT INTO temp.skill_of_item VALUES (?1, ?2, ?3)", rc);
    if (!insert) return rc;
    for (const auto& [activity, item] : items) {
      const std::string skill = reader(activity, item);
      // An item left out of the map has no match in the final UPDATE, and its answers keep the
      // column's default.
      if (skill.empty() || skill == "unknown") continue;
      sqlite3_reset(insert.get());
      sqlite3_bind_int(insert.get(), 1, activity);
      sqlite3_bind_text(insert.get(), 2, item.data(), static_cast<int>(item.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_text(insert.get(), 3, skill.data(), static_cast<int>(skill.size()),
                        SQLITE_TRANSIENT);
      if ((rc = sqlite3_step(insert.get())) != SQLITE_DONE) return rc;
    }
  }
  // The join sets the skills in one statement: 3000 answers to 40 different items cost 40 calls of
  // `reader` and one UPDATE. The map is dropped at the end, as a temporary table would otherwise
  // last as long as the connection.
  return Exec(db,
              "UPDATE answers SET skill = m.skill FROM temp.skill_of_item AS m"
              " WHERE answers.activity = m.activity AND answers.item = m.item;"
              "DROP TABLE temp.skill_of_item");
}

}  // namespace hv::pc
