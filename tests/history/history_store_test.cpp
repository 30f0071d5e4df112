// The history file against a real SQLite file in a temporary folder: its schema, one row per
// answer, WAL and the busy timeout, two writers, and the files it must refuse and leave alone.
#include "platform/history/history_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "headless_machine.h"
#include "sqlite_file.h"

namespace hv {
namespace {

using pc::AnswerRecord;
using pc::SqliteHistory;

// Writes sample answers through SqliteHistory and reads them back both through the store and
// through a separate SQLite connection, which sees only what has been committed. Where a file
// cannot be used, the same path is tried twice: SqliteHistory::Open must fail with a telling
// message, and AnswerHistory must then carry on in memory after a single line on stderr. Each test
// makes a temporary folder of its own, so no rows pass from one to another. The sample's flags
// choose between the fixed and practice forms and between a right and a wrong answer.
AnswerRecord SampleAnswer(int problem, bool correct, bool practice = false) {
  AnswerRecord r;
  r.at = "2000-01-01T00:00:0" + std::to_string(problem) + ".000Z";
  r.student = "Tess Example";
  r.studentFile = "Tess.Dat";
  r.activity = 7;
  r.practice = practice;
  r.level = practice ? 3 : 0;
  r.problem = problem;
  r.item = "minor triad, root position, E4";
  r.question = "[[64,67,71]]";
  r.expected = "{\"box\":2}";
  r.given = correct ? "{\"box\":2}" : "{\"box\":1}";
  r.correct = correct;
  r.replays = 1;
  r.answerMs = 1234;
  return r;
}

// Uses EXPECT because ASSERT can only return from a function without a result. A failed open
// therefore still hands back a null pointer, and callers must test it before use.
std::unique_ptr<SqliteHistory> OpenOrFail(const std::string& path) {
  std::string error;
  auto store = SqliteHistory::Open(path, true, error);
  EXPECT_TRUE(store) << error;
  return store;
}

TEST(HistoryStore, ANewFileHasTheNewestSchemaVersionAndTheAnswersTable) {
  const std::string path = test::MakeTempDir("hv_history") + "/Harmvst.sqlite";
  // The store is a temporary that is gone at the end of this statement, so the connection below
  // looks at a closed file.
  ASSERT_TRUE(OpenOrFail(path));
  auto db = test::OpenSqlite(path);
  // Written out as a number, so a change of the schema version has to be made here as well,
  // together with the column list below.
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA user_version"), "4");
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA application_id"),
            std::to_string(pc::HISTORY_APPLICATION_ID));
  std::string columns;
  // In a table_info row, field 1 is the name, 2 the type, 3 the NOT NULL flag and 5 the place in
  // the primary key.
  for (const auto& row : test::QueryRows(db.get(), "PRAGMA table_info(answers)")) {
    // A column gets ":null" unless it is NOT NULL and outside the key. So at gives "at:TEXT",
    // level gives "level:INTEGER:null", and id, being the key, gets both marks:
    // "id:INTEGER:key:null".
    columns += row[1] + ":" + row[2] + (row[5] == "1" ? ":key" : "") +
               (row[3] == "1" && row[5] != "1" ? "" : ":null") + " ";
  }
  // Every column but the key is NOT NULL except the level (NULL for fixed problems), the id
  // (NULL for answers written before version 3) and an assignment's five (NULL outside one);
  // the skill came in version 2, the id in 3, the assignment's columns in 4.
  EXPECT_EQ(
      columns,
      "id:INTEGER:key:null at:TEXT student:TEXT student_file:TEXT activity:INTEGER "
      "mode:TEXT level:INTEGER:null problem:INTEGER item:TEXT question:TEXT expected:TEXT "
      "given:TEXT correct:INTEGER replays:INTEGER answer_ms:INTEGER skill:TEXT uid:TEXT:null "
      "assignment:TEXT:null part:INTEGER:null attempt:INTEGER:null part_problems:INTEGER:null "
      "pass_mark:INTEGER:null ");
}

TEST(HistoryStore, EachAnswerIsOneCommittedRowWithNullLevelForFixedProblems) {
  const std::string path = test::MakeTempDir("hv_history") + "/Harmvst.sqlite";
  auto store = OpenOrFail(path);
  ASSERT_TRUE(store);
  std::string error;
  ASSERT_TRUE(store->Append(SampleAnswer(1, true), error)) << error;
  // Committed at once: another connection sees it while the store stays open.
  auto db = test::OpenSqlite(path);
  EXPECT_EQ(test::QueryText(db.get(), "SELECT count(*) FROM answers"), "1");
  // A wrong answer in practice mode, for which the sample sets level 3; the first answer was a
  // fixed one, whose level 0 is stored as NULL.
  ASSERT_TRUE(store->Append(SampleAnswer(2, false, true), error)) << error;
  // The columns are named one by one, so columns added to the table later do not shift the
  // positions checked below.
  const auto rows = test::QueryRows(
      db.get(),
      "SELECT id, at, student, student_file, activity, mode, level, problem, item, question,"
      " expected, given, correct, replays, answer_ms FROM answers ORDER BY id");
  // Stops the test here if a row is missing, since the lines below index both rows.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "2000-01-01T00:00:01.000Z", "Tess Example",
                                               "Tess.Dat", "7", "fixed", "NULL", "1",
                                               "minor triad, root position, E4", "[[64,67,71]]",
                                               "{\"box\":2}", "{\"box\":2}", "1", "1", "1234"}));
  EXPECT_EQ(rows[1][5], "practice");
  EXPECT_EQ(rows[1][6], "3");
  EXPECT_EQ(rows[1][11], "{\"box\":1}");
  EXPECT_EQ(rows[1][12], "0");

  const auto back = store->Answers("Tess Example", 7);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].level, 3);
  EXPECT_FALSE(back[1].correct);
  // A wrong name and a wrong activity are tried separately, which shows that each of the two
  // narrows the result by itself.
  EXPECT_TRUE(store->Answers("Someone Else", 7).empty());
  EXPECT_TRUE(store->Answers("Tess Example", 8).empty());
}

