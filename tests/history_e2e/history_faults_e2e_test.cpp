// The history of real runs when the file is shared, locked or damaged: eight programs starting at
// once on a history file that does not exist yet each record every answer; a lock held past the
// wait loses no answer once it is let go; a run on a damaged file says
// so in one line, keeps it untouched beside the fresh one it starts, and the report of the
// damaged file shows what can be read of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "history/damaged_history.h"
#include "history_e2e.h"

namespace hv {
namespace {

using test::Script;
using namespace test::history;

// Triads answered right, then again answered wrong; quit without saving.
Script TwoAnswers() {
  Script s(test::kVgaScreen);
  s.Start();
  test::Launch(s, kTriads).Settle(40);
  s.Key("2").Settle(60);
  test::Launch(s, kTriads).Settle(40);
  s.Key("1").Settle(140).Key("SPACE").Settle(20);
  s.QuitDiscarding();
  return s;
}

TEST(HistoryFaultsE2e, EightProgramsStartingOnAMissingFileRecordEveryAnswer) {
  constexpr int kPrograms = 8;
  constexpr int kRounds = 30;
  const std::string script = TwoAnswers().Text();
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const std::string shared = test::MakeTempDir("hv_history_shared") + "/Shared.sqlite";
    std::vector<std::string> dirs;
    for (int k = 0; k < kPrograms; ++k) {
      dirs.push_back(MakeRunDir("eight_" + std::to_string(k)));
      test::WriteFileText(dirs.back() + "/script.txt", script);
    }
    std::vector<std::unique_ptr<test::ChildProcess>> programs;
    for (const std::string& dir : dirs) {
      programs.push_back(std::make_unique<test::ChildProcess>(
          HV_BINARY,
          std::vector<std::string>{"--headless", "--script=script.txt", "--history=" + shared,
                                   "Tess.Dat"},
          dir));
    }
    for (auto& program : programs) {
      const test::RunResult result = program->Wait(60000);
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(result.err, "");
    }
    const std::vector<Row> rows = ReadRows(shared);
    ASSERT_EQ(rows.size(), 2u * kPrograms);
    int rights = 0;
    for (const Row& r : rows) rights += r["correct"] == "1" ? 1 : 0;
    EXPECT_EQ(rights, kPrograms);
    auto db = test::OpenSqlite(shared);
    EXPECT_EQ(test::QueryText(db.get(), "PRAGMA integrity_check"), "ok");
    for (const std::string& dir : dirs) test::RemoveWhenPassed(dir);
  }
}

// Starts the real program in `dir` with its standard error going to `errPath` (read while it
// runs), its standard output to /dev/null.
pid_t StartWithErrorFile(const std::string& dir, const std::vector<std::string>& args,
                         const std::string& errPath) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = open("/dev/null", O_WRONLY);
    if (err < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(err, 2);
    dup2(out, 1);
    std::vector<char*> argv{const_cast<char*>(HV_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(HV_BINARY, argv.data());
    _exit(127);
  }
  return pid;
}

TEST(HistoryFaultsE2e, ALockHeldPastTheWaitThenReleasedLosesNoAnswer) {
  const std::string dir = MakeRunDir("locked");
  const std::string path = dir + "/Harmvst.sqlite";
  {
    std::string error;
    ASSERT_TRUE(pc::SqliteHistory::Open(path, true, error)) << error;
  }
  test::WriteFileText(dir + "/script.txt", TwoAnswers().Text());
  auto other = test::OpenSqlite(path, false);
  ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string errPath = dir + "/stderr.txt";
  const pid_t pid =
      StartWithErrorFile(dir, {"--headless", "--script=script.txt", "Tess.Dat"}, errPath);
  ASSERT_GT(pid, 0);
  // Held until the program says the history is falling behind (after its 5 s wait), then let go
  // while the program goes on.
  const bool told = test::WaitUntil(
      [&] { return test::ReadFileText(errPath).find("locked") != std::string::npos; }, 30000);
  ASSERT_EQ(sqlite3_exec(other.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  other.reset();
  int status = -1;
  const bool ended = test::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60000);
  if (!ended) kill(pid, SIGKILL);
  ASSERT_TRUE(told) << test::ReadFileText(errPath);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string err = test::ReadFileText(errPath);
  ASSERT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find("Harmvst.sqlite is locked by another program"), std::string::npos) << err;
  EXPECT_NE(err.find("caught up"), std::string::npos) << err;
  const std::vector<Row> rows = ReadRows(path);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["correct"], "1");
  EXPECT_EQ(rows[1]["correct"], "0");
  EXPECT_LT(rows[0]["at"], rows[1]["at"]);
  test::RemoveWhenPassed(dir);
}

class DamagedHistoryE2e : public ::testing::TestWithParam<test::Damage> {};

TEST_P(DamagedHistoryE2e, ARunSaysSoAndStartsAFreshOneBesideIt) {
  const std::string dir = MakeRunDir(std::string("damaged_") + test::DamageName(GetParam()));
  const std::string path = dir + "/Harmvst.sqlite";
  test::MakeDamagedHistory(path, GetParam());
  const std::string before = test::ReadFileText(path);
  const test::RunResult result = RunSession(dir, TwoAnswers());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ASSERT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_NE(result.err.find("Harmvst.sqlite is damaged"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("kept as Harmvst.sqlite.damaged"), std::string::npos) << result.err;
  EXPECT_EQ(test::ReadFileText(path + ".damaged"), before);
  const std::vector<Row> rows = ReadRows(path);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["correct"], "1");
  EXPECT_EQ(rows[1]["correct"], "0");
  test::RemoveWhenPassed(dir);
}

TEST_P(DamagedHistoryE2e, TheReportOfItSaysItIsDamagedAndShowsWhatCanBeRead) {
  const std::string dir = MakeRunDir(std::string("damaged_report_") + test::DamageName(GetParam()));
  const test::DamagedHistory made = test::MakeDamagedHistory(dir + "/Harmvst.sqlite", GetParam());
  const test::RunResult result = test::RunBinary({"--report=report.html"}, dir);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("Harmvst.sqlite is damaged"), std::string::npos) << result.err;
  const std::string html = test::ReadFileText(dir + "/report.html");
  EXPECT_EQ(html.find("No answers"), std::string::npos);
  EXPECT_NE(html.find("Harmvst.sqlite is damaged"), std::string::npos);
  EXPECT_NE(html.find("<p>" + std::to_string(made.rows - made.lostRows) + " answers,"),
            std::string::npos);
  test::RemoveWhenPassed(dir);
}

INSTANTIATE_TEST_SUITE_P(History, DamagedHistoryE2e,
                         ::testing::Values(test::Damage::LeafCells, test::Damage::PageHeader),
                         [](const auto& testInfo) { return test::DamageName(testInfo.param); });

}  // namespace
}  // namespace hv
