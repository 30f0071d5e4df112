// The schema step for the answers of an assignment.
#include "platform/history/history_assignments.h"

#include <sqlite3.h>

#include <vector>

#include "platform/history/private/sqlite_calls.h"

namespace hv::pc {

namespace {

// Searched for letter by letter in the CREATE TABLE text SQLite stored, so another spacing or case
// counts as no check at all.
constexpr const char* kNarrowCheck = "CHECK (mode IN ('fixed', 'practice'))";
constexpr const char* kWideCheck = "CHECK (mode IN ('fixed', 'practice', 'test'))";

using sqlite::Exec;

// Every text the query's rows give in their first column.
int Texts(sqlite3* db, const char* sql, std::vector<std::string>& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    // A NULL becomes an empty string, which keeps one entry for each row.
    out.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(st);
  // The result is that of the last step; rows read before an error stay in `out`.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Makes an SQL identifier, doubling inner quotes: a"b becomes "a""b".
std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace

// differs: assignment-records
int AddAssignmentColumns(sqlite3* db) {
  std::vector<std::string> tables;
  int rc =
      Texts(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'answers'", tables);
  if (rc != SQLITE_OK) return rc;
  if (tables.size() != 1) return SQLITE_CORRUPT;
  // The rebuild edits this stored statement rather than writing a new one, so the table's other
  // columns and constraints carry over. From here on the first failing call returns its code, and
  // undoing the steps already done is left to the caller's transaction.
  std::string sql = tables[0];
  const size_t check = sql.find(kNarrowCheck);
  const size_t open = sql.find('(');
  const size_t close = sql.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return SQLITE_ERROR;
  if (check == std::string::npos) {
    // No check on the mode to widen (a table made by hand): the columns are added in place.
    return Exec(db,
                "ALTER TABLE answers ADD COLUMN assignment TEXT;"
                "ALTER TABLE answers ADD COLUMN part INTEGER;"
                "ALTER TABLE answers ADD COLUMN attempt INTEGER;"
                "ALTER TABLE answers ADD COLUMN part_problems INTEGER;"
                "ALTER TABLE answers ADD COLUMN pass_mark INTEGER");
  }
  sql.replace(check, std::char_traits<char>::length(kNarrowCheck), kWideCheck);
  // The wider check made the text 8 characters longer, so `close` no longer points at the last
  // parenthesis and it is looked up again.
  const size_t end = sql.rfind(')');
  sql.insert(end,
             ", assignment TEXT, part INTEGER, attempt INTEGER, part_problems INTEGER,"
             " pass_mark INTEGER");
  // Replaces everything before the first parenthesis, the old table name included; anything after
  // the closing one is kept.
  sql = "CREATE TABLE answers_new " + sql.substr(sql.find('('));

  // Both lists must be read before the DROP, which removes the table's indexes from sqlite_master
  // too. Indexes without SQL text are those SQLite makes itself for constraints; they come back
  // with the new table.
  std::vector<std::string> columns, indexes;
  if ((rc = Texts(db, "SELECT name FROM pragma_table_info('answers') ORDER BY cid", columns)) !=
          SQLITE_OK ||
      (rc = Texts(db,
                  "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'answers'"
                  " AND sql IS NOT NULL",
                  indexes)) != SQLITE_OK) {
    return rc;
  }
  std::string list;
  // Only the old table's columns are named, so the five new ones are NULL in the copied rows.
  for (const std::string& column : columns) list += (list.empty() ? "" : ", ") + Quoted(column);
  if ((rc = Exec(db, sql)) != SQLITE_OK) return rc;
  if ((rc = Exec(db, "INSERT INTO answers_new (" + list + ") SELECT " + list +
                         " FROM answers ORDER BY id")) != SQLITE_OK) {
    return rc;
  }
  if ((rc = Exec(db, "DROP TABLE answers")) != SQLITE_OK) return rc;
  // The name is free only after the DROP, and the saved index statements refer to `answers`, so
  // they must run after this.
  if ((rc = Exec(db, "ALTER TABLE answers_new RENAME TO answers")) != SQLITE_OK) return rc;
  for (const std::string& index : indexes) {
    if ((rc = Exec(db, index)) != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

// `attempt` stands for all five, as the step adds them together. A query that fails also gives
// false.
bool HasAssignmentColumns(sqlite3* db) {
  std::vector<std::string> found;
  return Texts(db, "SELECT name FROM pragma_table_info('answers') WHERE name = 'attempt'", found) ==
             SQLITE_OK &&
         !found.empty();
}

// The NULLs hold the five positions, so ReadAssignment can use the same column numbers for either
// kind of file.
const char* AssignmentSelectColumns(bool present) {
  return present ? ", assignment, part, attempt, part_problems, pass_mark"
                 : ", NULL, NULL, NULL, NULL, NULL";
}

const char* ModeText(const AnswerRecord& record) {
  // Tested first: a record with both flags set is written as a test.
  if (record.test) return "test";
  return record.practice ? "practice" : "fixed";
}

void BindAssignment(sqlite3_stmt* st, int first, const AnswerRecord& record) {
  // An empty title alone marks an answer outside an assignment; its part, attempt and other
  // numbers are then not stored, whatever they hold.
  if (record.assignment.empty()) {
    for (int k = 0; k < ASSIGNMENT_COLUMN_COUNT; ++k) sqlite3_bind_null(st, first + k);
    return;
  }
  // SQLITE_TRANSIENT makes SQLite copy the title, so the record need not outlive this call.
  sqlite3_bind_text(st, first, record.assignment.data(), static_cast<int>(record.assignment.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_int(st, first + 1, record.part);
  sqlite3_bind_int(st, first + 2, record.attempt);
  sqlite3_bind_int(st, first + 3, record.partProblems);
  if (record.test) {
    sqlite3_bind_int(st, first + 4, record.passMark);
  } else {
    sqlite3_bind_null(st, first + 4);
  }
}

// NULL numbers come back as 0 and a NULL title as empty, so a pass mark of 0 may also mean that
// none was stored.
void ReadAssignment(sqlite3_stmt* st, int first, AnswerRecord& record) {
  const unsigned char* title = sqlite3_column_text(st, first);
  record.assignment = title != nullptr ? reinterpret_cast<const char*>(title) : "";
  record.part = sqlite3_column_int(st, first + 1);
  record.attempt = sqlite3_column_int(st, first + 2);
  record.partProblems = sqlite3_column_int(st, first + 3);
  record.passMark = sqlite3_column_int(st, first + 4);
}

}  // namespace hv::pc
