// Four Note Chords in practice mode: 2,000 generated questions per level, each written and
// judged by the activity's own code and checked against the chords of music theory; the other
// boxes are far from the chord at level 1 and nearest to it at level 4.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "activities/answer_boxes/four_note_chords.h"
#include "practice_rig.h"

namespace hv {
namespace {

using namespace test::practice;

// A chord by its name: the letters (staff steps) and semitones of its notes above the root.
struct ChordSpelling {
  std::string name;
  std::string words;
  std::vector<std::pair<int, int>> members;  // (steps, semitones) of notes 2..4
};
const ChordSpelling kChords[] = {
    {"Major m7", "dominant seventh chord", {{2, 4}, {4, 7}, {6, 10}}},
    {"Minor m7", "minor seventh chord", {{2, 3}, {4, 7}, {6, 10}}},
    {"Dim. d7", "diminished seventh chord", {{2, 3}, {4, 6}, {6, 9}}},
    {"Aug. m7", "augmented seventh chord", {{2, 4}, {4, 8}, {6, 10}}},
    {"Maj sus2", "major chord with added second", {{1, 2}, {2, 4}, {4, 7}}},
    {"Maj sus6", "major sixth chord", {{2, 4}, {4, 7}, {5, 9}}},
    {"Major M7", "major seventh chord", {{2, 4}, {4, 7}, {6, 11}}},
    {"Min sus2", "minor chord with added second", {{1, 2}, {2, 3}, {4, 7}}},
    {"Min sus4", "minor chord with added fourth", {{2, 3}, {3, 5}, {4, 7}}},
    {"Dim. m7", "half-diminished seventh chord", {{2, 3}, {4, 6}, {6, 10}}},
};

const ChordSpelling& ChordNamed(std::string_view name) {
  for (const ChordSpelling& c : kChords) {
    if (c.name == name) return c;
  }
  ADD_FAILURE() << "no chord named " << name;
  return kChords[0];
}

// Notes of one chord that the other lacks (pitch classes above a common root).
int Distance(const ChordSpelling& a, const ChordSpelling& b) {
  std::set<int> sa = {0}, sb = {0};
  for (const auto& m : a.members) sa.insert(m.second % 12);
  for (const auto& m : b.members) sb.insert(m.second % 12);
  int common = 0;
  for (int pc : sa) common += static_cast<int>(sb.count(pc));
  return 4 - common;
}

TEST(FourNoteChordsPractice, EveryLevelWritesSpellsAndJudgesItsQuestions) {
  test::ActivityRig rig(FOUR_NOTE_CHORDS);
  for (int level = 1; level <= kLevels; ++level) {
    std::set<std::string> chordsSeen;
    std::set<int> rightBoxesSeen;
    for (int launch = 0; launch < kLaunches; ++launch) {
      SeedLaunch(launch);
      FourNoteChordQuestion previous;
      for (int k = 0; k < kProblemsPerLaunch; ++k) {
        const FourNoteChordQuestion q =
            GenerateFourNoteChordQuestion(level, k > 0 ? &previous : nullptr);
        const std::string what = "level " + std::to_string(level) + " launch " +
                                 std::to_string(launch) + " problem " + std::to_string(k + 1);
        if (k > 0) {
          EXPECT_FALSE(q.chordType == previous.chordType && q.rootNote == previous.rootNote)
              << what;
        }
        previous = q;

        SetFourNoteChordProblem(q);
        ClearScoreBuffer();
        DrawFourNoteChord();
        const std::vector<WrittenNote> notes = WrittenNotes();
        ASSERT_EQ(notes.size(), 4u) << what;
        ExpectOnStaff(notes, what);
        const int16_t* played = FourNoteChordNotes();
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(notes[i].Sounds(), played[i]) << what;
        EXPECT_GE(played[0], 41) << what;
        EXPECT_LE(played[0], 72) << what;

        // The labels: four different chords; the right box names the written chord.
        const std::array<std::string_view, 4> labels = FourNoteChordLabels();
        EXPECT_EQ(std::set<std::string_view>(labels.begin(), labels.end()).size(), 4u) << what;
        int box = 0;
        for (int b = 1; b <= 4; ++b) {
          const ChordSpelling& c = ChordNamed(labels[static_cast<size_t>(b - 1)]);
          bool spelled = true;
          for (size_t i = 0; i < 3; ++i) {
            const int steps = notes[0].position - notes[i + 1].position;
            const int semitones = notes[i + 1].Sounds() - notes[0].Sounds();
            if (steps != c.members[i].first || semitones != c.members[i].second) spelled = false;
          }
          if (spelled) {
            EXPECT_EQ(box, 0) << what << ": two boxes name the chord";
            box = b;
          }
        }
        ASSERT_NE(box, 0) << what << ": no box names the written chord";
        rightBoxesSeen.insert(box);
        const ChordSpelling& right = ChordNamed(labels[static_cast<size_t>(box - 1)]);
        chordsSeen.insert(right.name);
        EXPECT_EQ(FourNoteChordItem(), right.words + " on " + NoteName(notes[0])) << what;

        // How close the other boxes are: level 1 two notes or more away; level 4 the nearest of
        // all chords.
        std::vector<int> distractorDistances;
        for (int b = 1; b <= 4; ++b) {
          if (b == box) continue;
          distractorDistances.push_back(
              Distance(right, ChordNamed(labels[static_cast<size_t>(b - 1)])));
        }
        const int farthestShown =
            *std::max_element(distractorDistances.begin(), distractorDistances.end());
        if (level == 1) {
          EXPECT_GE(*std::min_element(distractorDistances.begin(), distractorDistances.end()), 2)
              << what;
        }
        if (level == 4) {
          for (const ChordSpelling& c : kChords) {
            if (std::find(labels.begin(), labels.end(), c.name) != labels.end()) continue;
            EXPECT_GE(Distance(right, c), farthestShown) << what << ": " << c.name << " is nearer";
          }
        }
        // Arpegg is offered below chord level 3: levels 3 and 4 hear the chord whole only.
        EXPECT_EQ(q.chordLevel >= 3, level >= 3) << what;

        if (k == 0) ExpectJudging(box, FourNoteChordRightBox(), *rig.machine, what);
      }
    }
    EXPECT_EQ(chordsSeen.size(), 10u) << "level " << level;
    EXPECT_EQ(rightBoxesSeen.size(), 4u) << "level " << level;
  }
}

}  // namespace
}  // namespace hv
