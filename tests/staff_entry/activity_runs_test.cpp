// The four staff-entry activities run in the process on a headless machine with its emulated
// MIDI interface: MIDI input is on while they answer and off on every way out, the tallies they
// keep on each way, how answers written with the mouse and the icons are judged, that Oops
// cannot take the question away, and what they leave in the score.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "activity_rig.h"
#include "e2e/e2e_support.h"

namespace hv {
namespace {

using test::ActivityRig;

// Whether a note from the MIDI keyboard still reaches the program's ring.
bool MidiInputOn(ActivityRig& rig) {
  const uint16_t before = writeIndex;
  rig.machine->Feed("midi 9F 45 50");
  for (int k = 0; k < 20; ++k) pc::Delay(10);
  return writeIndex != before;
}

struct WayOut {
  const char* name;
  int16_t activity;
  const char* lines;  // the student's part, after the question
  int tries;
  int correct;
};

// The question of every activity is over within 3 s of the launch; the judgement of a wrong
// answer with its second hearing within 10 s.
const WayOut kWaysOut[] = {
    {"Hi-Lo aBort in the loop", HI_LO_GAME, "wait 3000\nkey ALT-B", 0, 0},
    {"Hi-Lo wrong, aBort in the wait", HI_LO_GAME, "wait 3000\nkey K\nwait 10000\nkey ALT-B", 1, 0},
    {"Hi-Lo right", HI_LO_GAME, "wait 3000\nmidi 9F 48 50\nwait 100\nkey K", 1, 1},
    {"Melodic Intervals aBort before the question", MELODIC_INTERVALS, "key ALT-B", 0, 0},
    {"Melodic Intervals aBort in the loop", MELODIC_INTERVALS, "wait 3000\nkey ALT-B", 0, 0},
    {"Melodic Intervals wrong, aBort in the wait", MELODIC_INTERVALS,
     "wait 3000\nkey K\nwait 10000\nkey ALT-B", 1, 0},
    {"Melodic Intervals right", MELODIC_INTERVALS, "wait 3000\nmidi 9F 4B 50\nwait 100\nkey K", 1,
     1},
    {"Harmonic Intervals aBort before the question", HARMONIC_INTERVALS, "key ALT-B", 0, 0},
    {"Harmonic Intervals aBort in the loop", HARMONIC_INTERVALS, "wait 3000\nkey ALT-B", 0, 0},
    {"Harmonic Intervals wrong, aBort in the wait", HARMONIC_INTERVALS,
     "wait 3000\nkey K\nwait 10000\nkey ALT-B", 1, 0},
    {"Harmonic Intervals right", HARMONIC_INTERVALS, "wait 3000\nmidi 9F 4A 50\nwait 100\nkey K", 1,
     1},
    {"Missing Notes aBort before the question", MISSING_NOTES, "key ALT-B", 0, 0},
    {"Missing Notes aBort in the loop", MISSING_NOTES, "wait 3000\nkey ALT-B", 0, 0},
    {"Missing Notes wrong, aBort in the wait", MISSING_NOTES,
     "wait 3000\nkey K\nwait 12000\nkey ALT-B", 1, 0},
    {"Missing Notes right", MISSING_NOTES, "wait 3000\nmidi 9F 45 50\nwait 100\nmidi BF 40 7F", 1,
     1},
};

TEST(StaffEntryActivities, MidiInputIsOffOnEveryWayOutAndTheTallyFollowsTheWay) {
  for (const WayOut& w : kWaysOut) {
    SCOPED_TRACE(w.name);
    ActivityRig rig(w.activity);
    rig.Run(w.lines);
    EXPECT_LT(rig.elapsedMs, 30000);  // it left by the way meant, not by the fallback aBort
    EXPECT_EQ(rig.Tally().tries, w.tries);
    EXPECT_EQ(rig.Tally().correct, w.correct);
    EXPECT_FALSE(MidiInputOn(rig));
  }
}

// The notes stored in ring entries 1..writeIndex - 1, timing-overflow marks left out.
std::vector<int> StoredNotes() {
  std::vector<int> notes;
  for (int k = 1; k < writeIndex; ++k) {
    const MidiEvent& e = midiEventBuffer.Entry(k);
    if (e.timing != MPU_TIMING_OVERFLOW) notes.push_back(e.data1);
  }
  return notes;
}

TEST(StaffEntryActivities, TheRingStartsAgainAtEntryAndTheNewestNoteIsTaken) {
  ActivityRig rig(MELODIC_INTERVALS);
  // Events from before the activity are not taken for answers: the ring starts again at 1.
  // While nothing arrives the interface marks every 240 ticks with an overflow entry.
  writeIndex = 300;
  rig.Run("wait 3000\nmidi 9F 30 50\nwait 100\nmidi 9F 4B 50\nwait 100\nkey K");
  EXPECT_LT(writeIndex, 300);
  EXPECT_EQ(StoredNotes(), (std::vector<int>{0x30, 0x4B}));
  EXPECT_EQ(rig.Tally().correct, 1);
}

// An overflow entry keeps the bytes an earlier event left in it; they are not a new event. Here
// every entry still holds a pedal from an earlier launch, and the student takes long enough
// that several overflow marks are stored before answering.
TEST(StaffEntryActivities, AnOverflowMarkIsNotTakenForTheEventItOverwrites) {
  struct Case {
    int16_t activity;
    const char* answer;  // a note that is right
  };
  const Case cases[] = {{HI_LO_GAME, "48"},
                        {MELODIC_INTERVALS, "4B"},
                        {HARMONIC_INTERVALS, "4A"},
                        {MISSING_NOTES, "45"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activity);
    ActivityRig rig(c.activity);
    for (MidiEvent& e : midiEventBuffer.events) e = {0, 0xBF, 0x40, 0x7F};
    rig.Run(std::string("wait 9000\nmidi 9F ") + c.answer + " 50\nwait 100\nkey K");
    EXPECT_LT(rig.elapsedMs, 30000);
    EXPECT_EQ(rig.Tally().tries, 1);
    EXPECT_EQ(rig.Tally().correct, 1) << "judged before the student answered";
  }
}

// Script lines that write an icon (a function key) at virtual x on staff row `position`.
std::string Write(const char* icon, double vx, int position) {
  const test::Screen& s = test::kVgaScreen;
  return std::string("key ") + icon + "\nwait 50\nclick " + std::to_string(s.X(vx)) + " " +
         std::to_string(s.Y(test::RowY(position))) + "\nwait 50\n";
}

struct WrittenAnswer {
  const char* name;
  int16_t activity;
  std::string lines;  // written after the question, before oKay
  bool right;
};

// Answers written with the mouse and the icons are judged by the pitch of the last note
// written, its accidental applied, however it is spelt. After a wrong answer the wait is left
// with a key.
TEST(StaffEntryActivities, WrittenAnswersAreJudgedByTheLastPitch) {
  const WrittenAnswer cases[] = {
      {"Hi-Lo C sharp 4", HI_LO_GAME, Write("F7", 350, 21) + Write("F2", 365, 21), true},
      {"Hi-Lo C flat 4", HI_LO_GAME, Write("F9", 350, 21) + Write("F2", 365, 21), false},
      {"Hi-Lo D4 then B3", HI_LO_GAME, Write("F2", 365, 20) + Write("F2", 400, 22), false},
      {"Melodic E flat 5 then C5", MELODIC_INTERVALS,
       Write("F9", 350, 12) + Write("F2", 365, 12) + Write("F2", 400, 14), false},
      {"Melodic C5 then E flat 5", MELODIC_INTERVALS,
       Write("F2", 365, 14) + Write("F9", 385, 12) + Write("F2", 400, 12), true},
      {"Melodic F double flat 5", MELODIC_INTERVALS, Write("F10", 350, 11) + Write("F2", 365, 11),
       true},
      {"Melodic E5", MELODIC_INTERVALS, Write("F2", 365, 12), false},
      {"Harmonic C double sharp 5", HARMONIC_INTERVALS, Write("F6", 350, 14) + Write("F1", 365, 14),
       true},
      {"Missing Notes B double flat 4", MISSING_NOTES, Write("F10", 350, 15) + Write("F1", 365, 15),
       true},
      {"Missing Notes G double sharp 4", MISSING_NOTES, Write("F6", 350, 17) + Write("F1", 365, 17),
       true},
      {"Missing Notes A sharp 4", MISSING_NOTES, Write("F7", 350, 16) + Write("F1", 365, 16),
       false},
  };
  for (const WrittenAnswer& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityRig rig(c.activity);
    rig.Run("wait 3000\n" + c.lines + "key K\nwait 12000\nkey SPACE");
    EXPECT_LT(rig.elapsedMs, 30000);
    EXPECT_EQ(rig.Tally().tries, 1);
    EXPECT_EQ(rig.Tally().correct, c.right ? 1 : 0);
  }
}

// Oops that takes away the written note puts it back at once: oKay then judges that note.
TEST(StaffEntryActivities, OopsCannotTakeAwayTheQuestion) {
  struct Case {
    int16_t activity;
    int questionPosition;
    int shownEntries;  // the right note shown, with its accidental
  };
  const Case cases[] = {
      {HI_LO_GAME, 21, 1}, {MELODIC_INTERVALS, 18, 2}, {HARMONIC_INTERVALS, 16, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activity);
    ActivityRig rig(c.activity);
    rig.Run("wait 3000\nkey O\nwait 50\nkey O\nwait 50\nkey K\nwait 12000\nkey ALT-B");
    EXPECT_EQ(rig.Tally().tries, 1);
    EXPECT_EQ(rig.Tally().correct, 0);
    // aBort in the wait leaves the question note and the right note shown beside it.
    ASSERT_EQ(entryCount, 1 + c.shownEntries);
    EXPECT_EQ(ScoreBuffer[1].position, c.questionPosition);
  }
}

TEST(HiLoGame, TheGlobalKeyIsLeftAlone) {
  ActivityRig rig(HI_LO_GAME);
  currentKey = 5;
  rig.Run("wait 3000\nkey K\nwait 10000\nkey ALT-B");
  EXPECT_EQ(currentKey, 5);
  // aBort in the wait leaves the question and the shown second note: G4 as a half note at 365.
  ASSERT_EQ(entryCount, 2);
  EXPECT_EQ(ScoreBuffer[1].position, 21);
  EXPECT_EQ(ScoreBuffer[2].position, 17);
  EXPECT_EQ(ScoreBuffer[2].code, HALF_NOTE);
  EXPECT_EQ(Nearest(ScoreBuffer[2].x * ScaleX), ANSWER_NOTE_X);
}

TEST(MissingNotes, TheAnswerStaysBesideTheQuestionUntilTheMenuClearsTheStaff) {
  ActivityRig rig(MISSING_NOTES);
  rig.Run("wait 3000\nmidi 9F 45 50\nwait 100\nkey K");
  EXPECT_EQ(rig.Tally().correct, 1);
  ASSERT_EQ(entryCount, 6);
  const ScoreEntry expected[] = {{18, 0, SHARP}, {18, 0, WHOLE_NOTE}, {15, 0, WHOLE_NOTE},
                                 {14, 0, SHARP}, {14, 0, WHOLE_NOTE}, {16, 0, WHOLE_NOTE}};
  const int columns[] = {310, 325, 325, 310, 337, 337};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(ScoreBuffer[k].position, expected[k - 1].position) << k;
    EXPECT_EQ(ScoreBuffer[k].code, expected[k - 1].code) << k;
    EXPECT_EQ(Nearest(ScoreBuffer[k].x * ScaleX), columns[k - 1]) << k;
  }
}

}  // namespace
}  // namespace hv
