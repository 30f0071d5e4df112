// ResetProgramState: whatever a run has changed, every layer's variables come back to the values
// a run starts with (the design's start values), so that tests in one process cannot see each
// other.
#include <gtest/gtest.h>

#include <memory>

#include "activities/frame/frame.h"
#include "headless_machine.h"
#include "help/help_menu.h"
#include "midi/mpu_driver.h"
#include "midi/voices.h"
#include "platform/pc.h"
#include "progress/file_menu.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "setup/setup_menu.h"
#include "shell/startup.h"
#include "state/score_buffer.h"
#include "state/screen_metrics.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {
namespace {

// A started program on Hercules, then changed the way a session would change it.
void StartOnHerculesAndChangeEverything() {
  test::HeadlessOptions options;
  options.display = pc::Adapter::Herc;
  options.mpu = true;
  test::HeadlessMachine machine(options);
  SetDefaults();
  ASSERT_TRUE(MpuStartUpSequence());
  OpenGraphics();
  graphicsOpen = true;
  textSegment = pc::Text().Segment();
  ASSERT_EQ(textSegment, 0xB000);  // the monochrome text memory
  ASSERT_NE(maxX, 639);
  quitRequested = true;
  currentActivity = 12;
  activityTitle = "Chord Progressions.";
  studentName = "Somebody";
  speed = 90;
  entryCount = 5;
  ScoreBuffer[1] = ScoreEntry{15, 200, 37};
  student.Tally(3) = ActivityTally{2, 5};
  setup.replayCount = 7;
  activityMenuItem = 19;
  lastFileItem = 62;
  lastSetupItem = 67;
  lastHelpItem = 31;
  currentKey = 9;
  timesHeard = 3;
  writeIndex = 100;
  playing = true;
  playEnded = true;
  effectsVelocity = 20;
  textPointerX = 8;
  MpuExitSequence();
}

TEST(ResetProgramState, EveryLayerStartsOverAsAFreshRun) {
  StartOnHerculesAndChangeEverything();
  ResetProgramState();

  // The shell's state and the shared flags.
  EXPECT_FALSE(quitRequested);
  EXPECT_TRUE(startingUp);
  EXPECT_EQ(commandCode, -1);
  EXPECT_EQ(currentActivity, 0);
  EXPECT_EQ(activityTitle, "Free Form Play.");
  EXPECT_EQ(studentName, "No Name");
  EXPECT_EQ(studentFileName, "Student.Dat");
  EXPECT_EQ(setupFileName, "Harmvst.Dat");
  EXPECT_EQ(speed, 55);
  EXPECT_EQ(noteLength, 550);
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(activityMenuItem, 11);
  EXPECT_FALSE(playing);
  EXPECT_FALSE(playEnded);
  EXPECT_FALSE(graphicsOpen);
  // The records of state/: the screen as before detection (the colour text segment), the score
  // and the student's counts empty.
  EXPECT_EQ(textSegment, 0xB800);
  EXPECT_EQ(maxX, 639);
  EXPECT_EQ(maxY, 349);
  EXPECT_EQ(ScoreBuffer[1].position, 0);
  EXPECT_EQ(student.Tally(3).tries, 0);
  // midi/, screen/, the menus, the activities.
  EXPECT_EQ(writeIndex, 1);
  EXPECT_FALSE(mpuResponding);
  EXPECT_EQ(effectsVelocity, 80);
  EXPECT_EQ(textPointerX, 312);
  EXPECT_EQ(lastFileItem, 59);
  EXPECT_EQ(lastSetupItem, 65);
  EXPECT_EQ(lastHelpItem, 29);
  EXPECT_EQ(currentKey, 1);
  EXPECT_EQ(timesHeard, 1);
}

TEST(SetDefaults, KeepsHowFarTheRunHasComeAndPutsTheRestBack) {
  test::HeadlessMachine machine;
  startingUp = false;
  graphicsOpen = true;
  playEnded = true;
  speed = 90;
  lastHelpItem = 31;
  SetDefaults();
  EXPECT_FALSE(startingUp);
  EXPECT_TRUE(graphicsOpen);
  EXPECT_TRUE(playEnded);
  EXPECT_EQ(speed, 55);
  EXPECT_EQ(lastHelpItem, 29);
  EXPECT_EQ(setup.replayCount, 2);
  EXPECT_GE(currentInstrument, 1);
  EXPECT_LE(currentInstrument, 12);
}

}  // namespace
}  // namespace hv
