// Chord Progressions in practice mode: 2,000 generated questions per level, each voiced, written
// and judged by the activity's own code and checked against the major keys of music theory; the
// other boxes differ from the played progression in as many chords as the level asks.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "activities/answer_boxes/chord_progressions.h"
#include "midi/voices.h"
#include "practice_rig.h"

namespace hv {
namespace {

using namespace test::practice;

// Semitones of the major scale's degrees above the tonic.
constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kLetterSemitones[7] = {0, 2, 4, 5, 7, 9, 11};  // C D E F G A B
constexpr int kLetterFifths[7] = {0, 2, 4, -1, 1, 3, 5};     // places on the circle of fifths

std::vector<int> Numbers(const std::string& label) {
  std::istringstream in(label);
  std::vector<int> numbers;
  int n = 0;
  while (in >> n) numbers.push_back(n);
  return numbers;
}

int Mod(int a, int m) {
  return (a % m + m) % m;
}

struct LevelCase {
  int level;
  int minDifference, maxDifference;  // chords in which another box differs
  int accidentals;                   // the most sharps or flats of the key
};
const LevelCase kLevels[] = {{1, 3, 4, 1}, {2, 2, 2, 2}, {3, 1, 1, 3}, {4, 1, 1, 6}};

TEST(ChordProgressionsPractice, EveryLevelVoicesWritesSpellsAndJudgesItsQuestions) {
  test::ActivityRig rig(CHORD_PROGRESSIONS);
  for (const LevelCase& c : kLevels) {
    std::set<int> signaturesSeen;
    std::set<int> rightBoxesSeen;
    for (int launch = 0; launch < kLaunches; ++launch) {
      SeedLaunch(launch);
      ProgressionQuestion previous;
      std::vector<int> previousPlayed;
      for (int k = 0; k < kProblemsPerLaunch; ++k) {
        const ProgressionQuestion q =
            GenerateProgressionQuestion(c.level, k > 0 ? &previous : nullptr);
        previous = q;
        const std::string what = "level " + std::to_string(c.level) + " launch " +
                                 std::to_string(launch) + " problem " + std::to_string(k + 1) +
                                 " tonic " + std::to_string(q.tonic);
        SetProgressionBoxes(q);
        SetProgressionTonic(q.tonic);
        VoiceProgression();
        ClearScoreBuffer();
        DrawProgression();

        const std::array<std::string, 4> labels = ProgressionLabels();
        EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), 4u) << what;
        // Three notes a chord, written as they sound.
        const std::vector<WrittenNote> notes = WrittenNotes();
        ASSERT_EQ(notes.size(), 12u) << what;
        ExpectOnStaff(notes, what);
        std::vector<int> sounding;
        for (const auto& chord : progressionChords) {
          for (int16_t note : chord) {
            if (note != 0) sounding.push_back(note);
          }
        }
        ASSERT_EQ(sounding.size(), 12u) << what;
        for (size_t i = 0; i < 12; ++i) {
          EXPECT_EQ(notes[i].Sounds(), sounding[i]) << what;
          EXPECT_GE(sounding[i], 57) << what;
          EXPECT_LE(sounding[i], 80) << what;
        }

        // Each chord is a triad on a step of the major scale of the tonic heard first, spelled
        // in the key: the tonic's letter is the same for the four chords, and every note is the
        // key's degree for its letter.
        std::vector<int> played;  // the scale steps heard
        std::set<int> tonicLetters;
        for (size_t m = 0; m < 4; ++m) {
          std::set<int> letters;
          for (size_t i = 0; i < 3; ++i) letters.insert(LetterOf(notes[3 * m + i].position));
          int rootLetter = -1;
          for (int l : letters) {
            if (letters.count((l + 2) % 7) == 1 && letters.count((l + 4) % 7) == 1) rootLetter = l;
          }
          ASSERT_NE(rootLetter, -1) << what << ": chord " << m + 1 << " is no triad";
          int step = 0;
          for (size_t i = 0; i < 3; ++i) {
            const WrittenNote& n = notes[3 * m + i];
            if (LetterOf(n.position) != rootLetter) continue;
            for (int d = 0; d < 7; ++d) {
              if (kMajorScale[d] == Mod(n.Sounds() - q.tonic, 12)) step = d + 1;
            }
          }
          ASSERT_NE(step, 0) << what << ": chord " << m + 1 << " has no root in the key";
          played.push_back(step);
          tonicLetters.insert(Mod(rootLetter - (step - 1), 7));
        }
        ASSERT_EQ(tonicLetters.size(), 1u) << what;
        const int tonicLetter = *tonicLetters.begin();
        const int tonicAccidental = Mod(q.tonic - kLetterSemitones[tonicLetter] + 6, 12) - 6;
        EXPECT_LE(std::abs(tonicAccidental), 1) << what;
        for (const WrittenNote& n : notes) {
          const int degree = Mod(LetterOf(n.position) - tonicLetter, 7);
          EXPECT_EQ(Mod(n.Sounds() - q.tonic, 12), kMajorScale[degree]) << what;
        }
        const int signature = kLetterFifths[tonicLetter] + 7 * tonicAccidental;
        EXPECT_LE(std::abs(signature), c.accidentals) << what;
        signaturesSeen.insert(signature);

        // One box shows the steps heard; the others differ from them in as many chords as the
        // level asks.
        int theoryBox = 0;
        for (int b = 1; b <= 4; ++b) {
          const std::vector<int> shown = Numbers(labels[static_cast<size_t>(b - 1)]);
          ASSERT_EQ(shown.size(), 4u) << what;
          if (shown == played) {
            theoryBox = b;
            continue;
          }
          int differing = 0;
          for (size_t m = 0; m < 4; ++m) differing += shown[m] != played[m] ? 1 : 0;
          EXPECT_GE(differing, c.minDifference) << what;
          EXPECT_LE(differing, c.maxDifference) << what;
        }
        ASSERT_NE(theoryBox, 0) << what << ": no box shows the progression heard";
        {
          static const char* const kAccidentalWords[3] = {"-flat", "", "-sharp"};
          std::string item = "chord progression";
          for (int step : played) item += " " + std::to_string(step);
          item += std::string(" in ") + "CDEFGAB"[tonicLetter] +
                  kAccidentalWords[tonicAccidental + 1] + " major";
          EXPECT_EQ(ProgressionItem(), item) << what;
        }
        rightBoxesSeen.insert(theoryBox);
        if (k > 0) {
          EXPECT_NE(played, previousPlayed) << what;
        }
        previousPlayed = played;
        if (k == 0) ExpectJudging(theoryBox, ProgressionRightBox(), *rig.machine, what);
      }
    }
    EXPECT_EQ(rightBoxesSeen.size(), 4u) << "level " << c.level;
    EXPECT_EQ(signaturesSeen.size(), static_cast<size_t>(std::min(2 * c.accidentals + 1, 12)))
        << "level " << c.level;
  }
}

// Over 600 problems every key of a level's signatures comes, none more than twice as often as
// another, however few progressions the staff can write in it.
TEST(ChordProgressionsPractice, EveryLevelDrawsItsKeysEvenly) {
  test::ActivityRig rig(CHORD_PROGRESSIONS);
  for (const LevelCase& c : kLevels) {
    const std::string level = "level " + std::to_string(c.level);
    SeedFixed(static_cast<uint32_t>(200 + c.level));
    std::map<int, int> keys;  // pitch class of the tonic heard first -> draws
    ProgressionQuestion previous;
    for (int k = 0; k < 600; ++k) {
      const ProgressionQuestion q =
          GenerateProgressionQuestion(c.level, k % kProblemsPerLaunch != 0 ? &previous : nullptr);
      previous = q;
      ++keys[q.tonic % 12];
    }
    ExpectEvenSpread(keys, MajorKeysWithin(c.accidentals), level);
  }
}

}  // namespace
}  // namespace hv
