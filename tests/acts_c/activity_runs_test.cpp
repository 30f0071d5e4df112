// The four staff-entry activities run in the process on a headless machine with its emulated
// MIDI interface: MIDI input is on while they answer and off on every way out, the tallies they
// keep on each way, and what they leave in the score.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "activities/activities.h"
#include "activities/activity_table.h"
#include "activities/frame.h"
#include "headless_machine.h"
#include "midi/mpu_driver.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "progress/student.h"
#include "screen/graphics_setup.h"
#include "screen/main_screen.h"
#include "setup/setup_record.h"
#include "shell/startup.h"
#include "shell/state.h"

namespace hv {
namespace {

// A VGA main screen as start-up leaves it, with the interface answering, the student's counts
// cleared and `activity` about to run.
struct ActivityRig {
  explicit ActivityRig(int16_t activity) {
    test::HeadlessOptions options;
    options.mpu = true;
    machine = std::make_unique<test::HeadlessMachine>(options);
    SetDefaults();
    setup.Instrument(1).channel = 0;
    writeIndex = 1;
    midiEventBuffer = MidiEventBuffer{};
    playing = false;
    playEnded = false;
    mpuResponding = false;
    OpenGraphics();
    BuildHighlightTable();
    ClearTallies();
    ClearScoreBuffer();
    EXPECT_TRUE(MpuStartUpSequence());
    DrawMainScreen();
    currentActivity = activity;
  }
  ~ActivityRig() {
    if (mpuResponding) MpuExitSequence();
    currentActivity = 0;
    ClearScoreBuffer();
    ClearTallies();
  }
  // Feeds `lines`, then (far later) aBort keys, so that a loop that misses its way out still
  // ends; runs the activity.
  void Run(const std::string& lines) {
    machine->Feed(lines + "\nwait 60000\nkey ALT-B\nwait 60000\nkey ALT-B\nwait 60000\nkey SPACE");
    const int64_t start = machine->NowMs();
    ActivityRunnerOf(currentActivity)();
    elapsedMs = machine->NowMs() - start;
  }
  // Whether a note from the MIDI keyboard still reaches the program's ring.
  bool MidiInputOn() {
    const uint16_t before = writeIndex;
    machine->Feed("midi 9F 45 50");
    for (int k = 0; k < 20; ++k) pc::Delay(10);
    return writeIndex != before;
  }
  const ActivityTally& Tally() const { return student.Tally(currentActivity); }
  std::unique_ptr<test::HeadlessMachine> machine;
  int64_t elapsedMs = 0;
};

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
    EXPECT_FALSE(rig.MidiInputOn());
  }
}

TEST(StaffEntryActivities, TheRingStartsAgainAtEntryAndTheNewestNoteIsTaken) {
  ActivityRig rig(MELODIC_INTERVALS);
  // Events from before the activity are not taken for answers: the ring starts again at 1.
  writeIndex = 9;
  rig.Run("wait 3000\nmidi 9F 30 50\nwait 100\nmidi 9F 4B 50\nwait 100\nkey K");
  EXPECT_EQ(writeIndex, 3);  // the two notes, from entry 1 on
  EXPECT_EQ(midiEventBuffer.Entry(2).data1, 0x4B);
  EXPECT_EQ(rig.Tally().correct, 1);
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
