// The figures of the status line and of the Statistics screen.
#include <gtest/gtest.h>

#include "progress/statistics.h"
#include "state/student_record.h"

namespace hv {
namespace {

// Checks the figures derived from the tallies of correct answers and tries: a whole percentage for
// the status line, fixed-width text for the Statistics screen, and the current problem number.
// Both percentage functions get the same pairs, so their different rounding can be compared. The
// last test works on the shared student record and clears it before and after.
struct PercentCase {
  uint32_t correct, tries;
  int status;
  const char* statistics;
};

TEST(Percent, StatusLineAndStatisticsScreen) {
  // Ties go to the even number on the status line: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives
  // 38. Zero tries must give 0.
  const PercentCase cases[] = {
      {0, 0, 0, "  0.0"},  {2, 3, 67, " 66.7"},  {3, 4, 75, " 75.0"},       {1, 3, 33, " 33.3"},
      {0, 5, 0, "  0.0"},  {5, 5, 100, "100.0"}, {1, 8, 12, " 12.5"},       {3, 8, 38, " 37.5"},
      {1, 6, 17, " 16.7"}, {7, 9, 78, " 77.8"},  {999, 1000, 100, " 99.9"},
  };
  for (const PercentCase& c : cases) {
    EXPECT_EQ(StatusPercent(c.correct, c.tries), c.status) << c.correct << "/" << c.tries;
    EXPECT_EQ(StatisticsPercent(c.correct, c.tries), c.statistics) << c.correct << "/" << c.tries;
  }
}

TEST(Percent, CountsAreFourWide) {
  EXPECT_EQ(StatisticsCount(0), "   0");
  EXPECT_EQ(StatisticsCount(12), "  12");
  EXPECT_EQ(StatisticsCount(9999), "9999");
}

TEST(StatusLine, ProblemNumbers) {
  EXPECT_EQ(StatusProblemNumber(0, 0), 0);  // Free Form Play
  EXPECT_EQ(StatusProblemNumber(0, 3), 3);
  EXPECT_EQ(StatusProblemNumber(7, 0), 1);  // before the first answer
  EXPECT_EQ(StatusProblemNumber(7, 9), 10);
  EXPECT_EQ(StatusProblemNumber(7, 10), 10);  // stays at 10
  EXPECT_EQ(StatusProblemNumber(7, 25), 10);
}

TEST(StudentRecord, ProgressAndTotals) {
  ClearTallies();
  EXPECT_FALSE(StudentHasProgress());
  EXPECT_EQ(TotalTries(), 0u);
  student.Tally(7) = {2, 3};
  student.Tally(14) = {1, 1};
  EXPECT_TRUE(StudentHasProgress());
  EXPECT_EQ(TotalCorrect(), 3u);
  EXPECT_EQ(TotalTries(), 4u);
  EXPECT_EQ(StatusPercent(TotalCorrect(), TotalTries()), 75);
  // Sums are taken in 32 bits on the status line.
  student.Tally(1) = {60000, 60000};
  student.Tally(2) = {60000, 60000};
  // 3 + 1 + 60000 + 60000 = 120004, which a 16-bit sum would wrap to 54468.
  EXPECT_EQ(TotalTries(), 120004u);
  ClearTallies();
  EXPECT_FALSE(StudentHasProgress());
}

}  // namespace
}  // namespace hv
