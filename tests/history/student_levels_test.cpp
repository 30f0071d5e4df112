// Adaptive practice tells students apart by their student file: two files with one student
// name keep their levels apart, a file named in another case is the same student (as DOS folds
// names), and answers given with no student file raise the level of their own run only.
#include <gtest/gtest.h>

#include <string>

#include "activities/frame/frame.h"
#include "activities/practice/answer_history.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "headless_machine.h"
#include "platform/pc.h"
#include "state/state.h"

namespace hv {
namespace {

// One finished practice launch of Triads with `rights` of ten right.
void FinishLaunch(int rights) {
  currentActivity = 7;
  BeginLaunch(7);
  BeginActivity();
  for (int k = 1; k <= PRACTICE_PROBLEMS; ++k) {
    CountTry();
    SetProblemItem("item " + std::to_string(k), "minor triad, root position");
    RecordJudgement("{}", "{}", k <= rights);
  }
  currentActivity = 0;
}

test::HeadlessOptions AutoPractice(const std::string& history) {
  test::HeadlessOptions o;
  o.practice = pc::PRACTICE_AUTO;
  o.history = history;
  return o;
}

TEST(PracticeStudents, TwoFilesWithOneNameAreTwoStudentsAndNoFileIsNobody) {
  const std::string path = test::MakeTempDir("hv_history_student_levels") + "/Harmvst.sqlite";
  {
    test::HeadlessMachine machine(AutoPractice(path));
    ResetPractice();
    studentName = "Sam";
    historyStudentFile = "Sam1.Dat";
    EXPECT_EQ(ChooseLevel(7), 1);
    FinishLaunch(9);
    EXPECT_EQ(ChooseLevel(7), 2);
    historyStudentFile = "Sam2.Dat";  // the same name, another student
    EXPECT_EQ(ChooseLevel(7), 1);
    historyStudentFile = "SAM1.DAT";
    EXPECT_EQ(ChooseLevel(7), 2);
    // Without a student file: only this run's answers given without one count.
    historyStudentFile.clear();
    EXPECT_EQ(ChooseLevel(7), 1);
    FinishLaunch(10);
    EXPECT_EQ(ChooseLevel(7), 2);
    historyStudentFile = "Sam2.Dat";
    EXPECT_EQ(ChooseLevel(7), 1);
    ResetPractice();
  }
  // The next run: the answers without a file belong to nobody; Sam1's level is kept.
  test::HeadlessMachine machine(AutoPractice(path));
  ResetPractice();
  studentName = "Sam";
  historyStudentFile.clear();
  EXPECT_EQ(ChooseLevel(7), 1);
  historyStudentFile = "sam1.dat";
  EXPECT_EQ(ChooseLevel(7), 2);
  historyStudentFile.clear();
  ResetPractice();
}

}  // namespace
}  // namespace hv
