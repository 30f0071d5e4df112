// A student whose name has accents: the DOS student file holds it in code page 437, the history
// in UTF-8, and the answers recorded under either form of the name are the student's own.
#include <gtest/gtest.h>

#include <string>

#include "activities/frame/frame.h"
#include "activities/practice/answer_history.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "headless_machine.h"
#include "platform/history/history_store.h"
#include "platform/pc.h"
#include "state/state.h"

namespace hv {
namespace {

constexpr const char* kDosName = "Jos\x82 M\x81ller";           // as the student file holds it
constexpr const char* kUtf8Name = "Jos\xC3\xA9 M\xC3\xBCller";  // "José Müller"

TEST(AccentedStudent, AnswersUnderTheOldAndTheNewFormOfTheNameAreTheStudents) {
  const std::string path = test::MakeTempDir("hv_history_accented") + "/Harmvst.sqlite";
  {
    // A finished launch at level 1 with 9 right, recorded when names were kept as the file's
    // bytes.
    std::string error;
    auto old = pc::SqliteHistory::Open(path, true, error);
    ASSERT_TRUE(old) << error;
    for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
      pc::AnswerRecord r;
      r.at = "1999-12-31T10:00:" + std::to_string(10 + k) + ".000Z";
      r.student = kDosName;
      r.studentFile = "Jose.Dat";
      r.activity = 7;
      r.practice = true;
      r.level = 1;
      r.problem = k;
      r.item = "item " + std::to_string(k);
      r.skill = "minor triad, root position";
      r.question = "[]";
      r.expected = "{}";
      r.given = "{}";
      r.correct = k <= 9;
      ASSERT_TRUE(old->Append(r, error)) << error;
    }
  }
  test::HeadlessOptions o;
  o.practice = pc::PRACTICE_AUTO;
  o.history = path;
  test::HeadlessMachine machine(o);
  ResetPractice();
  studentName = kDosName;
  historyStudentFile = "Jose.Dat";
  currentActivity = 7;
  EXPECT_EQ(ChooseLevel(7), 2);  // the old launch counts
  BeginLaunch(7);
  BeginActivity();
  for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
    CountTry();
    SetProblemItem("item " + std::to_string(k), "minor triad, root position");
    RecordJudgement("{}", "{}", k <= 9);
  }
  EXPECT_EQ(ChooseLevel(7), 3);  // and the new one, recorded in UTF-8, after it
  std::string error;
  auto file = pc::SqliteHistory::OpenForReading(path, error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->Count(kUtf8Name, 7), static_cast<size_t>(PRACTICE_PROBLEMS));
  EXPECT_EQ(file->Count(kDosName, 7), static_cast<size_t>(PRACTICE_PROBLEMS));
  currentActivity = 0;
  historyStudentFile.clear();
  ResetPractice();
}

}  // namespace
}  // namespace hv
