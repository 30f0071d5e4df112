// The staff-entry side of the activity frame, run in the process on a headless machine: the
// activity input poll, the staff-entry loop with mouse, keyboard and MIDI keyboard, the judging
// of a written answer, and the wait after it.
#include <gtest/gtest.h>

#include "frame_rig.h"
#include "notation/staff.h"

namespace hv {
namespace {

TEST(ActivityInputPoll, KeysBecomeCommands) {
  struct Case {
    const char* key;
    int16_t command;
  };
  const Case cases[] = {
      {"k", CMD_OKAY},      {"O", CMD_OOPS},     {"r", CMD_REPLAY},          {"a", CMD_ARPEGG},
      {"+", CMD_FASTER},    {"-", CMD_SLOWER},   {"ALT-P", CMD_PERFORMANCE}, {"ALT-B", CMD_ABORT},
      {"ALT-F", CMD_FILE},  {"ALT-A", CMD_NONE}, {"ALT-S", CMD_NONE},        {"ALT-U", CMD_NONE},
      {"x", CMD_NONE},      {"F1", WHOLE_NOTE},  {"F5", SIXTEENTH_NOTE},     {"F6", DOUBLE_SHARP},
      {"F10", DOUBLE_FLAT}, {"s", CMD_NONE},
  };
  for (const Case& c : cases) {
    FrameRig rig;
    // The Performance pull-down runs its own loop: Esc leaves it at once.
    Deliver(rig, std::string("key ") + c.key + (std::string(c.key) == "ALT-P" ? "\nkey ESC" : ""));
    ActivityInputPoll();
    EXPECT_EQ(commandCode, c.command) << c.key;
  }
}

TEST(ActivityInputPoll, FunctionKeysSelectTheIcon) {
  FrameRig rig;
  Deliver(rig, "key F2");
  ActivityInputPoll();
  EXPECT_EQ(currentIcon, HALF_NOTE);
  Deliver(rig, "key F7");
  ActivityInputPoll();
  EXPECT_EQ(currentIcon, SHARP);
}

TEST(ActivityInputPoll, ClicksOnTheStaffPlaceTheIconAndRightClicksErase) {
  FrameRig rig;
  Deliver(rig, "click " + FrameRig::At(200, 127));  // row 17, G4
  ActivityInputPoll();
  ASSERT_EQ(entryCount, 1);
  EXPECT_EQ(ScoreBuffer[1].position, 17);
  EXPECT_EQ(ScoreBuffer[1].code, QUARTER_NOTE);
  EXPECT_EQ(ScoreBuffer[1].x, 200);
  Deliver(rig, "rclick " + FrameRig::At(201, 127));
  ActivityInputPoll();
  EXPECT_EQ(commandCode, CMD_NONE);
  EXPECT_EQ(entryCount, 0);
}

TEST(ActivityInputPoll, TheLowestLedgerLineTakesNotesOnlyInMelodicDictation) {
  // Virtual y 216..224 is StaffPosition 33 only while Melodic Dictation runs; elsewhere it is
  // off the staff. Just above it (209..215) lies position 32 for every activity.
  for (int16_t activity : {TRIADS, MELODIC_DICTATION}) {
    const bool dictation = activity == MELODIC_DICTATION;
    FrameRig rig(false, activity);
    Deliver(rig, "click " + FrameRig::At(200, 220));
    ActivityInputPoll();
    EXPECT_EQ(commandCode, dictation ? LAST_STAFF_POSITION : int16_t{CMD_NONE}) << activity;
    ASSERT_EQ(entryCount, dictation ? 1 : 0) << activity;
    if (dictation) {
      EXPECT_EQ(ScoreBuffer[1].position, LAST_STAFF_POSITION);
    }
    Deliver(rig, "click " + FrameRig::At(200, 212));
    ActivityInputPoll();
    EXPECT_EQ(commandCode, LAST_STAFF_POSITION - 1) << activity;
    ASSERT_EQ(entryCount, dictation ? 2 : 1) << activity;
    EXPECT_EQ(ScoreBuffer[entryCount].position, LAST_STAFF_POSITION - 1) << activity;
  }
}

// The question of a staff-entry problem: a half note on E4.
int WriteQuestion() {
  PlaceIcon(19, 325, HALF_NOTE);
  return entryCount;
}

TEST(StaffEntryLoop, MidiNotesReplaceTheAnswerAndAControllerConfirms) {
  FrameRig rig(true);
  ASSERT_TRUE(mpuResponding);
  EnableMidiInput();
  StaffEntryLoop loop;
  loop.questionEntryCount = WriteQuestion();
  currentKey = 1;
  // E5, E5 again (placed once), a note-off, C sharp 5 (written D flat in C), a pedal.
  rig.machine->Feed(
      "wait 100\nmidi 90 4C 40\nwait 100\nmidi 90 4C 40\nwait 100\nmidi 80 4C 00\nwait 100\n"
      "midi 90 49 40\nwait 100\nmidi B0 40 7F");
  EXPECT_TRUE(RunStaffEntryLoop(loop));
  DisableMidiInput();
  ASSERT_EQ(entryCount, 3);
  EXPECT_EQ(ScoreBuffer[1], (ScoreEntry{19, 326, HALF_NOTE}));
  EXPECT_EQ(ScoreBuffer[2].position, 13);  // D5
  EXPECT_EQ(ScoreBuffer[2].code, FLAT);
  EXPECT_EQ(ScoreBuffer[3].position, 13);
  EXPECT_EQ(ScoreBuffer[3].code, HALF_NOTE);
  EXPECT_EQ(EnteredPitch(0), 73);
}

TEST(StaffEntryLoop, NotesOutsideTheStaffAreIgnored) {
  FrameRig rig(true);
  EnableMidiInput();
  StaffEntryLoop loop;
  loop.questionEntryCount = WriteQuestion();
  loop.answerIcon = WHOLE_NOTE;
  loop.placeMidiAnswer = nullptr;
  rig.machine->Feed("wait 100\nmidi 90 26 40\nwait 100\nmidi 90 52 40\nwait 100\nkey K");
  EXPECT_TRUE(RunStaffEntryLoop(loop));
  DisableMidiInput();
  EXPECT_EQ(entryCount, 1);
  EXPECT_EQ(EnteredPitch(0), 64);
}

TEST(StaffEntryLoop, TheActivityMayPlaceMidiAnswersItself) {
  FrameRig rig(true);
  EnableMidiInput();
  StaffEntryLoop loop;
  loop.questionEntryCount = WriteQuestion();
  int placed = 0;
  loop.placeMidiAnswer = [&placed](int note, int position, int accidental) {
    EXPECT_EQ(note, 67);
    EXPECT_EQ(position, 17);
    EXPECT_EQ(accidental, 0);
    ++placed;
    PlaceIcon(position, 329, WHOLE_NOTE);
  };
  rig.machine->Feed("wait 100\nmidi 90 43 40\nwait 100\nkey K");
  EXPECT_TRUE(RunStaffEntryLoop(loop));
  DisableMidiInput();
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(entryCount, 2);
}

TEST(StaffEntryLoop, OopsCannotTakeAwayTheQuestion) {
  FrameRig rig;
  StaffEntryLoop loop;
  loop.questionEntryCount = WriteQuestion();
  const ScoreEntry question = ScoreBuffer[1];
  // A note written and taken back, then Oops once more on the question itself.
  rig.machine->Feed("click " + FrameRig::At(400, 118) + "\nwait 50\nkey O\nkey O\nkey K");
  EXPECT_TRUE(RunStaffEntryLoop(loop));
  ASSERT_EQ(entryCount, 1);
  EXPECT_EQ(ScoreBuffer[1], question);
}

TEST(StaffEntryLoop, ABortWithdrawsTheTry) {
  FrameRig rig;
  StaffEntryLoop loop;
  loop.questionEntryCount = WriteQuestion();
  loop.midiInput = false;
  rig.machine->Feed("key ALT-B");
  EXPECT_FALSE(RunStaffEntryLoop(loop));
  EXPECT_EQ(rig.Tally().tries, 0);
}

TEST(StaffEntryLoop, ReplayPressesCountAsTheActivityAsks) {
  for (bool everyPress : {true, false}) {
    FrameRig rig;
    StaffEntryLoop loop;
    loop.questionEntryCount = WriteQuestion();
    loop.midiInput = false;
    loop.countEveryPress = everyPress;
    int replays = 0;
    int arpeggios = 0;
    loop.replay = [&replays] { ++replays; };
    loop.arpeggio = [&arpeggios] { ++arpeggios; };
    rig.machine->Feed("key R\nkey R\nkey A\nkey K");
    EXPECT_TRUE(RunStaffEntryLoop(loop));
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(arpeggios, 0);
    EXPECT_EQ(timesHeard, everyPress ? 4 : 2);
  }
}

TEST(JudgeStaffAnswer, ARightAnswerCountsAndKeepsTheNotes) {
  FrameRig rig;
  WriteQuestion();
  PlaceIcon(14, 365, HALF_NOTE);
  StaffJudgement judgement;
  judgement.right = true;
  judgement.questionEntryCount = 1;
  judgement.midiInput = false;
  EXPECT_TRUE(JudgeStaffAnswer(judgement));
  EXPECT_EQ(rig.Tally().correct, 1);
  EXPECT_EQ(entryCount, 2);
  RemoveAllIcons();
  EXPECT_EQ(entryCount, 0);
}

TEST(JudgeStaffAnswer, AWrongAnswerShowsTheRightNoteAndMayBeAborted) {
  for (bool abort : {false, true}) {
    FrameRig rig;
    WriteQuestion();
    PlaceIcon(14, 350, SHARP);
    PlaceIcon(14, 365, HALF_NOTE);
    StaffJudgement judgement;
    judgement.questionEntryCount = 1;
    judgement.midiInput = false;
    int shown = 0;
    int replayed = 0;
    judgement.showRightAnswer = [&shown] {
      EXPECT_EQ(entryCount, 1);
      ++shown;
      PlaceStaffNote(15, -1, HALF_NOTE, ANSWER_NOTE_X, ANSWER_ACCIDENTAL_X);
    };
    judgement.replay = [&replayed] { ++replayed; };
    // The wait drains keys typed before it: the key comes after the signal and the replay.
    rig.machine->Feed(std::string("key 1\nwait 20000\nkey ") + (abort ? "ALT-B" : "SPACE"));
    EXPECT_EQ(JudgeStaffAnswer(judgement), !abort);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(replayed, 1);
    EXPECT_EQ(rig.Tally().correct, 0);
    EXPECT_EQ(rig.Tally().tries, 1);
    ASSERT_EQ(entryCount, 3);
    EXPECT_EQ(ScoreBuffer[2].code, FLAT);
    EXPECT_EQ(ScoreBuffer[3].position, 15);
  }
}

TEST(WaitForClickOrKey, WhatEndsTheWaitAndWhatItLeaves) {
  // A key, or a press at a virtual point (the device point is taken once the screen is up).
  struct Case {
    const char* action;
    int vx;
    int vy;
    int16_t command;
  };
  const Case cases[] = {
      {"key SPACE", 0, 0, CMD_OKAY}, {"key ALT-B", 0, 0, CMD_ABORT},  {"key ALT-H", 0, 0, CMD_OKAY},
      {"click", 437, 10, CMD_ABORT}, {"click", 540, 275, CMD_ARPEGG}, {"click", 200, 160, CMD_NONE},
      {"rclick", 437, 10, CMD_OKAY}, {"close", 0, 0, CMD_ABORT},
  };
  for (const Case& c : cases) {
    FrameRig rig;
    commandCode = CMD_OKAY;
    std::string line = c.action;
    if (line.find("click") != std::string::npos) line += " " + FrameRig::At(c.vx, c.vy);
    rig.machine->Feed("key Q\nwait 100\n" + line);
    WaitForClickOrKey();
    EXPECT_EQ(commandCode, c.command) << line;
    EXPECT_FALSE(pc::KeyPressed()) << line;
  }
}

TEST(EnteredPitch, AnEmptyScoreGivesTheFallback) {
  FrameRig rig;
  EXPECT_EQ(EnteredPitch(65), 65);
  PlaceIcon(17, 300, QUARTER_NOTE);
  PlaceIcon(17, 310, SHARP);
  EXPECT_EQ(EnteredPitch(65), 68);
}

// The interface puts a timing-overflow mark into the ring every 240 ticks while nothing
// arrives; the other bytes of such an entry are left from an older event. Neither a stale note
// nor a stale controller counts, and keys read in the same passes are kept.
TEST(StaffEntryLoop, TheInterfacesTimingMarksNeitherAnswerNorSwallowKeys) {
  FrameRig rig(true);
  for (int n = 1; n <= 16; ++n) {
    midiEventBuffer.Entry(n) = MidiEvent{0, static_cast<uint8_t>(n % 2 ? 0x90 : 0xB0), 0x4C, 0x40};
  }
  EnableMidiInput();
  StaffEntryLoop loop;
  loop.questionEntryCount = WriteQuestion();
  rig.machine->Feed("wait 6000\nkey ALT-B");
  EXPECT_FALSE(RunStaffEntryLoop(loop));
  EXPECT_GT(writeIndex, 3);  // marks did arrive meanwhile
  EXPECT_EQ(entryCount, 1);
  EXPECT_EQ(rig.Tally().tries, 0);
}

// A key and a MIDI note taken in the same pass: both count.
TEST(StaffEntryLoop, AKeyTogetherWithAMidiNoteIsKept) {
  FrameRig rig(true);
  EnableMidiInput();
  StaffEntryLoop loop;
  loop.questionEntryCount = WriteQuestion();
  rig.machine->Feed("midi 90 4C 40\nkey ALT-B\nwait 1000\nkey K");
  EXPECT_FALSE(RunStaffEntryLoop(loop));
  EXPECT_EQ(rig.Tally().tries, 0);
}

// aBort in the loop or in the wait after a wrong answer switches MIDI input off: notes played
// afterwards no longer reach the ring.
TEST(StaffEntryLoop, EveryWayOutByABortSwitchesMidiInputOff) {
  for (bool inTheWait : {false, true}) {
    FrameRig rig(true);
    EnableMidiInput();
    StaffEntryLoop loop;
    loop.questionEntryCount = WriteQuestion();
    if (inTheWait) {
      rig.machine->Feed("key K");
      ASSERT_TRUE(RunStaffEntryLoop(loop));
      StaffJudgement judgement;
      judgement.questionEntryCount = loop.questionEntryCount;
      rig.machine->Feed("wait 5000\nkey ALT-B");
      EXPECT_FALSE(JudgeStaffAnswer(judgement));
    } else {
      rig.machine->Feed("key ALT-B");
      EXPECT_FALSE(RunStaffEntryLoop(loop));
    }
    const uint16_t ring = writeIndex;
    rig.machine->Feed("midi 90 4C 40\nwait 100\nmidi 80 4C 00");
    pc::Delay(500);
    EXPECT_EQ(writeIndex, ring) << inTheWait;
  }
}

// A note played while the loop was busy (here a long replay) is followed in the ring by the
// interface's timing marks before the loop looks again: the note still counts.
TEST(StaffEntryLoop, ANoteBeforeTimingMarksIsStillTaken) {
  FrameRig rig(true);
  EnableMidiInput();
  StaffEntryLoop loop;
  loop.questionEntryCount = WriteQuestion();
  currentKey = 1;
  loop.replay = [] { pc::Delay(4000); };
  rig.machine->Feed("key R\nwait 100\nmidi 90 4C 40\nwait 6000\nkey K");
  const uint16_t before = writeIndex;
  EXPECT_TRUE(RunStaffEntryLoop(loop));
  EXPECT_GT(writeIndex, before + 2);  // the note and at least two marks
  ASSERT_EQ(entryCount, 2);
  EXPECT_EQ(EnteredPitch(0), 76);
}

}  // namespace
}  // namespace hv
