// The answer history of real sessions: fixed launches answered right and wrong give one row
// each that matches what was played, judged and counted; a script gives the same database on
// every run; a run killed mid-session keeps every answer judged before the kill.
#include "history_e2e.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/history/history_store.h"

namespace hv {
namespace {

using test::Script;
using namespace test::history;

// One run is checked against three sources: the literal table below, the soundings in the MIDI
// log, and the tallies in the saved student file. FixedSession makes three launches, each answered
// once, so three rows are due.
TEST(HistoryE2e, EachJudgedProblemIsARowMatchingTheMidiLogAndTheTallies) {
  const std::string dir = MakeRunDir("fixed");
  const test::RunResult result = RunSession(dir, FixedSession());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const std::vector<Row> rows = ReadRows(dir + "/Harmvst.sqlite");
  // An ASSERT, because the loop indexes `want` by row number and the time checks read rows 0 to 2
  // directly.
  ASSERT_EQ(rows.size(), 3u);
  // Right and wrong can't be read off `expected` and `given` in each activity. The Hi-Lo row
  // expects note 67 and was given 72 (hex 48 in the script's MIDI line), yet counts as right, so
  // `correct` has its own column here.
  const struct {
    const char* activity;
    const char* item;
    const char* question;
    const char* expected;
    const char* given;
    const char* correct;
    const char* replays;
  } want[] = {
      {"7", "minor triad, root position, E4", "[[64,67,71]]", "{\"box\":2}", "{\"box\":2}", "1",
       "0"},
      {"7", "minor triad, root position, E4", "[[64,67,71]]", "{\"box\":2}", "{\"box\":1}", "0",
       "1"},
      {"1", "C4 then G4", "[[60],[67]]", "{\"notes\":[67]}", "{\"notes\":[72]}", "1", "0"},
  };
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE("row " + std::to_string(k + 1));
    const Row& r = rows[k];
    EXPECT_EQ(r["activity"], want[k].activity);
    EXPECT_EQ(r["item"], want[k].item);
    EXPECT_EQ(r["question"], want[k].question);
    EXPECT_EQ(r["expected"], want[k].expected);
    EXPECT_EQ(r["given"], want[k].given);
    EXPECT_EQ(r["correct"], want[k].correct);
    EXPECT_EQ(r["replays"], want[k].replays);
    EXPECT_EQ(r["student"], "Tess Example");
    EXPECT_EQ(r["student_file"], "Tess.Dat");
    EXPECT_EQ(r["mode"], "fixed");
    // A fixed launch has no level. QueryRows turns an SQL null into the text "NULL", so this tests
    // for a null column.
    EXPECT_EQ(r["level"], "NULL");
    EXPECT_EQ(r["problem"], "1");
    EXPECT_EQ(r["at"].substr(0, 14), "2000-01-01T00:");
    // 24 characters is the length of a time such as "2000-01-01T00:00:00.000Z". With a fixed width
    // and the largest unit first, comparing the texts below compares the times.
    EXPECT_EQ(r["at"].size(), 24u);
    EXPECT_GT(std::stol(r["answer_ms"]), 0);
    EXPECT_LT(std::stol(r["answer_ms"]), 10000);
  }
  // Time goes on from row to row.
  EXPECT_LT(rows[0]["at"], rows[1]["at"]);
  EXPECT_LT(rows[1]["at"], rows[2]["at"]);

  // Every question is heard in the MIDI log, in the order of the rows.
  const std::vector<std::string> heard = LogSoundings(dir + "/midi.log");
  // Index of the first sounding not yet claimed by a row. Searching from here keeps the second
  // Triads row from matching the sounding of the first, though both questions are [64,67,71].
  size_t from = 0;
  for (const Row& r : rows) {
    const std::vector<std::string> question = QuestionSoundings(r["question"]);
    auto at = std::search(heard.begin() + static_cast<long>(from), heard.end(), question.begin(),
                          question.end());
    ASSERT_NE(at, heard.end()) << r["question"] << " not heard after sounding " << from;
    // Moves past the whole match: a question of two soundings found at index 3 makes the next
    // search start at 5. Soundings between matches, such as a replay, are simply stepped over.
    from = static_cast<size_t>(at - heard.begin()) + question.size();
  }

