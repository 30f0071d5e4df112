// The practice summary kept beside the answers: a launch reads only the answers given since it
// was kept, finds in it what every answer would give, and never takes it as true of answers it
// does not reach (another student file, another activity, other rules, answers written by a
// program that keeps none, answers still waiting for the file).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "counting_fold.h"
#include "damaged_history.h"
#include "headless_machine.h"
#include "platform/history/history_store.h"
#include "platform/pc.h"
#include "sqlite_file.h"
#include "state/state.h"

namespace hv {
namespace {

using pc::AnswerRecord;
using test::CountingFold;

AnswerRecord Answer(const std::string& file, int activity, const std::string& day, int problem,
                    const std::string& skill, bool correct, int level = 1) {
  AnswerRecord r;
  r.at = day + "T10:00:00.000Z";
  r.student = "Tess Example";
  r.studentFile = file;
  r.activity = activity;
  r.practice = true;
  r.level = level;
  r.problem = problem;
  r.item = skill + " from C4";
  r.skill = skill;
  r.question = "[]";
  r.expected = "{}";
  r.given = "{}";
  r.correct = correct;
  return r;
}

std::string TempHistory(const char* name) {
  return test::MakeTempDir(name) + "/Harmvst.sqlite";
}

void Append(const std::string& path, const std::vector<AnswerRecord>& rows) {
  std::string error;
  auto store = pc::SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(store) << error;
  for (const AnswerRecord& r : rows) ASSERT_TRUE(store->Append(r, error)) << error;
}

TEST(PracticeSummary, ALaunchReadsOnlyTheAnswersGivenSinceTheSummaryWasKept) {
  const std::string path = TempHistory("hv_summary_since");
  std::vector<AnswerRecord> rows;
  for (int k = 1; k <= 10; ++k) rows.push_back(Answer("Tess.Dat", 7, "2000-01-01", k, "s", true));
  Append(path, rows);
  pc::AnswerHistory history(path);
  CountingFold first;
  history.FoldStudentAnswers("Tess.Dat", 7, 1, first);
  EXPECT_TRUE(first.started);
  EXPECT_FALSE(first.fromKept);
  EXPECT_EQ(first.taken.size(), 10u);

  CountingFold second;
  history.FoldStudentAnswers("TESS.DAT", 7, 1, second);  // DOS folds the name
  EXPECT_TRUE(second.fromKept);
  EXPECT_EQ(second.kept.answers, 10);
  EXPECT_TRUE(second.taken.empty());

  history.Record(Answer("Tess.Dat", 7, "2000-01-02", 1, "s", false));
  history.Record(Answer("Tess.Dat", 7, "2000-01-02", 2, "s", true));
  CountingFold third;
  history.FoldStudentAnswers("Tess.Dat", 7, 1, third);
  EXPECT_EQ(third.kept.answers, 10);
  ASSERT_EQ(third.taken.size(), 2u);
  EXPECT_FALSE(third.taken[0].correct);
  EXPECT_EQ(third.taken[1].at, "2000-01-02T10:00:00.000Z");
}

TEST(PracticeSummary, NoSummaryReachesAnotherStudentFileActivityOrRules) {
  const std::string path = TempHistory("hv_summary_keys");
  Append(path, {Answer("Tess.Dat", 7, "2000-01-01", 1, "s", true),
                Answer("Tess.Dat", 8, "2000-01-01", 1, "s", true),
                Answer("Sam.Dat", 7, "2000-01-01", 1, "s", true),
                Answer("", 7, "2000-01-01", 1, "s", true)});
  pc::AnswerHistory history(path);
  CountingFold kept;
  history.FoldStudentAnswers("Tess.Dat", 7, 1, kept);
  ASSERT_EQ(kept.taken.size(), 1u);

  struct Case {
    const char* file;
    int activity;
    int rules;
    size_t taken;
  };
  for (const Case& c : {Case{"Sam.Dat", 7, 1, 1}, Case{"Tess.Dat", 8, 1, 1},
                        Case{"Tess.Dat", 7, 2, 1}, Case{"Tessa.Dat", 7, 1, 0}}) {
    CountingFold fold;
    history.FoldStudentAnswers(c.file, c.activity, c.rules, fold);
    EXPECT_FALSE(fold.fromKept) << c.file << " " << c.activity << " rules " << c.rules;
    EXPECT_EQ(fold.taken.size(), c.taken) << c.file << " " << c.activity << " rules " << c.rules;
  }
  // A summary made under other rules was made again in their place.
  CountingFold again;
  history.FoldStudentAnswers("Tess.Dat", 7, 2, again);
  EXPECT_TRUE(again.fromKept);
  EXPECT_TRUE(again.taken.empty());
}

TEST(PracticeSummary, AnOlderSummaryNeverReplacesANewerOne) {
  const std::string path = TempHistory("hv_summary_older");
  Append(path, {Answer("Tess.Dat", 7, "2000-01-01", 1, "s", true),
                Answer("Tess.Dat", 7, "2000-01-01", 2, "s", true)});
  std::string error;
  auto store = pc::SqliteHistory::Open(path, false, error);
  ASSERT_TRUE(store) << error;
  pc::PracticeSummaryRecord newer;
  newer.rules = 1;
  newer.through = 2;
  newer.answers = 2;
  newer.level = 3;
  newer.skills = {{"minor third up", 2, 11000, 5, 4, 10998}, {"octave", 1, 10999, 1, 0, 10998}};
  ASSERT_TRUE(store->KeepSummary("Tess.Dat", 7, newer, 100));
  pc::PracticeSummaryRecord older = newer;
  older.through = 1;
  older.level = 1;
  older.skills.clear();
  ASSERT_TRUE(store->KeepSummary("tess.dat", 7, older, 100));

  pc::PracticeSummaryRecord read;
  ASSERT_TRUE(store->KeptSummary("Tess.Dat", 7, read));
  EXPECT_EQ(read.through, 2);
  EXPECT_EQ(read.level, 3);
  ASSERT_EQ(read.skills.size(), 2u);
  EXPECT_EQ(read.skills[0].skill, "minor third up");
  EXPECT_EQ(read.skills[0].box, 2);
  EXPECT_EQ(read.skills[0].dueDay, 11000);
  EXPECT_EQ(read.skills[0].answers, 5);
  EXPECT_EQ(read.skills[0].rights, 4);
  EXPECT_EQ(read.skills[0].lastDay, 10998);
  EXPECT_EQ(read.skills[1].skill, "octave");
}

TEST(PracticeSummary, AnswersWaitingForALockedFileAreTakenInButNotKept) {
  const std::string path = TempHistory("hv_summary_waiting");
  Append(path, {Answer("Tess.Dat", 7, "2000-01-01", 1, "s", true)});
  pc::AnswerHistory history(path, 50);
  CountingFold first;
  history.FoldStudentAnswers("Tess.Dat", 7, 1, first);
  ASSERT_EQ(first.taken.size(), 1u);

  auto other = test::OpenSqlite(path, false);
  ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  testing::internal::CaptureStderr();  // the history says it falls behind, then catches up
  history.Record(Answer("Tess.Dat", 7, "2000-01-02", 1, "s", false));
  ASSERT_EQ(history.Waiting(), 1u);
  CountingFold locked;
  history.FoldStudentAnswers("Tess.Dat", 7, 1, locked);
  EXPECT_TRUE(locked.fromKept);
  ASSERT_EQ(locked.taken.size(), 1u);
  EXPECT_FALSE(locked.taken[0].correct);
  ASSERT_EQ(sqlite3_exec(other.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

  const bool flushed = history.Flush(1000);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(flushed);
  CountingFold after;
  history.FoldStudentAnswers("Tess.Dat", 7, 1, after);
  EXPECT_EQ(after.kept.answers, 1);  // the waiting answer was never kept as taken in
  ASSERT_EQ(after.taken.size(), 1u);
  EXPECT_FALSE(after.taken[0].correct);
}

// A file large enough to have its pages checked while it is read: the summary of what was read
// meanwhile is kept once the check has passed, into that file; a damaged one's goes nowhere,
// least of all into the fresh file started in its place.
TEST(PracticeSummary, ASummaryReadWhileThePagesAreCheckedIsKeptOnlyInTheFileItWasReadFrom) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "sound");
    const std::string path = TempHistory("hv_summary_checked");
    constexpr int kRows = 200;
    if (damaged) {
      test::MakeDamagedHistory(path, test::Damage::LeafCells, kRows, 30000);
    } else {
      std::vector<AnswerRecord> rows;
      for (int k = 1; k <= kRows; ++k) {
        rows.push_back(Answer("Tess.Dat", 7, "2026-12-21", 1 + (k - 1) % 10, "s", k % 2 == 1));
        rows.back().question = "[" + std::string(30000, ' ') + "]";
      }
      Append(path, rows);
    }
    ASSERT_GE(static_cast<long long>(std::filesystem::file_size(path)),
              pc::HISTORY_CHECK_APART_BYTES);
    testing::internal::CaptureStderr();
    {
      pc::AnswerHistory history(path);
      CountingFold fold;
      history.FoldStudentAnswers("Tess.Dat", 7, 1, fold);
      EXPECT_LE(fold.taken.size(), static_cast<size_t>(kRows));
      history.Record(Answer("Tess.Dat", 7, "2026-12-22", 1, "s", true));
    }
    testing::internal::GetCapturedStderr();
    auto db = test::OpenSqlite(path);
    const std::string kept =
        test::QueryText(
            db.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'practice_summaries'") == "1"
            ? test::QueryText(db.get(), "SELECT through_id FROM practice_summaries")
            : "none";
    EXPECT_EQ(kept, damaged ? "none" : std::to_string(kRows));
  }
}

// What adaptive practice reads of a history: the level and every skill's standing.
struct Reading {
  int level = 0;
  std::map<std::string, SkillStanding> standings;
};

Reading Read(const std::string& path) {
  test::HeadlessOptions o;
  o.practice = pc::PRACTICE_AUTO;
  o.history = path;
  test::HeadlessMachine machine(o);
  historyStudentFile = "Tess.Dat";
  return {HistoryLevel(7), StudentSkillStandings("Tess.Dat", 7)};
}

TEST(PracticeSummary, ASummaryKeptAlongTheWayGivesWhatEveryAnswerGives) {
  // Launches over several days: levels earned and lost, skills right and missed, due and not.
  std::vector<AnswerRecord> rows;
  const char* days[] = {"2000-01-01", "2000-01-02", "2000-01-02", "2000-01-05", "2000-01-20"};
  const char* skills[] = {"minor third up", "major third up", "perfect fifth up"};
  int level = 1;
  for (int launch = 0; launch < 5; ++launch) {
    int rights = 0;
    for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
      const bool right = (launch % 2 == 0) ? k != 4 : k % 3 == 0;
      rights += right ? 1 : 0;
      rows.push_back(
          Answer("Tess.Dat", 7, days[launch], k, skills[(k + launch) % 3], right, level));
    }
    level = NextLevel(level, rights);
  }
  rows.push_back(Answer("Tess.Dat", 7, "2000-01-21", 1, skills[0], true, level));  // going on

