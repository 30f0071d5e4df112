// The four answer-box activities run in the process: what each writes into the score for its
// question, how it counts a right and a wrong answer, and the voiced progression that Chord
// Progressions leaves for the players.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "activities/answer_boxes/chord_progressions.h"
#include "answer_box_rig.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "screen/graphics_setup.h"

namespace hv {
namespace {

using test::ActivityRig;
using test::Entry;

// An entry as the activity gives it to PlaceIcon: StaffPosition, device x, icon.
struct Placed {
  int position;
  int deviceX;
  int code;
};

// The score's entries with their x turned back into the device x they were placed at.
std::vector<Entry> PlacedEntries() {
  std::vector<Entry> entries = test::ScoreEntries();
  for (Entry& e : entries) e.x = Nearest(e.x * ScaleX);
  return entries;
}

std::vector<Entry> Expected(const std::vector<Placed>& placed) {
  std::vector<Entry> entries;
  for (const Placed& p : placed) entries.push_back({p.position, p.deviceX, p.code});
  return entries;
}

// D-flat minor seventh from D-flat 4 (the octave above the root), up to D-flat 5 and back:
// every note flat, half notes from x 200 in steps of 38, each flat 12 before its note.
std::vector<Entry> ArpeggioEntries() {
  const int positions[] = {20, 18, 16, 14, 13, 14, 16, 18, 20};
  std::vector<Placed> placed;
  for (int i = 0; i < 9; ++i) {
    const int x = 200 + 38 * i;
    placed.push_back({positions[i], x - 12, FLAT});
    placed.push_back({positions[i], x, HALF_NOTE});
  }
  return Expected(placed);
}

// E-flat "Maj sus2": E flat and G in the stack at 325, F a second above stepping out to 337, B
// flat on top; both flats at 310.
std::vector<Entry> FourNoteChordEntries() {
  return Expected({{19, 310, FLAT},
                   {19, 325, WHOLE_NOTE},
                   {18, 337, WHOLE_NOTE},
                   {17, 325, WHOLE_NOTE},
                   {15, 310, FLAT},
                   {15, 325, WHOLE_NOTE}});
}

// B-flat 3 Dorian in A-flat major up and back: B flat C D flat E flat F G A flat B flat A flat G F
// E flat D flat C B flat, half notes at virtual x 152 to 544 in steps of 28.
std::vector<Entry> ModeEntries() {
  const int positions[] = {22, 21, 20, 19, 18, 17, 16, 15, 16, 17, 18, 19, 20, 21, 22};
  const bool flat[] = {true, false, true,  true, false, false, true, true,
                       true, false, false, true, true,  false, true};
  std::vector<Placed> placed;
  for (int i = 0; i < 15; ++i) {
    const int x = 152 + 28 * i;
    if (flat[i]) placed.push_back({positions[i], ToDevX(x - 12), FLAT});
    placed.push_back({positions[i], ToDevX(x), HALF_NOTE});
  }
  return Expected(placed);
}

// 1 4 1 5 in F: A4 C5 F5 at 230, B flat 4 (its flat at 318) D5 F5 at 330, A4 C5 F5 at 430,
// G4 C5 E5 at 530 (virtual columns).
std::vector<Entry> ProgressionChordEntries() {
  const std::vector<std::vector<int>> chords = {
      {16, 14, 11}, {15, 13, 11}, {16, 14, 11}, {17, 14, 12}};
  std::vector<Placed> placed;
  for (size_t m = 0; m < chords.size(); ++m) {
    const int base = 230 + 100 * static_cast<int>(m);
    for (int position : chords[m]) {
      if (position == 15) placed.push_back({position, ToDevX(base - 12), FLAT});
      placed.push_back({position, ToDevX(base), WHOLE_NOTE});
    }
  }
  return Expected(placed);
}

// The key signature's flat on each staff comes first, as score entries.
std::vector<Entry> ProgressionEntries() {
  std::vector<Entry> entries = Expected({{15, ToDevX(132), FLAT}, {29, ToDevX(137), FLAT}});
  const std::vector<Entry> chords = ProgressionChordEntries();
  entries.insert(entries.end(), chords.begin(), chords.end());
  return entries;
}

struct QuestionCase {
  const char* name;
  int16_t activity;
  int rightBox;
  int wrongBox;
  std::vector<Entry> (*entries)();
  std::vector<Entry> (*entriesAfterHelp)();  // what Help writes again (null: nothing)
};
const QuestionCase kQuestions[] = {
    {"Arpeggio Ident.", ARPEGGIO_IDENT, 2, 4, ArpeggioEntries, ArpeggioEntries},
    {"Four Note Chords", FOUR_NOTE_CHORDS, 1, 2, FourNoteChordEntries, FourNoteChordEntries},
    {"Melodic Modes", MELODIC_MODES, 1, 3, ModeEntries, nullptr},
    {"Chord Progressions", CHORD_PROGRESSIONS, 2, 1, ProgressionEntries, ProgressionChordEntries},
};

// Every question is heard within 10 s of the launch; a wrong answer's signal and second hearing
// are over within 20 s more.
TEST(WrittenQuestions, EachActivityWritesItsQuestionAndCountsARightAnswer) {
  for (const QuestionCase& c : kQuestions) {
    SCOPED_TRACE(c.name);
    ActivityRig rig(c.activity);
    rig.Run("wait 10000\nkey " + std::to_string(c.rightBox) + "\nwait 5000");
    EXPECT_LT(rig.elapsedMs, 30000);  // answered, not left by the fallback aBort
    EXPECT_EQ(rig.Tally().tries, 1);
    EXPECT_EQ(rig.Tally().correct, 1);
    EXPECT_EQ(PlacedEntries(), c.entries());
  }
}

TEST(WrittenQuestions, AWrongBoxCountsTheTryAloneAndTheWaitEndsOnAnyKey) {
  for (const QuestionCase& c : kQuestions) {
    SCOPED_TRACE(c.name);
    ActivityRig rig(c.activity);
    rig.Run("wait 10000\nkey " + std::to_string(c.wrongBox) + "\nwait 20000\nkey SPACE");
    EXPECT_LT(rig.elapsedMs, 40000);  // the key ended the wait, not the fallback aBort
    EXPECT_EQ(rig.Tally().tries, 1);
    EXPECT_EQ(rig.Tally().correct, 0);
    EXPECT_EQ(PlacedEntries(), c.entries());
  }
}

// The mouse position that the answer loop reads as virtual (vx, vy).
std::string MouseAt(double vx, double vy) {
  int x = 0;
  while (std::trunc(x / ScaleX) < vx) ++x;
  int y = 0;
  while (std::trunc(y / ScaleY) < vy) ++y;
  return std::to_string(x) + " " + std::to_string(y);
}

// A click on the oKay icon answers nothing; a click inside the right box answers.
TEST(WrittenQuestions, TheOkayIconDoesNotAnswerAClickInTheRightBoxDoes) {
  for (const QuestionCase& c : kQuestions) {
    SCOPED_TRACE(c.name);
    ActivityRig rig(c.activity);
    rig.Run("wait 10000\nclick " + MouseAt(420, 275) + "\nwait 3000\nclick " +
            MouseAt(570, 108 + 30 * (c.rightBox - 1)) + "\nwait 5000");
    EXPECT_LT(rig.elapsedMs, 30000);
    EXPECT_EQ(rig.Tally().tries, 1);
    EXPECT_EQ(rig.Tally().correct, 1);
  }
}

// After the Help pull-down the question is written into the score once more (the mode and the
// key signature are not); the answer still counts.
TEST(WrittenQuestions, HelpWritesTheQuestionAgainExceptTheModeAndTheKeySignature) {
  for (const QuestionCase& c : kQuestions) {
    SCOPED_TRACE(c.name);
    ActivityRig rig(c.activity);
    rig.Run("wait 10000\nkey ALT-H\nkey ESC\nwait 500\nkey " + std::to_string(c.rightBox) +
            "\nwait 5000");
    EXPECT_EQ(rig.Tally().correct, 1);
    std::vector<Entry> expected = c.entries();
    if (c.entriesAfterHelp != nullptr) {
      const std::vector<Entry> again = c.entriesAfterHelp();
      expected.insert(expected.end(), again.begin(), again.end());
    }
    EXPECT_EQ(PlacedEntries(), expected);
  }
}

const VoicedProgression kOneFourOneFiveInF = {
    {{0, 69, 72, 77}, {0, 70, 74, 77}, {0, 69, 72, 77}, {0, 67, 72, 76}}};

TEST(VoiceProgression, TheProgressionPlayedIsOneFourOneFiveInFAndStaysAfterTheActivity) {
  ActivityRig rig(CHORD_PROGRESSIONS);
  progressionChords = {};
  rig.Run("wait 10000\nkey 2\nwait 5000");
  EXPECT_EQ(progressionChords, kOneFourOneFiveInF);
  // Voicing again from the problem left behind gives the same chords.
  progressionChords = {};
  VoiceProgression();
  EXPECT_EQ(progressionChords, kOneFourOneFiveInF);
}

}  // namespace
}  // namespace hv
