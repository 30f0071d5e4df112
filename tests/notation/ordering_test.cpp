// The score's quicksort: equal keys end in the order its partitioning gives.
#include "notation/ordering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

// Records keyed by x; the code word carries a tag so that the order of equal keys shows.
std::vector<ScoreEntry> ByX(const std::vector<int>& xs) {
  std::vector<ScoreEntry> r;
  // Tags follow the input order, so {30, 10} becomes 30 with 'a' and 10 with 'b'. Position is the
  // same in every record and cannot influence a sort on x.
  for (size_t k = 0; k < xs.size(); ++k)
    r.push_back(
        {static_cast<int16_t>(20), static_cast<int16_t>(xs[k]), static_cast<int16_t>('a' + k)});
  return r;
}

// Reads the whole vector, not just the sorted range, so records outside the range show up in the
// result too.
std::string Tags(const std::vector<ScoreEntry>& r) {
  std::string s;
  for (const ScoreEntry& e : r) s += static_cast<char>(e.code);
  return s;
}

// first and last are inclusive and count from 1, so 1 and 3 cover a vector of three.
struct SortCase {
  std::vector<int> xs;
  int first;
  int last;
  std::string expected;  // tags of the records after sorting
};

TEST(SortEntries, EqualKeysFollowThePartitioning) {
  // The sort is not stable: {5, 5} swaps to "ba". In the last case only b to f are sorted, so f
  // with key 1 moves to the front of the range, while g with key 2 stays last although it is
  // smaller than the sevens before it.
  const SortCase cases[] = {
      {{5, 5, 5}, 1, 3, "cba"},
      {{5, 5, 5, 5}, 1, 4, "cdab"},
      {{5, 5}, 1, 2, "ba"},
      {{30, 10, 30, 20, 10}, 1, 5, "bedac"},
      {{300, 300, 300, 310, 300, 300}, 1, 6, "efcabd"},
      {{1, 5, 5, 5, 9}, 1, 5, "adcbe"},
      {{7, 7, 7, 7, 7, 1, 2}, 2, 6, "afedbcg"},
  };
  for (const SortCase& c : cases) {
    std::vector<ScoreEntry> r = ByX(c.xs);
    SortEntries(r, 2, c.first, c.last);
    EXPECT_EQ(Tags(r), c.expected);
  }
}

// The second argument picks the key: 1 is position, 2 is x and 3 is code. Each call starts from
// the order the previous one left. Compared as unsigned words, -300 and -5 would land after 200.
TEST(SortEntries, SortsAscendingOnTheChosenWordAsSignedValues) {
  std::vector<ScoreEntry> r = {{33, -5, 49}, {10, 200, 35}, {21, -300, 37}, {15, 4, 46}};
  SortEntries(r, 1, 1, 4);
  EXPECT_EQ(r[0].position, 10);
  EXPECT_EQ(r[3].position, 33);
  SortEntries(r, 2, 1, 4);
  EXPECT_EQ(r[0].x, -300);
  EXPECT_EQ(r[1].x, -5);
  EXPECT_EQ(r[3].x, 200);
  SortEntries(r, 3, 1, 4);
  EXPECT_EQ(r[0].code, 35);
  EXPECT_EQ(r[3].code, 49);
  // Whole records move together.
  EXPECT_EQ(r[3], (ScoreEntry{33, -5, 49}));
}

// The keys are distinct on purpose, since equal keys may change places even in a range that is
// already in order. The second half sorts record 2 alone, which leaves its larger and smaller
// neighbours where they are.
TEST(SortEntries, SingleRecordAndSortedRangesStayAsTheyAre) {
  std::vector<ScoreEntry> sorted = ByX({1, 2, 3, 4, 5, 6, 7, 8});
  const std::vector<ScoreEntry> before = sorted;
  SortEntries(sorted, 2, 1, 8);
  EXPECT_EQ(sorted, before);
  std::vector<ScoreEntry> r = ByX({9, 3, 1});
  const std::vector<ScoreEntry> unsortedBefore = r;
  SortEntries(r, 2, 2, 2);
  EXPECT_EQ(r, unsortedBefore);
}

TEST(SortEntries, OnlyTheRangeIsTouched) {
  ScoreRecords records;
  // Keys fall from 999, so records 3 to 10 hold 997 down to 990 and come out reversed. Record 11
  // keeps 989 even though it is smaller than everything in the range.
  for (int k = 1; k <= 250; ++k) records[k] = {20, static_cast<int16_t>(1000 - k), 37};
  SortEntries(records, 2, 3, 10);
  EXPECT_EQ(records[1].x, 999);
  EXPECT_EQ(records[2].x, 998);
  EXPECT_EQ(records[3].x, 990);
  EXPECT_EQ(records[10].x, 997);
  EXPECT_EQ(records[11].x, 989);
}

TEST(SortEntries, ARangeBeyondTheArrayIsClipped) {
  std::vector<ScoreEntry> r = ByX({3, 2, 1});
  // With three records, 0 to 40 has to act as 1 to 3.
  SortEntries(r, 2, 0, 40);
  EXPECT_EQ(Tags(r), "cba");
}

}  // namespace
}  // namespace hv
