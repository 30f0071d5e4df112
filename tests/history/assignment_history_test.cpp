// The answers of an assignment in the history file: their title, part, attempt and mode `test`
// written and read back, and the schema step that brings an older file to them in place,
// keeping every row with its id and the index, or leaving the file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_machine.h"
#include "platform/history/history_store.h"
#include "sqlite_file.h"

namespace hv {
namespace {

using pc::AnswerRecord;
using pc::SqliteHistory;

// A version-1 file as the program wrote it, with two answers, ids 5 and 9.
constexpr const char* kVersionOne =
    "CREATE TABLE answers ("
    " id INTEGER PRIMARY KEY,"
    " at TEXT NOT NULL,"
    " student TEXT NOT NULL,"
    " student_file TEXT NOT NULL,"
    " activity INTEGER NOT NULL CHECK (activity BETWEEN 1 AND 14),"
    " mode TEXT NOT NULL CHECK (mode IN ('fixed', 'practice')),"
    " level INTEGER CHECK (level IS NULL OR level BETWEEN 1 AND 4),"
    " problem INTEGER NOT NULL,"
    " item TEXT NOT NULL,"
    " question TEXT NOT NULL,"
    " expected TEXT NOT NULL,"
    " given TEXT NOT NULL,"
    " correct INTEGER NOT NULL CHECK (correct IN (0, 1)),"
    " replays INTEGER NOT NULL,"
    " answer_ms INTEGER NOT NULL);"
    "CREATE INDEX answers_by_student ON answers (student, activity, id);"
    "INSERT INTO answers VALUES (5, '2026-12-01T10:00:00.000Z', 'Ana', 'Ana.Dat', 7, 'fixed',"
    " NULL, 1, 'minor triad, root position, E4', '[[64,67,71]]', '{\"box\":2}', '{\"box\":2}', 1,"
    " 0, 900);"
    "INSERT INTO answers VALUES (9, '2026-12-02T10:00:00.000Z', 'Ana', 'Ana.Dat', 4, 'practice',"
    " 2, 3, 'major sixth up from F4', '[[65],[74]]', '{\"notes\":[74]}', '{\"notes\":[72]}', 0,"
    " 1, 2500);"
    "PRAGMA application_id=1213616980; PRAGMA user_version=1;";

std::string MakeVersionOne(const std::string& name) {
  const std::string path = test::MakeTempDir("hv_history_assignment_" + name) + "/Harmvst.sqlite";
  sqlite3* raw = nullptr;
  sqlite3_open(path.c_str(), &raw);
  test::SqliteHandle made(raw);
  EXPECT_EQ(sqlite3_exec(made.get(), kVersionOne, nullptr, nullptr, nullptr), SQLITE_OK);
  return path;
}

// Builds an answer of an assignment's test, with `practice` left at its default. `problem` has to
// be a single digit, because it is put after a fixed "0" in the seconds: 1 gives 10:00:01, while
// 10 would give three digits.
AnswerRecord TestAnswer(int problem, bool correct, int attempt) {
  AnswerRecord r;
  r.at = "2026-12-03T10:00:0" + std::to_string(problem) + ".000Z";
  r.student = "Ana";
  r.studentFile = "Ana.Dat";
  r.activity = 7;
  r.test = true;
  r.level = 2;
  r.problem = problem;
  r.item = "major triad, root position, C4";
  r.question = "[[60,64,67]]";
  r.expected = "{\"box\":1}";
  r.given = correct ? "{\"box\":1}" : "{\"box\":3}";
  r.correct = correct;
  r.assignment = "First year: intervals and triads";
  r.part = 4;
  r.attempt = attempt;
  r.partProblems = 20;
  r.passMark = 80;
  return r;
}

// The fifteen columns of version 1 are named one by one, so the same query can run before and
// after the upgrade and the rows compare equal although the table has gained five columns.
const char* kEveryColumn =
    "SELECT id, at, student, student_file, activity, mode, level, problem, item, question,"
    " expected, given, correct, replays, answer_ms FROM answers ORDER BY id";

// Rows are read before the store opens the file, then compared with what a separate connection
// sees afterwards, so the check does not rest on the store's own reading.
TEST(AssignmentHistory, AnOlderFileIsUpgradedInPlaceKeepingEveryRow) {
  const std::string path = MakeVersionOne("upgrade");
  std::vector<std::vector<std::string>> before;
  {
    auto db = test::OpenSqlite(path);
    before = test::QueryRows(db.get(), kEveryColumn);
  }
  // Without this, two empty results would compare equal below and prove nothing.
  ASSERT_EQ(before.size(), 2u);
  std::string error;
  // Opening the file is what upgrades it; no other call is needed before the new columns can be
  // read.
  auto store = SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(store) << error;

  auto db = test::OpenSqlite(path);
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA user_version"),
            std::to_string(pc::HISTORY_SCHEMA_VERSION));
  // The ids are part of the rows, so 5 and 9 have to survive with their gap and not be numbered
  // anew.
  EXPECT_EQ(test::QueryRows(db.get(), kEveryColumn), before);
  EXPECT_EQ(
      test::QueryRows(db.get(),
                      "SELECT assignment, part, attempt, part_problems, pass_mark FROM answers"),
      (std::vector<std::vector<std::string>>{{"NULL", "NULL", "NULL", "NULL", "NULL"},
                                             {"NULL", "NULL", "NULL", "NULL", "NULL"}}));
  // SQLite drops a table's indexes together with the table, so a step that rebuilds the table has
  // to create this one again.
  EXPECT_EQ(test::QueryText(db.get(), "SELECT name FROM sqlite_master WHERE type = 'index'"),
            "answers_by_student");
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA integrity_check"), "ok");
  // The old checks still hold; the mode may now be a test.
  auto rw = test::OpenSqlite(path, false);
  // The insert has to fail on the mode alone: activity 7, correct 1 and a level left NULL all pass
  // the version-1 checks, while 'exam' is not an allowed mode.
  EXPECT_NE(sqlite3_exec(rw.get(),
                         "INSERT INTO answers (at, student, student_file, activity, mode, problem,"
                         " item, question, expected, given, correct, replays, answer_ms) VALUES"
                         " ('x', 's', 'f', 7, 'exam', 1, 'i', 'q', 'e', 'g', 1, 0, 0)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  // The store writes and reads a test's answers.
  ASSERT_TRUE(store->Append(TestAnswer(1, true, 2), error)) << error;
  ASSERT_TRUE(store->Append(TestAnswer(2, false, 2), error)) << error;
  // SQLite gives a new row the largest id plus one, so after the kept 9 the two answers get 10 and
  // 11, and `id > 9` picks out just these.
  EXPECT_EQ(
      test::QueryRows(db.get(),
                      "SELECT id, mode, level, assignment, part, attempt, part_problems,"
                      " pass_mark, correct FROM answers WHERE id > 9 ORDER BY id"),
      (std::vector<std::vector<std::string>>{
          {"10", "test", "2", "First year: intervals and triads", "4", "2", "20", "80", "1"},
          {"11", "test", "2", "First year: intervals and triads", "4", "2", "20", "80", "0"}}));
  // Activity 0 asks for all activities: the old rows are of activities 7 and 4. They come back in
  // id order, so 0 and 1 are the old answers, 2 and 3 the new.
  const std::vector<AnswerRecord> back = store->Answers("Ana", 0);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_FALSE(back[0].test);
  // The NULL columns of an old row are read as an empty title and part 0, which is how an answer
  // outside an assignment looks in a record.
  EXPECT_TRUE(back[0].assignment.empty());
  EXPECT_EQ(back[0].part, 0);
  EXPECT_TRUE(back[1].practice);
  EXPECT_TRUE(back[2].test);
  // One mode column feeds two flags, so a test must not be read as practice as well.
  EXPECT_FALSE(back[2].practice);
  EXPECT_EQ(back[2].assignment, "First year: intervals and triads");
  EXPECT_EQ(back[2].part, 4);
  EXPECT_EQ(back[3].attempt, 2);
  EXPECT_EQ(back[3].partProblems, 20);
  EXPECT_EQ(back[3].passMark, 80);
}

// The report reads an older file it may not write as it is: its answers have no assignment.
TEST(AssignmentHistory, AnOlderFileReadOnlyGivesItsAnswersWithoutAssignments) {
  const std::string path = MakeVersionOne("read");
  std::string error;
  auto store = SqliteHistory::OpenForReading(path, error);
  ASSERT_TRUE(store) << error;
  // An empty student name with activity 0 sets no filter and gives both rows.
  const std::vector<AnswerRecord> back = store->Answers("", 0);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].item, "major sixth up from F4");
  EXPECT_TRUE(back[1].assignment.empty());
  auto db = test::OpenSqlite(path);
  // Still 1, so reading did not upgrade the file; the missing columns were made up for in the
  // records alone.
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA user_version"), "1");
}

// A step that cannot be made (here a table of the rebuild's name is in the way) leaves the file as
// it was and the run goes on without it.
TEST(AssignmentHistory, AFailedStepLeavesTheFileAsItWas) {
  const std::string path = test::MakeTempDir("hv_history_assignment_odd") + "/Harmvst.sqlite";
  {
    // The connection is kept to this block, so it is gone before the store tries its step on the
    // file.
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    test::SqliteHandle made(raw);
    ASSERT_EQ(sqlite3_exec(made.get(),
                           (std::string(kVersionOne) +
                            "CREATE TABLE answers_new (x INTEGER); PRAGMA user_version=1;")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  std::string error;
  // Failure is a null store with the reason in `error`, which has to name the file.
  EXPECT_FALSE(SqliteHistory::Open(path, true, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  auto db = test::OpenSqlite(path);
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA user_version"), "1");
  // Together with the version, the columns and the object count, this shows that nothing of the
  // step was left half done.
  EXPECT_EQ(test::QueryRows(db.get(), "SELECT id FROM answers ORDER BY id"),
            (std::vector<std::vector<std::string>>{{"5"}, {"9"}}));
  EXPECT_EQ(test::QueryRows(db.get(), "SELECT name FROM pragma_table_info('answers')").size(), 15u)
      << "no column added";
  // The table, its index and the answers_new put in the way. An INTEGER PRIMARY KEY adds no index
  // of its own, so a fourth entry would be a leftover of the step.
  EXPECT_EQ(test::QueryText(db.get(), "SELECT count(*) FROM sqlite_master"), "3");
}

}  // namespace
}  // namespace hv
