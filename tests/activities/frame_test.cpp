// The answer-box loop and the presentation poll of the activity frame, run in the process on a
// headless machine: what keys and clicks choose, the replay allowance, aBort and the tally.
#include "activities/frame/frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "activities/presented_examples/box_presentation.h"
#include "activities_e2e/activity_e2e.h"
#include "frame_rig.h"
#include "midi/mpu_driver.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/main_screen.h"
#include "shell/startup.h"
#include "state/activity_table.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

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

// The presentation draws box k, plays its example and pauses before the boxes so far may be
// chosen. A digit for a box not yet drawn is passed over; an early choice ends the
// presentation, and the right box is then drawn for the pointer.
TEST(PresentBoxes, AnEarlyChoiceEndsItAndTheRightBoxIsDrawnAfterwards) {
  FrameRig rig;
  std::vector<int> played;
  BoxPresentation presentation;
  presentation.play = [&played](int k) { played.push_back(k); };
  rig.machine->Feed("key 3\nkey 1");
  int chosen = 0;
  EXPECT_EQ(PresentBoxes(presentation, chosen), LoopSignal::Chosen);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(presentation.presented, 2);
  EXPECT_EQ(played, (std::vector<int>{1, 2}));

  pc::Graphics& g = pc::Gfx();
  const int left = ToDevX(ANSWER_BOX_LEFT);
  auto boxDrawn = [&g, left](int n) { return g.GetPixel(left, ToDevY(AnswerBoxTop(n))) != 0; };
  EXPECT_TRUE(boxDrawn(2));
  EXPECT_FALSE(boxDrawn(4));
  DrawRightBoxIfMissing(4, presentation.presented);
  EXPECT_TRUE(boxDrawn(4));
  EXPECT_FALSE(boxDrawn(3));
}

TEST(PresentBoxes, ABortDuringThePresentationStopsIt) {
  FrameRig rig;
  int plays = 0;
  BoxPresentation presentation;
  presentation.play = [&plays](int) { ++plays; };
  presentation.pollBeforeBox = true;
  rig.machine->Feed("key 4\nkey ALT-B");
  int chosen = 0;
  EXPECT_EQ(PresentBoxes(presentation, chosen), LoopSignal::Aborted);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(plays, 1);
}

// The lowest lit row of the label and the highest lit row of the digit of box 2, each less the
// device row of its baseline. The font is the same 8x8 in device pixels everywhere, so these
// are the same on every adapter when the baselines are where they belong: 4 units lower for
// the label and 5 for the digit on CGA and MCGA.
struct BoxTextRows {
  int labelBottom = -1000;
  int digitTop = -1000;
};

BoxTextRows MeasureBoxTwo(pc::Adapter display) {
  FrameRig rig(false, TRIADS, display);
  const bool twoColour = display == pc::Adapter::Cga || display == pc::Adapter::Mcga;
  const pc::Graphics& g = pc::Gfx();
  BoxTextRows rows;
  // The label alone first: on the 200-line screens it reaches into the box's top line.
  DrawAnswerLabel(2, "Minor");
  const int labelX = ToDevX(ANSWER_BOX_LEFT);
  for (int y = ToDevY(100); y < ToDevY(AnswerBoxBottom(2)); ++y) {
    for (int x = labelX; x < labelX + 40; ++x) {
      if (g.GetPixel(x, y) != 0) rows.labelBottom = y - ToDevY(129 + (twoColour ? 4 : 0));
    }
  }
  DrawAnswerBox(2);
  const int digitX = ToDevX(568);
  for (int y = ToDevY(AnswerBoxBottom(2)) + 8; y > ToDevY(AnswerBoxTop(2)); --y) {
    for (int x = digitX; x < digitX + 8; ++x) {
      if (g.GetPixel(x, y) != 0) rows.digitTop = y - ToDevY(143 + (twoColour ? 5 : 0));
    }
  }
  return rows;
}

TEST(DrawAnswerBox, LabelAndDigitStandLowerOnTheTwoColourAdapters) {
  const BoxTextRows vga = MeasureBoxTwo(pc::Adapter::Vga);
  EXPECT_GE(vga.labelBottom, -2);
  EXPECT_LE(vga.labelBottom, 0);
  EXPECT_GE(vga.digitTop, -7);
  EXPECT_LE(vga.digitTop, -5);
  for (pc::Adapter display :
       {pc::Adapter::Ega, pc::Adapter::Cga, pc::Adapter::Mcga, pc::Adapter::Herc}) {
    const BoxTextRows rows = MeasureBoxTwo(display);
    EXPECT_EQ(rows.labelBottom, vga.labelBottom) << static_cast<int>(display);
    EXPECT_EQ(rows.digitTop, vga.digitTop) << static_cast<int>(display);
  }
}

TEST(ClearAnswerColumn, ErasesTheBoxesAndTheirDigitsOnly) {
  FrameRig rig;
  pc::Graphics& g = pc::Gfx();
  // Marks just outside the column on both sides stay.
  g.PutPixel(ToDevX(559), ToDevY(150), 1);
  g.PutPixel(ToDevX(585), ToDevY(150), 1);
  for (int n = 1; n <= ANSWER_BOX_COUNT; ++n) DrawAnswerBox(n);
  ClearAnswerColumn();
  int lit = 0;
  for (int y = ToDevY(100); y <= ToDevY(207); ++y) {
    for (int x = ToDevX(561); x <= ToDevX(583); ++x) lit += g.GetPixel(x, y) != 0;
  }
  EXPECT_EQ(lit, 0);
  EXPECT_NE(g.GetPixel(ToDevX(559), ToDevY(150)), 0);
  EXPECT_NE(g.GetPixel(ToDevX(585), ToDevY(150)), 0);
}

// Strikes of the buzz's first note (96) in a MIDI log.
size_t BuzzStrikes(const std::string& log) {
  return test::StrikeTimes(test::NoteEvents(test::ReadMidiLog(log)), 96).size();
}

// The oKay icon never answers in the answer-box loops: the loop passes over it silently, the
// presentation poll refuses it with the buzz.
TEST(AnswerBoxes, TheOkayIconIsIgnoredInTheLoopAndBuzzesInThePresentation) {
  const std::string dir = test::MakeTempDir("frame_okay");
  const std::string loopLog = dir + "/loop.log";
  const std::string pollLog = dir + "/poll.log";
  {
    FrameRig rig(true, TRIADS, pc::Adapter::Vga, loopLog);
    rig.machine->Feed("click " + FrameRig::At(420, 275) + "\nwait 50\nkey 2");
    Counts counts;
    int chosen = 0;
    EXPECT_TRUE(RunAnswerBoxLoop(CountingLoop(counts), chosen));
    EXPECT_EQ(chosen, 2);
  }
  {
    FrameRig rig(true, TRIADS, pc::Adapter::Vga, pollLog);
    Deliver(rig, "click " + FrameRig::At(420, 275));
    int chosen = 0;
    PollAnswerBoxes(4, chosen);
    EXPECT_EQ(commandCode, CMD_NONE);
    EXPECT_EQ(chosen, 0);
  }
  ASSERT_TRUE(test::FileExists(loopLog));
  EXPECT_EQ(BuzzStrikes(loopLog), 0u);
  EXPECT_EQ(BuzzStrikes(pollLog), 4u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hv
