// A version-1 history file is upgraded in place on its first open for writing: every row kept,
// each old answer given the skill its item implies; a file read for the report stays as it is;
// an upgrade that fails leaves the file at version 1.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "activities/practice/skills.h"
#include "headless_machine.h"
#include "history/sqlite_file.h"
#include "platform/history/history_store.h"

namespace hv {
namespace {

using pc::SqliteHistory;

// The v1 fixture as a fresh file.
std::string MakeV1File(const std::string& name) {
  const std::string path = test::MakeTempDir("hv_upgrade_" + name) + "/Harmvst.sqlite";
  auto db = test::OpenSqlite(path, false);
  sqlite3* raw = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  test::SqliteHandle handle(raw);
  const std::string sql = test::ReadFileText(std::string(HV_TEST_DATA) + "/history_v1.sql");
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << (message ? message : "");
  sqlite3_free(message);
  return path;
}

// Every column but the skill, row by row.
std::string RowsText(const std::string& path) {
  auto db = test::OpenSqlite(path);
  std::string text;
  for (const auto& row :
       test::QueryRows(db.get(),
                       "SELECT id, at, student, student_file, activity, mode, level, problem, item,"
                       " question, expected, given, correct, replays, answer_ms FROM answers"
                       " ORDER BY id")) {
    for (const std::string& v : row) text += v + "|";
    text += "\n";
  }
  return text;
}

// What each old item trains, as a musician names it.
const std::map<std::string, std::string> kSkillOfItem = {
    {"C4 then G4", "perfect fifth up"},
    {"F-sharp4 then D4", "major third down"},
    {"melodic shape 4: a walk through ten turning points (step 4)",
     "shape of a walk through turning points"},
    {"rhythm 5 6 5 2 4 5 5 1", "rhythm with two sixteenths and an eighth"},
    {"minor seventh up from F4", "minor seventh up"},
    {"melodic minor scale on C4", "melodic minor scale"},
    {"perfect fourth up from A4", "perfect fourth"},
    {"minor triad, root position, E4", "minor triad, root position"},
    {"major triad, first inversion, B-flat3", "major triad, first inversion"},
    {"minor seventh chord, arpeggio from D-flat3", "minor seventh arpeggio"},
    {"major chord with added second on E-flat4", "major chord with added second"},
    {"Dorian mode on B-flat3", "Dorian mode"},
    {"Min sus4 chord on F-sharp4 without its third",
     "missing third of a minor chord with added fourth"},
    {"chord progression 1 4 1 5 in F major", "progression I-IV-I-V"},
    {"rhythm 2 5 4 2 1", "rhythm with an eighth and two sixteenths"},
    {"melody in F major, row 12, rhythm 1 2 1 1", "melody with thirds, with eighths"},
    {"a problem named as no edition names it", "unknown"},
};

class HistoryUpgrade : public ::testing::Test {
 protected:
  HistoryUpgrade() { pc::SetSkillReader(&SkillOfItem); }
  ~HistoryUpgrade() override { pc::SetSkillReader(nullptr); }
};

TEST_F(HistoryUpgrade, AVersionOneFileIsUpgradedKeepingEveryRow) {
  const std::string path = MakeV1File("kept");
  const std::string before = RowsText(path);
  ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 17);
  std::string error;
  auto store = SqliteHistory::Open(path, false, error);
  ASSERT_TRUE(store) << error;

  auto db = test::OpenSqlite(path);
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA user_version"),
            std::to_string(pc::HISTORY_SCHEMA_VERSION));  // through every step, in one transaction
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(RowsText(path), before);
  for (const auto& row : test::QueryRows(db.get(), "SELECT item, skill FROM answers")) {
    ASSERT_TRUE(kSkillOfItem.count(row[0])) << row[0];
    EXPECT_EQ(row[1], kSkillOfItem.at(row[0])) << row[0];
  }
  // The store reads them back, and a new answer goes in beside them with its own skill.
  const auto answers = store->Answers("Tess Example", 7);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].skill, "minor triad, root position");
  pc::AnswerRecord r = answers[0];
  r.skill = "minor triad, second inversion";
  ASSERT_TRUE(store->Append(r, error)) << error;
  EXPECT_EQ(test::QueryText(db.get(), "SELECT skill FROM answers ORDER BY id DESC LIMIT 1"),
            "minor triad, second inversion");
  // Opened again it is simply a version-2 file.
  store.reset();
  ASSERT_TRUE(SqliteHistory::Open(path, false, error)) << error;
  EXPECT_EQ(test::QueryText(db.get(), "SELECT count(*) FROM answers"), "18");
}

TEST_F(HistoryUpgrade, WithoutAReaderOldAnswersAreUnknown) {
  pc::SetSkillReader(nullptr);
  const std::string path = MakeV1File("no_reader");
  std::string error;
  ASSERT_TRUE(SqliteHistory::Open(path, false, error)) << error;
  auto db = test::OpenSqlite(path);
  EXPECT_EQ(test::QueryText(db.get(), "SELECT count(*) FROM answers WHERE skill = 'unknown'"),
            "17");
}

TEST_F(HistoryUpgrade, AFileReadForTheReportIsNotUpgradedButReadWithSkills) {
  const std::string path = MakeV1File("read_only");
  const std::string bytes = test::ReadFileText(path);
  std::string error;
  auto store = SqliteHistory::OpenForReading(path, error);
  ASSERT_TRUE(store) << error;
  const auto answers = store->Answers("", 0);
  ASSERT_EQ(answers.size(), 17u);
  for (const auto& a : answers) EXPECT_EQ(a.skill, kSkillOfItem.at(a.item)) << a.item;
  store.reset();
  EXPECT_EQ(test::ReadFileText(path), bytes);
}

TEST_F(HistoryUpgrade, AFailedUpgradeLeavesTheFileAtVersionOne) {
  // A version-1 file that already has a column of the new name: the upgrade's first step fails
  // and everything it did is rolled back.
  const std::string path = MakeV1File("failed");
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    test::SqliteHandle db(raw);
    ASSERT_EQ(
        sqlite3_exec(raw, "ALTER TABLE answers ADD COLUMN skill TEXT", nullptr, nullptr, nullptr),
        SQLITE_OK);
  }
  const std::string before = RowsText(path);
  std::string error;
  EXPECT_FALSE(SqliteHistory::Open(path, false, error));
  EXPECT_NE(error.find("Harmvst.sqlite"), std::string::npos) << error;
  EXPECT_NE(error.find("skill"), std::string::npos) << error;  // what stopped it
  auto db = test::OpenSqlite(path);
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA user_version"), "1");
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(RowsText(path), before);
}

}  // namespace
}  // namespace hv
