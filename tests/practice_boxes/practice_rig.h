// What the generator tests of the answer-box activities share: launches from many seeds of the
// program's generator, the written notes read back from the score with their pitch worked out
// from the staff itself (letter and octave of the line or space, plus the accidental), and the
// activity's own judging of a chosen box.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "activities/frame/frame.h"
#include "activity_rig.h"
#include "notation/score.h"
#include "platform/host/machine.h"
#include "platform/pc.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv::test::practice {

constexpr int kLevels = 4;
constexpr int kLaunches = 200;          // seeds per level
constexpr int kProblemsPerLaunch = 10;  // 2,000 problems per level
constexpr int kLowestPosition = 10;     // G5
constexpr int kHighestPosition = 32;    // F2

// --- the staff, from music theory ----------------------------------------------------------------
// Letters C D E F G A B are 0..6. Position 21 is middle C (C4); one position is one letter.
inline int DiatonicIndex(int position) {
  return 7 * 4 + (21 - position);
}
inline int LetterOf(int position) {
  return DiatonicIndex(position) % 7;
}
inline int OctaveOf(int position) {
  return DiatonicIndex(position) / 7;
}
// The MIDI note of the natural letter on `position` (C4 = 60).
inline int NaturalNote(int position) {
  static constexpr int kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
  return 12 * (OctaveOf(position) + 1) + kSemitones[LetterOf(position)];
}
inline std::string LetterName(int position) {
  return std::string(1, "CDEFGAB"[LetterOf(position)]);
}

struct WrittenNote {
  int position = 0;
  int accidental = 0;  // -2..+2
  int x = 0;
  int Sounds() const { return NaturalNote(position) + accidental; }
};

// The notes of the score in the order they were placed, each with the accidental placed just
// before it on the same position (a lone accidental fails the test).
inline std::vector<WrittenNote> WrittenNotes() {
  std::vector<WrittenNote> notes;
  int pendingAccidental = 0;
  int pendingPosition = -1;
  for (int k = 1; k <= entryCount; ++k) {
    const ScoreEntry& e = ScoreBuffer[k];
    if (e.code >= 46 && e.code <= 50) {
      EXPECT_EQ(pendingPosition, -1) << "two accidentals in a row at entry " << k;
      pendingAccidental = 48 - e.code;
      pendingPosition = e.position;
      continue;
    }
    WrittenNote n;
    n.position = e.position;
    n.x = e.x;
    if (pendingPosition >= 0) {
      EXPECT_EQ(pendingPosition, e.position) << "an accidental on another line than its note";
      n.accidental = pendingAccidental;
    }
    pendingPosition = -1;
    pendingAccidental = 0;
    notes.push_back(n);
  }
  EXPECT_EQ(pendingPosition, -1) << "an accidental without its note";
  return notes;
}

// A written note's name as a musician writes it in words: "E4", "F-sharp4", "B-double-flat3"
// (the octave goes with the letter).
inline std::string NoteName(const WrittenNote& n) {
  static const char* const kWords[5] = {"-double-flat", "-flat", "", "-sharp", "-double-sharp"};
  return LetterName(n.position) + kWords[n.accidental + 2] + std::to_string(OctaveOf(n.position));
}

inline void ExpectOnStaff(const std::vector<WrittenNote>& notes, const std::string& what) {
  for (const WrittenNote& n : notes) {
    EXPECT_GE(n.position, kLowestPosition) << what;
    EXPECT_LE(n.position, kHighestPosition) << what;
  }
}

// --- seeds ---------------------------------------------------------------------------------------
// Seeds the program's generator afresh for launch `launch` (the clock's hundredths differ).
inline void SeedLaunch(int launch) {
  (void)launch;
  pc::Delay(10);
  pc::Randomize();
}

// Seeds the program's generator with `seed`, the same in every run.
inline void SeedFixed(uint32_t seed) {
  pc::CurrentMachine().Rng().Seed(seed);
}

// --- keys, from music theory --------------------------------------------------------------------
// Sharps (+) or flats (-) of the major key on pitch class `pc` (C = 0): its place on the circle
// of fifths, F sharp with six sharps.
inline int MajorKeySignature(int pc) {
  const int fifths = (7 * ((pc % 12 + 12) % 12)) % 12;
  return fifths <= 6 ? fifths : fifths - 12;
}
// The pitch classes whose major key has at most `accidentals` sharps or flats.
inline size_t MajorKeysWithin(int accidentals) {
  size_t n = 0;
  for (int pc = 0; pc < 12; ++pc) n += std::abs(MajorKeySignature(pc)) <= accidentals ? 1 : 0;
  return n;
}

// `counts` holds `keys` different keys, none drawn more than twice as often as another.
template <class Key>
void ExpectEvenSpread(const std::map<Key, int>& counts, size_t keys, const std::string& what) {
  EXPECT_EQ(counts.size(), keys) << what;
  if (counts.empty()) return;
  const auto [least, most] =
      std::minmax_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_LE(most->second, 2 * least->second)
      << what << ": key " << most->first << " " << most->second << " times, key " << least->first
      << " " << least->second << " times";
}

// --- judging -------------------------------------------------------------------------------------
// The activity's judging (JudgeAnswerBox against the activity's right box) accepts `box`: the
// correct count goes up by one. A refused box waits for a key after the question is heard again;
// one comes long after that.
inline bool JudgedRight(int box, int activityRightBox, HeadlessMachine& machine) {
  const int before = student.Tally(currentActivity).correct;
  if (box != activityRightBox) machine.Feed("wait 20000\nkey SPACE");
  const bool goesOn = JudgeAnswerBox(box, activityRightBox, {});
  EXPECT_TRUE(goesOn);
  return student.Tally(currentActivity).correct == before + 1;
}

// The right box by theory is accepted and another box refused.
inline void ExpectJudging(int rightBoxByTheory, int activityRightBox, HeadlessMachine& machine,
                          const std::string& what) {
  EXPECT_TRUE(JudgedRight(rightBoxByTheory, activityRightBox, machine)) << what;
  const int wrong = rightBoxByTheory % ANSWER_BOX_COUNT + 1;
  EXPECT_FALSE(JudgedRight(wrong, activityRightBox, machine)) << what;
}

}  // namespace hv::test::practice