TEST(HistoryStore, TextIsBoundNeverPastedIntoTheStatement) {
  const std::string path = test::MakeTempDir("hv_history") + "/Harmvst.sqlite";
  auto store = OpenOrFail(path);
  ASSERT_TRUE(store);
  AnswerRecord r = SampleAnswer(1, true);
  // Pasted between quotes, this name would end the value and the statement and then drop the
  // table. Bound as a parameter it is only text.
  r.student = "Robert'); DROP TABLE answers;--";
  std::string error;
  ASSERT_TRUE(store->Append(r, error)) << error;
  // The same name goes into the query too, so reading has to treat it as plain text just as
  // writing does.
  const auto back = store->Answers(r.student, 0);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].student, r.student);
}

TEST(HistoryStore, WritesInWalModeAndWaitsForAnotherWriter) {
  const std::string path = test::MakeTempDir("hv_history") + "/Harmvst.sqlite";
  auto store = OpenOrFail(path);
  ASSERT_TRUE(store);
  // This connection must be able to write, since it is the one that takes the lock below.
  auto other = test::OpenSqlite(path, false);
  EXPECT_EQ(test::QueryText(other.get(), "PRAGMA journal_mode"), "wal");
  // Another program holds the write lock; the answer waits for it instead of failing.
  ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Atomic because this thread reads it while the writer may be setting it. The plain bool beside
  // it is read only after join(), which orders the two accesses.
  std::atomic<bool> done{false};
  bool appended = false;
  std::thread writer([&] {
    std::string error;
    appended = store->Append(SampleAnswer(1, true), error);
    done = true;
  });
  // Long enough for the writer to reach the lock, yet it has to stay shorter than the store's busy
  // timeout, or the append would give up before the lock is released.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done.load()) << "the answer did not wait for the lock";
  ASSERT_EQ(sqlite3_exec(other.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  writer.join();
  EXPECT_TRUE(appended);
  EXPECT_EQ(test::QueryText(other.get(), "SELECT count(*) FROM answers"), "1");
}

TEST(HistoryStore, TwoProgramsSharingTheFileKeepEveryAnswer) {
  const std::string path = test::MakeTempDir("hv_history") + "/Harmvst.sqlite";
  auto first = OpenOrFail(path);
  auto second = OpenOrFail(path);
  ASSERT_TRUE(first && second);
  std::string error;
  // Both stores write the same times and problem numbers, so nothing but the row id tells a pair
  // apart; 5 rounds of 2 answers make 10 rows.
  for (int k = 1; k <= 5; ++k) {
    ASSERT_TRUE(first->Append(SampleAnswer(k, true), error)) << error;
    ASSERT_TRUE(second->Append(SampleAnswer(k, false), error)) << error;
  }
  // An empty student and activity 0 narrow nothing here, so this store also returns what the other
  // one wrote.
  EXPECT_EQ(first->Answers("", 0).size(), 10u);
  auto db = test::OpenSqlite(path);
  // Ten different ids show that neither connection reused a number the other had been given.
  EXPECT_EQ(test::QueryText(db.get(), "SELECT count(DISTINCT id) FROM answers"), "10");
}

// A file the history must not use: it is refused and not one byte of it changes.
struct ForeignCase {
  const char* name;
  const char* setupSql;  // made with SQLite; empty: `text` is written as the file
  const char* text;
  // A piece of the expected message, which shows that the file was refused for the reason meant
  // and not for some other failure.
  const char* errorPart;
};

class RefusedFile : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(RefusedFile, IsRefusedAndLeftUntouched) {
  const ForeignCase& c = GetParam();
  const std::string dir = test::MakeTempDir("hv_history_foreign");
  const std::string path = dir + "/Harmvst.sqlite";
  if (c.setupSql[0] != '\0') {
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    // The handle takes over the connection and ends with this block, so SQLite has finished with
    // the file before its bytes are read for comparison.
    test::SqliteHandle made(raw);
    ASSERT_EQ(sqlite3_exec(made.get(), c.setupSql, nullptr, nullptr, nullptr), SQLITE_OK);
  } else {
    test::WriteFileText(path, c.text);
  }
  // Taken before the first attempt and compared after the last, so it covers both the direct open
  // and the history that falls back to memory.
  const std::string before = test::ReadFileText(path);
  std::string error;
  EXPECT_FALSE(SqliteHistory::Open(path, true, error));
  EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;

  // The machine's history goes on in memory and still leaves the file alone.
  testing::internal::CaptureStderr();
  pc::AnswerHistory history(path);
  history.Record(SampleAnswer(1, true));
  const std::string stderrText = testing::internal::GetCapturedStderr();
  // Opening and recording together may give only one line; a second would mean that the refusal is
  // reported again with the answer.
  EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
  EXPECT_EQ(history.Answers("Tess Example", 7).size(), 1u);
  EXPECT_EQ(test::ReadFileText(path), before);
  // Checked while the history is still alive, because SQLite normally removes the -wal file when
  // the last connection closes.
  EXPECT_FALSE(test::FileExists(path + "-wal"));
}

// The three cases fail at different points: the first is no database at all, the second is one
// without this program's application id, and the third has the id but version 99, above the newest
// known version 4.
INSTANTIATE_TEST_SUITE_P(
    History, RefusedFile,
    ::testing::Values(
        ForeignCase{"TextFile", "", "These are my notes, not a database.\n", "not a history"},
        ForeignCase{"OtherDatabase",
                    "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('x');", "",
                    "not a history file of this program"},
        ForeignCase{"NewerSchema",
                    "PRAGMA application_id=1213616980; PRAGMA user_version=99;"
                    " CREATE TABLE answers (id INTEGER PRIMARY KEY);",
                    "", "newer"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(HistoryStore, AReadOnlyFolderGetsNoFileAndTheRunGoesOn) {
  const std::string dir = test::MakeTempDir("hv_history_ro");
  // Without write permission on the folder no file can be created in it, although the folder can
  // still be listed and entered.
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  const std::string path = dir + "/Harmvst.sqlite";
  std::string error;
  EXPECT_FALSE(SqliteHistory::Open(path, true, error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;

  testing::internal::CaptureStderr();
  pc::AnswerHistory history(path);
  history.Record(SampleAnswer(1, true));
  history.Record(SampleAnswer(2, false));
  const std::string stderrText = testing::internal::GetCapturedStderr();
  // Two answers were recorded and still there is one line, so the message comes once for the run
  // and not once for each answer.
  EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
  EXPECT_EQ(history.Answers("", 0).size(), 2u);
  EXPECT_FALSE(test::FileExists(path));
  // Gives back the write permission, without which the folder's contents could not be cleared away
  // later.
  chmod(dir.c_str(), 0755);
}

TEST(HistoryStore, HistoryNoneKeepsTheRunsAnswersInMemoryOnly) {
  const std::string dir = test::MakeTempDir("hv_history_none");
  // The word stands where a path would, and the answers are then read back through the same calls
  // as with a file.
  pc::AnswerHistory history("none");
  history.Record(SampleAnswer(1, true));
  EXPECT_EQ(history.Answers("Tess Example", 7).size(), 1u);
  EXPECT_FALSE(test::FileExists(dir + "/none"));
}

}  // namespace
}  // namespace hv
