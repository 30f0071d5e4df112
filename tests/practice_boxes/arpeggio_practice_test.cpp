// Arpeggio Identification in practice mode: 2,000 generated questions per level, each written
// and judged by the activity's own code and checked against the chords of music theory.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "activities/answer_boxes/arpeggio_ident.h"
#include "practice_rig.h"

namespace hv {
namespace {

using namespace test::practice;

// Semitones above the root of the third, fifth and (0: none) seventh, by box label.
struct ChordQuality {
  std::string label;
  std::string name;
  int third;
  int fifth;
  int seventh;
};
const ChordQuality kQualities[] = {
    {"Major", "major triad", 4, 7, 0},
    {"Minor", "minor triad", 3, 7, 0},
    {"Diminishd", "diminished triad", 3, 6, 0},
    {"Augmented", "augmented triad", 4, 8, 0},
    {"Major m7", "dominant seventh chord", 4, 7, 10},
    {"Minor m7", "minor seventh chord", 3, 7, 10},
    {"Dim. d7", "diminished seventh chord", 3, 6, 9},
    {"Aug. m7", "augmented seventh chord", 4, 8, 10},
};

struct LevelCase {
  int level;
  std::set<std::string> qualities;
};
const LevelCase kLevels[] = {
    {1, {"Major", "Minor"}},
    {2, {"Major", "Minor", "Diminishd", "Augmented"}},
    {3, {"Major m7", "Minor m7", "Dim. d7", "Aug. m7"}},
    {4, {"Major", "Minor", "Diminishd", "Augmented", "Major m7", "Minor m7", "Dim. d7", "Aug. m7"}},
};

int Above(int note, int root) {
  return ((note - root) % 12 + 12) % 12;
}

TEST(ArpeggioPractice, EveryLevelWritesSpellsPlaysAndJudgesItsQuestions) {
  test::ActivityRig rig(ARPEGGIO_IDENT);
  for (const LevelCase& c : kLevels) {
    std::set<std::string> qualitiesSeen;
    for (int launch = 0; launch < kLaunches; ++launch) {
      SeedLaunch(launch);
      ArpeggioQuestion previous;
      for (int k = 0; k < kProblemsPerLaunch; ++k) {
        const ArpeggioQuestion q = GenerateArpeggioQuestion(c.level, k > 0 ? &previous : nullptr);
        const std::string what = "level " + std::to_string(c.level) + " launch " +
                                 std::to_string(launch) + " problem " + std::to_string(k + 1) +
                                 " type " + std::to_string(q.type) + " root " +
                                 std::to_string(q.rootNote);
        if (k > 0) {
          EXPECT_FALSE(q == previous) << what;
        }
        previous = q;

        SetArpeggioProblem(q);
        ClearScoreBuffer();
        DrawArpeggio();
        const std::vector<WrittenNote> notes = WrittenNotes();
        const bool seventh = notes.size() == 9;
        ASSERT_TRUE(notes.size() == 7 || seventh) << what;
        ExpectOnStaff(notes, what);
        EXPECT_EQ(ArpeggioNoteCount(), seventh ? 4 : 3) << what;

        // Up from the root by thirds to the octave and back the same way.
        const std::vector<int> steps = seventh ? std::vector<int>{0, 2, 4, 6, 7, 6, 4, 2, 0}
                                               : std::vector<int>{0, 2, 4, 7, 4, 2, 0};
        const WrittenNote& root = notes[0];
        for (size_t i = 0; i < notes.size(); ++i) {
          EXPECT_EQ(notes[i].position, root.position - steps[i]) << what;
          EXPECT_EQ(notes[i].Sounds(), notes[notes.size() - 1 - i].Sounds()) << what;
        }
        EXPECT_EQ(notes[seventh ? 4 : 3].Sounds(), root.Sounds() + 12) << what;

        // The quality by the semitones of the written third, fifth and seventh.
        const int third = Above(notes[1].Sounds(), root.Sounds());
        const int fifth = Above(notes[2].Sounds(), root.Sounds());
        const int sev = seventh ? Above(notes[3].Sounds(), root.Sounds()) : 0;
        int box = 0;
        for (const ChordQuality& quality : kQualities) {
          if (quality.third != third || quality.fifth != fifth || quality.seventh != sev) continue;
          qualitiesSeen.insert(quality.label);
          // Named from the lowest note played: the written root an octave down.
          WrittenNote lowest = root;
          lowest.position += 7;
          EXPECT_EQ(ArpeggioItem(), quality.name + ", arpeggio from " + NoteName(lowest)) << what;
          for (int b = 1; b <= 4; ++b) {
            if (ArpeggioLabels()[static_cast<size_t>(b - 1)] == quality.label) box = b;
          }
        }
        ASSERT_NE(box, 0) << what << ": no chord of the boxes";

        // Written one octave above what is played from the root: every written note is played.
        const int16_t* played = ArpeggioChordNotes();
        EXPECT_EQ(played[0], q.rootNote) << what;
        EXPECT_EQ(root.Sounds(), played[0] + 12) << what;
        for (int i = 1; i < ArpeggioNoteCount(); ++i) {
          EXPECT_EQ(notes[static_cast<size_t>(i)].Sounds(), played[i] + 12) << what;
        }
        EXPECT_GE(played[0], 41) << what;
        EXPECT_LE(played[0] + 24, 79) << what;

        const std::set<std::string_view> labels(ArpeggioLabels().begin(), ArpeggioLabels().end());
        EXPECT_EQ(labels.size(), 4u) << what;
        if (k == 0) ExpectJudging(box, ArpeggioRightBox(), *rig.machine, what);
      }
    }
    EXPECT_EQ(qualitiesSeen, c.qualities) << "level " << c.level;
  }
}

}  // namespace
}  // namespace hv
