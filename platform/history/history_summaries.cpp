// The practice summaries of a history file.
#include "platform/history/history_summaries.h"

#include <sqlite3.h>

#include "platform/history/private/sqlite_calls.h"

namespace hv::pc {

namespace {

// Keeps a student's practice state for one activity in two SQLite tables: a head row in
// `practice_summaries` and its skill rows in `practice_skills`. WritePracticeSummary makes the
// tables if need be and replaces head and skills in one transaction; ReadPracticeSummary reads
// both under one savepoint, so that it sees another writer's change whole or not at all. Both bind
// the student file and the activity through BindKey, and the NOCASE key makes "ANN" and "ann" one
// student. The column lists and the numbered binds and reads go by position, so they have to
// change together.
constexpr const char* kTables =
    "CREATE TABLE IF NOT EXISTS practice_summaries ("
    " student_file TEXT NOT NULL COLLATE NOCASE,"
    " activity INTEGER NOT NULL,"
    " rules INTEGER NOT NULL,"
    " through_id INTEGER NOT NULL,"
    " answers INTEGER NOT NULL,"
    " level INTEGER NOT NULL,"
    " launch_answers INTEGER NOT NULL,"
    " launch_problem INTEGER NOT NULL,"
    " launch_practice INTEGER NOT NULL,"
    " launch_level INTEGER NOT NULL,"
    " launch_rights INTEGER NOT NULL,"
    " PRIMARY KEY (student_file, activity)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS practice_skills ("
    " student_file TEXT NOT NULL COLLATE NOCASE,"
    " activity INTEGER NOT NULL,"
    " skill TEXT NOT NULL,"
    " box INTEGER NOT NULL,"
    " due_day INTEGER NOT NULL,"
    " answers INTEGER NOT NULL,"
    " rights INTEGER NOT NULL,"
    " last_day INTEGER NOT NULL,"
    " PRIMARY KEY (student_file, activity, skill)) WITHOUT ROWID;";

using sqlite::Exec;
using sqlite::Prepare;
using sqlite::Statement;

// Statements that use this must have the student file as ?1 and the activity as ?2.
// SQLITE_TRANSIENT makes SQLite take its own copy of the text during the call.
void BindKey(sqlite3_stmt* st, const std::string& recorded, int activity) {
  sqlite3_bind_text(st, 1, recorded.data(), static_cast<int>(recorded.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 2, activity);
}

// True only when the lookup ran and found no row. An error gives false, so that the reader goes on
// and meets the error in a statement whose result code it returns. One table's name is enough, as
// both are made in one transaction.
bool NoTables(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(
      db, "SELECT 1 FROM sqlite_master WHERE name = 'practice_summaries'", -1, &st, nullptr);
  const bool none = rc == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  return none;
}

}  // namespace

int ReadPracticeSummary(sqlite3* db, const std::string& recorded, int activity,
                        PracticeSummaryRecord& out, bool& found) {
  found = false;
  out = PracticeSummaryRecord();
  if (NoTables(db)) return SQLITE_OK;
  // A savepoint, unlike BEGIN, also works when the caller already has a transaction open. It holds
  // the two SELECTs to one state of the file; otherwise the head of one summary could come with
  // the skills of the next.
  int rc = Exec(db, "SAVEPOINT summary_read");
  if (rc != SQLITE_OK) return rc;
  auto end = [db](int result) {
    Exec(db, "RELEASE summary_read");
    return result;
  };
  Statement head = Prepare(db,
                           "SELECT rules, through_id, answers, level, launch_answers,"
                           " launch_problem, launch_practice, launch_level, launch_rights"
                           " FROM practice_summaries WHERE student_file = ?1 AND activity = ?2",
                           rc);
  if (!head) return end(rc);
  BindKey(head.get(), recorded, activity);
  rc = sqlite3_step(head.get());
  // No head row is an ordinary outcome, not an error: `found` stays false and the result is
  // SQLITE_OK.
  if (rc == SQLITE_DONE) return end(SQLITE_OK);
  if (rc != SQLITE_ROW) return end(rc);
  sqlite3_stmt* h = head.get();
  out.rules = sqlite3_column_int(h, 0);
  out.through = sqlite3_column_int64(h, 1);
  out.answers = sqlite3_column_int64(h, 2);
  out.level = sqlite3_column_int(h, 3);
  out.launchAnswers = sqlite3_column_int(h, 4);
  out.launchProblem = sqlite3_column_int(h, 5);
  out.launchPractice = sqlite3_column_int(h, 6) != 0;
  out.launchLevel = sqlite3_column_int(h, 7);
  out.launchRights = sqlite3_column_int(h, 8);
  Statement skills = Prepare(db,
                             "SELECT skill, box, due_day, answers, rights, last_day"
                             " FROM practice_skills WHERE student_file = ?1 AND activity = ?2"
                             " ORDER BY skill",
                             rc);
  if (!skills) return end(rc);
  BindKey(skills.get(), recorded, activity);
  sqlite3_stmt* s = skills.get();
  // The loop ends on SQLITE_DONE or on an error, and `rc` still tells which when it is over.
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    SkillStandingRecord k;
    k.skill = sqlite::ColumnText(s, 0);
    k.box = sqlite3_column_int(s, 1);
    k.dueDay = sqlite3_column_int64(s, 2);
    k.answers = sqlite3_column_int(s, 3);
    k.rights = sqlite3_column_int(s, 4);
    k.lastDay = sqlite3_column_int64(s, 5);
    out.skills.push_back(std::move(k));
  }
  if (rc != SQLITE_DONE) {
    // Some skills may have been read before the error; a summary with part of its skills must not
    // be left in `out`.
    out = PracticeSummaryRecord();
    return end(rc);
  }
  // Set last, so that `found` is true only with the head and its skills read to the end.
  found = true;
  return end(SQLITE_OK);
}

int WritePracticeSummary(sqlite3* db, const std::string& recorded, int activity,
                         const PracticeSummaryRecord& summary) {
  // IMMEDIATE takes the write lock at once, so no other writer can come between the check of the
  // kept summary and its replacement.
  int rc = Exec(db, "BEGIN IMMEDIATE");
  // No ROLLBACK here: BEGIN also fails when a transaction is already open, and that one is the
  // caller's to end.
  if (rc != SQLITE_OK) return rc;
  auto fail = [db](int result) {
    Exec(db, "ROLLBACK");
    return result;
  };
  if ((rc = Exec(db, kTables)) != SQLITE_OK) return fail(rc);
  {
    // Looks for a kept summary that makes this one needless. With rules 3 and through 120 kept, a
    // new one with rules 3 and through 120 is dropped, one with through 121 is written, and one
    // with rules 4 is written whatever its reach.
    Statement kept = Prepare(db,
                             "SELECT 1 FROM practice_summaries WHERE student_file = ?1 AND"
                             " activity = ?2 AND rules = ?3 AND through_id >= ?4",
                             rc);
    if (!kept) return fail(rc);
    BindKey(kept.get(), recorded, activity);
    sqlite3_bind_int(kept.get(), 3, summary.rules);
    sqlite3_bind_int64(kept.get(), 4, summary.through);
    rc = sqlite3_step(kept.get());
    if (rc == SQLITE_ROW) return fail(SQLITE_OK);  // one as new is there already
    if (rc != SQLITE_DONE) return fail(rc);
  }
  Statement head = Prepare(db,
                           "INSERT OR REPLACE INTO practice_summaries (student_file, activity,"
                           " rules, through_id, answers, level, launch_answers, launch_problem,"
                           " launch_practice, launch_level, launch_rights)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                           rc);
  if (!head) return fail(rc);
  sqlite3_stmt* h = head.get();
  BindKey(h, recorded, activity);
  sqlite3_bind_int(h, 3, summary.rules);
  sqlite3_bind_int64(h, 4, summary.through);
  sqlite3_bind_int64(h, 5, summary.answers);
  sqlite3_bind_int(h, 6, summary.level);
  sqlite3_bind_int(h, 7, summary.launchAnswers);
  sqlite3_bind_int(h, 8, summary.launchProblem);
  sqlite3_bind_int(h, 9, summary.launchPractice ? 1 : 0);
  sqlite3_bind_int(h, 10, summary.launchLevel);
  sqlite3_bind_int(h, 11, summary.launchRights);
  if ((rc = sqlite3_step(h)) != SQLITE_DONE) return fail(rc);
  // The old skill rows go first: a skill missing from the new summary would otherwise stay behind,
  // and one present in both would break the primary key.
  Statement drop =
      Prepare(db, "DELETE FROM practice_skills WHERE student_file = ?1 AND activity = ?2", rc);
  if (!drop) return fail(rc);
  BindKey(drop.get(), recorded, activity);
  if ((rc = sqlite3_step(drop.get())) != SQLITE_DONE) return fail(rc);
  // A plain INSERT, so a skill listed twice in `summary.skills` fails on the primary key and the
  // whole write is rolled back.
  Statement add = Prepare(db,
                          "INSERT INTO practice_skills (student_file, activity, skill, box,"
                          " due_day, answers, rights, last_day)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                          rc);
  if (!add) return fail(rc);
  for (const SkillStandingRecord& k : summary.skills) {
    sqlite3_stmt* a = add.get();
    // A statement that has been stepped takes new bindings only after a reset; on the first pass
    // this changes nothing.
    sqlite3_reset(a);
    BindKey(a, recorded, activity);
    sqlite3_bind_text(a, 3, k.skill.data(), static_cast<int>(k.skill.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(a, 4, k.box);
    sqlite3_bind_int64(a, 5, k.dueDay);
    sqlite3_bind_int(a, 6, k.answers);
    sqlite3_bind_int(a, 7, k.rights);
    sqlite3_bind_int64(a, 8, k.lastDay);
    if ((rc = sqlite3_step(a)) != SQLITE_DONE) return fail(rc);
  }
  rc = Exec(db, "COMMIT");
  // A COMMIT that fails, for instance because the file is busy, can leave the transaction open, so
  // it is rolled back too.
  return rc == SQLITE_OK ? rc : fail(rc);
}

}  // namespace hv::pc
