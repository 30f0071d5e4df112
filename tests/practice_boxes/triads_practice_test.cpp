// Triads in practice mode: 2,000 generated questions per level, each written, played and judged
// by the activity's own code, checked against the triads of music theory.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "activities/answer_boxes/triads.h"
#include "practice_rig.h"

namespace hv {
namespace {

using namespace test::practice;

// A triad's quality by the semitones of its third and fifth above the root.
struct Quality {
  std::string label;
  int third;
  int fifth;
};
const Quality kQualities[] = {
    {"Major", 4, 7}, {"Minor", 3, 7}, {"Diminishd", 3, 6}, {"Augmented", 4, 8}};

struct LevelCase {
  int level;
  std::set<std::string> qualities;  // what the level asks
  std::set<int> inversions;         // 0 root position, 1 first, 2 second
};

const LevelCase kLevels[] = {
    {1, {"Major", "Minor"}, {0}},
    {2, {"Major", "Minor", "Diminishd"}, {0}},
    {3, {"Major", "Minor", "Diminishd", "Augmented"}, {0}},
    {4, {"Major", "Minor", "Diminishd", "Augmented"}, {0, 1, 2}},
};

// The box whose label names the quality of a root position triad root-third-fifth.
int BoxOfQuality(int third, int fifth) {
  for (int box = 1; box <= 4; ++box) {
    const std::string label(TRIAD_LABELS[static_cast<size_t>(box - 1)]);
    for (const Quality& q : kQualities) {
      if (q.label == label && q.third == third && q.fifth == fifth) return box;
    }
  }
  return 0;
}

TEST(TriadsPractice, EveryLevelWritesSpellsPlaysAndJudgesItsQuestions) {
  test::ActivityRig rig(TRIADS);
  const std::set<std::string_view> labels(TRIAD_LABELS.begin(), TRIAD_LABELS.end());
  EXPECT_EQ(labels.size(), 4u);
  for (const LevelCase& c : kLevels) {
    std::set<std::string> qualitiesSeen;
    std::set<int> inversionsSeen;
    std::set<int> rightBoxesSeen;
    for (int launch = 0; launch < kLaunches; ++launch) {
      SeedLaunch(launch);
      TriadQuestion previous;
      for (int k = 0; k < kProblemsPerLaunch; ++k) {
        const TriadQuestion q = GenerateTriadQuestion(c.level, k > 0 ? &previous : nullptr);
        const std::string what = "level " + std::to_string(c.level) + " launch " +
                                 std::to_string(launch) + " problem " + std::to_string(k + 1);
        if (k > 0) {
          EXPECT_FALSE(q == previous) << what;
        }
        previous = q;

        EXPECT_GE(q.rootNote, 41) << what;
        EXPECT_LE(q.rootNote, 72) << what;
        SetTriadProblem(q);
        ClearScoreBuffer();
        DrawTriad();
        const std::vector<WrittenNote> notes = WrittenNotes();
        ASSERT_EQ(notes.size(), 3u) << what;
        ExpectOnStaff(notes, what);
        const int16_t* played = TriadChordNotes();
        for (size_t i = 0; i < 3; ++i) {
          EXPECT_EQ(notes[i].Sounds(), played[i]) << what << " note " << i;
          EXPECT_GE(played[i], 41) << what;
        }
        EXPECT_LT(played[0], played[1]) << what;
        EXPECT_LT(played[1], played[2]) << what;

        // The inversion from the stacking: thirds on thirds is root position; a fourth on top
        // of a third is the first inversion, a third on top of a fourth the second.
        const int lower = notes[0].position - notes[1].position;
        const int upper = notes[1].position - notes[2].position;
        int inversion = -1;
        if (lower == 2 && upper == 2) inversion = 0;
        if (lower == 2 && upper == 3) inversion = 1;
        if (lower == 3 && upper == 2) inversion = 2;
        ASSERT_NE(inversion, -1) << what;
        EXPECT_EQ(inversion, q.inversion) << what;
        inversionsSeen.insert(inversion);
        // The root, third and fifth as written, by where the inversion puts them.
        const WrittenNote& root = notes[static_cast<size_t>((3 - inversion) % 3)];
        const WrittenNote& third = notes[static_cast<size_t>((4 - inversion) % 3)];
        const WrittenNote& fifth = notes[static_cast<size_t>((5 - inversion) % 3)];
        EXPECT_EQ(LetterOf(third.position), (LetterOf(root.position) + 2) % 7) << what;
        EXPECT_EQ(LetterOf(fifth.position), (LetterOf(root.position) + 4) % 7) << what;
        const int rootNote = root.Sounds();
        const int thirdAbove = ((third.Sounds() - rootNote) % 12 + 12) % 12;
        const int fifthAbove = ((fifth.Sounds() - rootNote) % 12 + 12) % 12;
        const int box = BoxOfQuality(thirdAbove, fifthAbove);
        ASSERT_NE(box, 0) << what << ": no triad quality";
        qualitiesSeen.insert(std::string(TRIAD_LABELS[static_cast<size_t>(box - 1)]));
        rightBoxesSeen.insert(box);
        EXPECT_EQ(q.rootNote % 12, rootNote % 12) << what;

        const char* const kWords[4] = {"major", "minor", "diminished", "augmented"};
        const char* const kInversions[3] = {"root position", "first inversion", "second inversion"};
        EXPECT_EQ(TriadItem(), std::string(kWords[box - 1]) + " triad, " + kInversions[inversion] +
                                   ", " + NoteName(root))
            << what;
        if (k == 0) ExpectJudging(box, q.type, *rig.machine, what);
      }
    }
    EXPECT_EQ(qualitiesSeen, c.qualities) << "level " << c.level;
    EXPECT_EQ(inversionsSeen, c.inversions) << "level " << c.level;
  }
}

}  // namespace
}  // namespace hv