  // The saved tallies count what the rows hold.
  test::ExpectTally(test::SavedTally(dir + "/Tess.Dat", kTriads), 2, 1);
  // The arguments are tries, then rights. For Triads above that is two launches with one right,
  // the replayed question still being a single try.
  test::ExpectTally(test::SavedTally(dir + "/Tess.Dat", kHiLo), 1, 1);
  test::RemoveWhenPassed(dir);
}

TEST(HistoryE2e, PracticeProblemsAreRowsOfTheirLaunchMatchingLogAndTallies) {
  // Three practice problems of Triads, each answered with box 1 (right or wrong, whatever was
  // drawn), a key after the judgement, then aBort in the fourth; saved.
  Script s(test::kVgaScreen);
  s.Start();
  test::Launch(s, kTriads).Settle(40);
  // The SPACE ends the wait after the judgement and brings the next problem, so all three answers
  // belong to one launch and are numbered 1 to 3.
  for (int k = 0; k < 3; ++k) s.Key("1").Settle(140).Key("SPACE").Settle(60);
  s.Key("ALT-B").Settle(20);
  test::SaveStudent(s);
  test::QuitByClick(s, "Y");
  const std::string dir = MakeRunDir("practice");
  const test::RunResult result = RunSession(dir, s, {"--practice=2", "/NORAND"});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const std::vector<Row> rows = ReadRows(dir + "/Harmvst.sqlite");
  ASSERT_EQ(rows.size(), 3u);
  int rights = 0;
  const std::vector<std::string> heard = LogSoundings(dir + "/midi.log");
  size_t from = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE("row " + std::to_string(k + 1));
    const Row& r = rows[k];
    EXPECT_EQ(r["mode"], "practice");
    EXPECT_EQ(r["level"], "2");
    EXPECT_EQ(r["problem"], std::to_string(k + 1));
    EXPECT_EQ(r["given"], "{\"box\":1}");
    // The drawn triad isn't known beforehand, so the row is checked against itself: an expected
    // box 2 with the given box 1 must be stored as "0". This works for Triads, where one box is
    // the right answer.
    EXPECT_EQ(r["correct"], r["expected"] == r["given"] ? "1" : "0");
    EXPECT_FALSE(r["item"].empty());
    if (r["correct"] == "1") ++rights;
    const std::vector<std::string> question = QuestionSoundings(r["question"]);
    // A triad's notes are struck together and form one sounding. The check must stop the test,
    // since an empty question would match at any position in the search below.
    ASSERT_EQ(question.size(), 1u) << r["question"];
    auto at = std::search(heard.begin() + static_cast<long>(from), heard.end(), question.begin(),
                          question.end());
    ASSERT_NE(at, heard.end()) << r["question"] << " not heard after sounding " << from;
    from = static_cast<size_t>(at - heard.begin()) + 1;
  }
  // The aBorted fourth problem is no try; the three judged are.
  test::ExpectTally(test::SavedTally(dir + "/Tess.Dat", kTriads), 3, rights);
  test::RemoveWhenPassed(dir);
}

