// The answer-box loop and the presentation poll of the activity frame, run in the process on a
// headless machine: what keys and clicks choose, the replay allowance, aBort and the tally.
#include "activities/frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "activities/activity_table.h"
#include "frame_rig.h"
#include "midi/mpu_driver.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "progress/student.h"
#include "screen/graphics_setup.h"
#include "screen/main_screen.h"
#include "setup/setup_record.h"
#include "shell/startup.h"
#include "shell/state.h"

namespace hv {
namespace {

struct Counts {
  int replays = 0;
  int arpeggios = 0;
  int redraws = 0;
  int boxes = 0;
};

AnswerBoxLoop CountingLoop(Counts& counts, bool arpeggio = true) {
  AnswerBoxLoop loop;
  loop.redrawQuestion = [&counts] { ++counts.redraws; };
  loop.drawBoxes = [&counts] { ++counts.boxes; };
  loop.replay = [&counts] { ++counts.replays; };
  if (arpeggio) loop.arpeggio = [&counts] { ++counts.arpeggios; };
  return loop;
}

TEST(AnswerBoxLoop, ADigitKeyChoosesItsBox) {
  for (int digit = 1; digit <= 4; ++digit) {
    FrameRig rig;
    rig.machine->Feed("key " + std::to_string(digit));
    Counts counts;
    int chosen = 0;
    EXPECT_TRUE(RunAnswerBoxLoop(CountingLoop(counts), chosen));
    EXPECT_EQ(chosen, digit);
    EXPECT_EQ(rig.Tally().tries, 1);
  }
}

TEST(AnswerBoxLoop, AClickInsideABoxChoosesItAndTheOkayIconDoesNot) {
  FrameRig rig;
  // The oKay icon, a click just right of box 3, then the lower edge of box 3.
  rig.machine->Feed("click " + FrameRig::At(420, 275) + "\nwait 50\nclick " +
                    FrameRig::At(583, 165) + "\nwait 50\nclick " + FrameRig::At(582, 176));
  Counts counts;
  int chosen = 0;
  EXPECT_TRUE(RunAnswerBoxLoop(CountingLoop(counts), chosen));
  EXPECT_EQ(chosen, 3);
}

TEST(AnswerBoxLoop, ReplayAndArpeggShareTheAllowance) {
  struct Case {
    uint8_t replayCount;
    const char* keys;
    int replays;
    int arpeggios;
  };
  const Case cases[] = {
      {2, "key R\nkey R\nkey A\nkey 2", 1, 0},
      {2, "key a\nkey r\nkey 2", 0, 1},
      {3, "key r\nkey A\nkey R\nkey a\nkey 1", 1, 1},
      {1, "key R\nkey A\nkey 4", 0, 0},
  };
  for (const Case& c : cases) {
    FrameRig rig;
    setup.replayCount = c.replayCount;
    rig.machine->Feed(c.keys);
    Counts counts;
    int chosen = 0;
    EXPECT_TRUE(RunAnswerBoxLoop(CountingLoop(counts), chosen));
    EXPECT_EQ(counts.replays, c.replays) << c.keys;
    EXPECT_EQ(counts.arpeggios, c.arpeggios) << c.keys;
    EXPECT_EQ(timesHeard, 1 + c.replays + c.arpeggios) << c.keys;
  }
}

TEST(AnswerBoxLoop, WithoutArpeggTheKeyAIsNotCounted) {
  FrameRig rig;
  rig.machine->Feed("key A\nkey R\nkey 1");
  Counts counts;
  int chosen = 0;
  EXPECT_TRUE(RunAnswerBoxLoop(CountingLoop(counts, false), chosen));
  EXPECT_EQ(counts.replays, 1);
  EXPECT_EQ(timesHeard, 2);
}

TEST(AnswerBoxLoop, ABortWithdrawsTheTry) {
  FrameRig rig;
  rig.machine->Feed("key ALT-B\nkey 2");
  Counts counts;
  int chosen = 0;
  EXPECT_FALSE(RunAnswerBoxLoop(CountingLoop(counts), chosen));
  EXPECT_EQ(rig.Tally().tries, 0);
  EXPECT_EQ(chosen, 0);
  EXPECT_TRUE(pc::KeyPressed());  // the "2" is still waiting
}

TEST(AnswerBoxLoop, SpeedKeysChangeTheSpeed) {
  FrameRig rig;
  rig.machine->Feed("key +\nkey +\nkey -\nkey +\nkey 1");
  Counts counts;
  int chosen = 0;
  EXPECT_TRUE(RunAnswerBoxLoop(CountingLoop(counts), chosen));
  EXPECT_EQ(speed, 55 - 10);
}

TEST(AnswerBoxLoop, TheRepresentationDecidesWhatAReplayCounts) {
  {
    FrameRig rig;
    rig.machine->Feed("key R\nkey R\nkey 3");
    AnswerBoxLoop loop;
    int presentations = 0;
    loop.representation = [&presentations](int&) {
      ++presentations;
      return LoopSignal::Continue;
    };
    int chosen = 0;
    EXPECT_TRUE(RunAnswerBoxLoop(loop, chosen));
    EXPECT_EQ(presentations, 1);
    EXPECT_EQ(chosen, 3);
  }
  {
    FrameRig rig;
    rig.machine->Feed("key R");
    AnswerBoxLoop loop;
    loop.representation = [](int& box) {
      box = 2;
      return LoopSignal::Chosen;
    };
    int chosen = 0;
    EXPECT_TRUE(RunAnswerBoxLoop(loop, chosen));
    EXPECT_EQ(chosen, 2);
  }
  {
    FrameRig rig;
    rig.machine->Feed("key R");
    AnswerBoxLoop loop;
    loop.representation = [](int&) { return LoopSignal::Aborted; };
    int chosen = 0;
    EXPECT_FALSE(RunAnswerBoxLoop(loop, chosen));
    EXPECT_EQ(rig.Tally().tries, 0);
  }
}

TEST(PollAnswerBoxes, OnlyPresentedBoxesCanBeChosen) {
  FrameRig rig;
  int chosen = 0;
  Deliver(rig, "key 3");
  PollAnswerBoxes(2, chosen);  // box 3 has not been presented yet
  EXPECT_EQ(commandCode, CMD_NONE);
  EXPECT_EQ(chosen, 0);
  Deliver(rig, "key 2");
  PollAnswerBoxes(2, chosen);
  EXPECT_EQ(commandCode, CMD_OKAY);
  EXPECT_EQ(chosen, 2);
  chosen = 0;
  Deliver(rig, "click " + FrameRig::At(570, 195));
  PollAnswerBoxes(3, chosen);  // box 4
  EXPECT_EQ(commandCode, CMD_NONE);
  EXPECT_EQ(chosen, 0);
  Deliver(rig, "click " + FrameRig::At(570, 101));
  PollAnswerBoxes(3, chosen);  // the top edge of box 1
  EXPECT_EQ(commandCode, CMD_OKAY);
  EXPECT_EQ(chosen, 1);
}

TEST(PollAnswerBoxes, TheOkayIconDoesNotAnswerAndAltBAborts) {
  FrameRig rig;
  int chosen = 0;
  Deliver(rig, "click " + FrameRig::At(420, 275));
  PollAnswerBoxes(4, chosen);
  EXPECT_EQ(commandCode, CMD_NONE);
  EXPECT_EQ(chosen, 0);
  Deliver(rig, "key ALT-B");
  PollAnswerBoxes(4, chosen);
  EXPECT_EQ(commandCode, CMD_ABORT);
}

TEST(PollAnswerBoxes, TabAndCtrlDChangeTheSpeedButPlusDoesNot) {
  FrameRig rig;
  rig.machine->Feed("key TAB\nkey TAB\nkey CTRL-D\nkey +\nkey -");
  int chosen = 0;
  for (int i = 0; i < 5; ++i) PollAnswerBoxes(4, chosen);
  EXPECT_EQ(speed, 55 - 5);
}

}  // namespace
}  // namespace hv