  const std::string whole = TempHistory("hv_summary_whole");
  Append(whole, rows);
  const Reading fromEveryAnswer = Read(whole);

  // The same answers, with summaries kept after each launch, and the last ones added by a
  // program that keeps none.
  const std::string along = TempHistory("hv_summary_along");
  for (size_t from = 0; from < rows.size(); from += PRACTICE_PROBLEMS) {
    const size_t to = std::min(rows.size(), from + PRACTICE_PROBLEMS);
    Append(along, std::vector<AnswerRecord>(rows.begin() + static_cast<long>(from),
                                            rows.begin() + static_cast<long>(to)));
    if (to + PRACTICE_PROBLEMS < rows.size()) Read(along);
  }
  const Reading fromSummary = Read(along);

  EXPECT_EQ(fromSummary.level, fromEveryAnswer.level);
  EXPECT_EQ(fromSummary.standings, fromEveryAnswer.standings);
  EXPECT_EQ(fromEveryAnswer.standings.size(), 3u);
  // The summary is kept again, reaching the last answer.
  {
    auto db = test::OpenSqlite(along);
    EXPECT_EQ(test::QueryText(db.get(), "SELECT through_id FROM practice_summaries"),
              std::to_string(rows.size()));
  }
  // One changed by hand into what no answers make is not taken: the answers are read again.
  for (const char* change :
       {"UPDATE practice_skills SET box = -3", "UPDATE practice_summaries SET level = 99",
        "UPDATE practice_skills SET rights = answers + 1"}) {
    SCOPED_TRACE(change);
    {
      auto db = test::OpenSqlite(along, false);
      ASSERT_EQ(sqlite3_exec(db.get(), change, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const Reading afterChange = Read(along);
    EXPECT_EQ(afterChange.level, fromEveryAnswer.level);
    EXPECT_EQ(afterChange.standings, fromEveryAnswer.standings);
  }
  historyStudentFile = "";
}

}  // namespace
}  // namespace hv
