// The real program upgrading a large version-1 history file, killed (SIGKILL) at points along
// the way: the file it leaves always opens, at version 1 or 2, with every row.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "activities/practice/skills.h"
#include "history_e2e.h"
#include "platform/history/history_store.h"

namespace hv {
namespace {

using namespace test::history;

long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << (message ? message : "");
}

// The version-1 fixture's answers, each repeated `copies` times.
void MakeLargeV1File(const std::string& path, int copies) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  test::SqliteHandle db(raw);
  Exec(raw, test::ReadFileText(std::string(HV_TEST_DATA) + "/history_v1.sql"));
  Exec(raw, "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " +
                std::to_string(copies - 1) +
                ") INSERT INTO answers (at, student, student_file, activity, mode, level, problem,"
                " item, question, expected, given, correct, replays, answer_ms)"
                " SELECT at, student, student_file, activity, mode, level, problem, item, question,"
                " expected, given, correct, replays, answer_ms FROM answers, n");
}

void CopyFile(const std::string& from, const std::string& to) {
  test::WriteFileText(to, test::ReadFileText(from));
}

TEST(HistoryUpgradeE2e, AKillDuringTheUpgradeLeavesAFileThatOpens) {
  const std::string base = test::MakeTempDir("hv_upgrade_kill");
  const std::string v1 = base + "/v1.sqlite";
  constexpr int kCopies = 12000;
  MakeLargeV1File(v1, kCopies);
  const long rows = 17L * kCopies;
  // The kill comes once the upgrade's write-ahead log has grown to each of these sizes (0: as
  // soon as it is there); the last run is not killed.
  const std::vector<long> killAt = {0, 64 << 10, 512 << 10, 2 << 20, 6 << 20, 12 << 20, -1};
  int killedAtVersion1 = 0, killedUpgraded = 0;
  for (const long threshold : killAt) {
    SCOPED_TRACE("kill at " + std::to_string(threshold));
    const std::string dir = MakeRunDir("upgrade_kill");
    const std::string path = dir + "/Harmvst.sqlite";
    CopyFile(v1, path);
    test::Script s(test::kVgaScreen);
    s.Start();
    s.QuitDiscarding();
    test::WriteFileText(dir + "/script.txt", s.Text());
    test::ChildProcess child(HV_BINARY, {"--headless", "--script=script.txt", "Tess.Dat"}, dir);
    ASSERT_TRUE(child.Started());
    if (threshold >= 0) {
      test::WaitUntil([&] { return child.Exited() || FileSize(path + "-wal") > threshold; }, 60000);
      child.Signal(SIGKILL);
    }
    const test::RunResult result = child.Wait();
    if (threshold < 0) {
      EXPECT_EQ(result.exitCode, 0) << result.err;
    }

    {
      auto db = test::OpenSqlite(path);
      ASSERT_TRUE(db);
      EXPECT_EQ(test::QueryText(db.get(), "PRAGMA integrity_check"), "ok");
      const std::string version = test::QueryText(db.get(), "PRAGMA user_version");
      // Every step of the upgrade is one transaction: the old version or the newest.
      const std::string newest = std::to_string(pc::HISTORY_SCHEMA_VERSION);
      ASSERT_TRUE(version == "1" || version == newest) << version;
      EXPECT_EQ(test::QueryText(db.get(), "SELECT count(*) FROM answers"), std::to_string(rows));
      if (version == newest) {
        EXPECT_EQ(test::QueryText(db.get(),
                                  "SELECT count(*) FROM answers WHERE skill = 'perfect fifth up'"),
                  std::to_string(kCopies));
        EXPECT_EQ(test::QueryText(db.get(), "SELECT count(*) FROM answers WHERE skill IS NULL"),
                  "0");
      }
      if (threshold >= 0 && result.exitCode == 128 + SIGKILL) {
        ++(version == "1" ? killedAtVersion1 : killedUpgraded);
      }
      if (threshold < 0) {
        EXPECT_EQ(version, newest);
      }
    }
    // And the program's own open takes it from there.
    pc::SetSkillReader(&SkillOfItem);
    std::string error;
    auto store = pc::SqliteHistory::Open(path, false, error);
    pc::SetSkillReader(nullptr);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->Answers("Anna Other", 7).size(), static_cast<size_t>(kCopies));
    store.reset();
    test::RemoveWhenPassed(dir);
  }
  // The kills came while the upgrade was under way (the log growing) and after.
  EXPECT_GE(killedAtVersion1, 1);
  std::printf("killed at version 1: %d, upgraded: %d\n", killedAtVersion1, killedUpgraded);
}

}  // namespace
}  // namespace hv