// Each run gets its own folder, so the second starts a new history instead of adding to the first.
TEST(HistoryE2e, TheSameScriptGivesTheSameDatabase) {
  std::vector<std::vector<std::string>> dumps;
  for (const char* name : {"repeat_a", "repeat_b"}) {
    const std::string dir = MakeRunDir(name);
    const test::RunResult result = RunSession(dir, FixedSession(), {"/NORAND"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> dump;
    for (const Row& r : ReadRows(dir + "/Harmvst.sqlite")) {
      std::string line;
      // The map yields its columns in name order, so equal rows give equal lines. `at` and
      // `answer_ms` are included, so the times must repeat too.
      for (const auto& [column, value] : r.field) line += column + "=" + value + ";";
      dump.push_back(line);
    }
    dumps.push_back(dump);
    test::RemoveWhenPassed(dir);
  }
  // Without this, two empty histories would compare as equal and pass.
  ASSERT_EQ(dumps[0].size(), 3u);
  EXPECT_EQ(dumps[0], dumps[1]);
}

TEST(HistoryE2e, HistoryNoneWritesNoFileAndTheRunIsUnchanged) {
  const std::string withDir = MakeRunDir("with");
  const std::string noneDir = MakeRunDir("none");
  ASSERT_EQ(RunSession(withDir, FixedSession()).exitCode, 0);
  ASSERT_EQ(RunSession(noneDir, FixedSession(), {"--history=none"}).exitCode, 0);
  EXPECT_FALSE(test::FileExists(noneDir + "/Harmvst.sqlite"));
  // Makes sure the word "none" was not taken as the path of a history file.
  EXPECT_FALSE(test::FileExists(noneDir + "/none"));
  // The student file, the setup file and the MIDI bytes do not depend on the history.
  for (const char* file : {"/Tess.Dat", "/Harmvst.Dat", "/midi.log"}) {
    EXPECT_EQ(test::ReadFileText(withDir + file), test::ReadFileText(noneDir + file)) << file;
  }
  test::RemoveWhenPassed(withDir);
  test::RemoveWhenPassed(noneDir);
}

TEST(HistoryE2e, AForeignHistoryFileIsReportedOnceAndLeftAlone) {
  const std::string dir = MakeRunDir("foreign");
  test::WriteFileText(dir + "/Harmvst.sqlite", "not a database\n");
  const test::RunResult result = RunSession(dir, FixedSession());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Three answers are judged in this session, but the error output may hold just one line, not one
  // for each answer.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_NE(result.err.find("Harmvst.sqlite"), std::string::npos) << result.err;
  EXPECT_EQ(test::ReadFileText(dir + "/Harmvst.sqlite"), "not a database\n");
  test::ExpectTally(test::SavedTally(dir + "/Tess.Dat", kTriads), 2, 1);
  test::RemoveWhenPassed(dir);
}

// Earlier launches of Triads by Tess in a history file: `launches` of (level, rights, problems).
struct PastLaunch {
  int level;
  int rights;
  // Ten makes a finished launch; fewer stands for an aborted one, as in the case with three.
  int problems;
};

// Adds one record per problem, in list order, the first `rights` of each launch being right. A
// failed ASSERT leaves only this helper, not the test that called it.
void WriteHistory(const std::string& path, const std::vector<PastLaunch>& launches) {
  std::string error;
  auto store = pc::SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(store) << error;
  int second = 0;
  for (const PastLaunch& launch : launches) {
    for (int k = 1; k <= launch.problems; ++k) {
      pc::AnswerRecord r;
      // Records 0 to 59 get day 21, the next 60 day 22, and so on up to day 25, then day 21 again.
      // The cases below write at most 20 records, so these all share one time and only the order
      // of appending tells launches apart.
      r.at = "2026-12-2" + std::to_string(1 + second / 60 % 5) + "T10:00:00.000Z";
      ++second;
      r.student = "Tess Example";
      r.studentFile = "Tess.Dat";
      r.activity = kTriads;
      r.practice = true;
      r.level = launch.level;
      r.problem = k;
      r.item = "minor triad, root position, E4";
      r.question = "[[64,67,71]]";
      r.expected = "{\"box\":2}";
      r.correct = k <= launch.rights;
      r.given = r.correct ? r.expected : "{\"box\":1}";
      ASSERT_TRUE(store->Append(r, error)) << error;
    }
  }
}

// A practice launch of Triads answered once (wrong), then aBort in the wait after it.
Script OnePracticeProblem() {
  Script s(test::kVgaScreen);
  s.Start();
  test::Launch(s, kTriads).Settle(40);
  s.Key("1").Settle(140).Key("ALT-B").Settle(20);
  s.QuitDiscarding();
  return s;
}

// The cases pin the rule by example: 8 or more of ten right raises the level, 6 keeps it, 4 or
// fewer lowers it, within levels 1 to 4. The results of 5 and 7 are not pinned here.
TEST(HistoryE2e, AutoLevelsFollowTheLastFinishedLaunchInTheHistory) {
  const struct {
    const char* name;
    std::vector<PastLaunch> past;
    const char* level;
  } cases[] = {
      {"first", {}, "1"},
      {"up", {{2, 9, 10}}, "3"},
      {"down", {{3, 4, 10}}, "2"},
      {"stays", {{2, 6, 10}}, "2"},
      {"never_above_four", {{4, 10, 10}}, "4"},
      {"never_below_one", {{1, 0, 10}}, "1"},
      {"last_launch_counts", {{1, 10, 10}, {2, 0, 10}}, "1"},
      {"aborted_launch_ignored", {{1, 8, 10}, {2, 0, 3}}, "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = MakeRunDir(std::string("auto_") + c.name);
    // Must come before the run, which picks its level from what the file already holds.
    WriteHistory(dir + "/Harmvst.sqlite", c.past);
    const test::RunResult result = RunSession(dir, OnePracticeProblem(), {"--practice=auto"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<Row> rows = ReadRows(dir + "/Harmvst.sqlite");
    ASSERT_FALSE(rows.empty());
    // The newest row is last because ReadRows sorts by id. Sorting by `at` would fail here: the
    // planted records are dated 2026, while the program's headless clock starts in 2000.
    const Row& last = rows.back();
    EXPECT_EQ(last["mode"], "practice");
    EXPECT_EQ(last["problem"], "1");
    EXPECT_EQ(last["level"], c.level);
    test::RemoveWhenPassed(dir);
  }
}

TEST(HistoryE2e, AKilledRunKeepsEveryAnswerJudgedBeforeTheKill) {
  const std::string dir = MakeRunDir("kill");
  Script s(test::kVgaScreen);
  s.Start();
  test::Launch(s, kTriads).Settle(40);
  s.Key("2").Settle(60);
  test::Launch(s, kTriads).Settle(40);
  s.Key("1").Settle(140).Key("SPACE").Settle(20);
  // Then a long session in the next launch's answer loop, cut short by the kill.
  test::Launch(s, kTriads).Settle(40);
  for (int k = 0; k < 3000; ++k) s.Line("wait 1000");
  s.QuitDiscarding();
  test::WriteFileText(dir + "/script.txt", s.Text());
  // Started as a child process, not through RunSession, because the test has to read the file and
  // send a signal while the program is still running.
  test::ChildProcess child(
      HV_BINARY, {"--headless", "--script=script.txt", "--midi-log=midi.log", "Tess.Dat"}, dir);
  ASSERT_TRUE(child.Started());
  // Killed as soon as the two answers are in the file (read as another program reads it).
  int rows = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Ends when both answers are visible, after 60 seconds, or when the program exits early; the two
  // ASSERTs after the loop tell these apart.
  while (rows < 2 && std::chrono::steady_clock::now() < deadline && !child.Exited()) {
    if (test::FileExists(dir + "/Harmvst.sqlite")) {
      auto db = test::OpenSqlite(dir + "/Harmvst.sqlite");
      const std::string n = test::QueryText(db.get(), "SELECT count(*) FROM answers");
      rows = n == "<none>" ? 0 : std::stoi(n);
    }
    if (rows < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(rows, 2) << "the answers did not reach the file while the run went on";
  ASSERT_FALSE(child.Exited()) << "the run ended before the kill";
  child.Signal(SIGKILL);
  const test::RunResult result = child.Wait();
  // A death by signal is reported as 128 plus the signal number, here 128 + 9 = 137.
  EXPECT_EQ(result.exitCode, 128 + SIGKILL);

  auto db = test::OpenSqlite(dir + "/Harmvst.sqlite");
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA integrity_check"), "ok");
  const std::vector<Row> kept = ReadRows(dir + "/Harmvst.sqlite");
  // Exactly two, since the third launch was still waiting for its answer when the kill came.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]["correct"], "1");
  EXPECT_EQ(kept[1]["correct"], "0");
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv
