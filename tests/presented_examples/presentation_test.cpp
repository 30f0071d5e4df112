// The box-by-box presentation: what the student can choose while the examples are still being
// heard, the buzz of the oKay icon, Help in the middle of it, and the right box drawn for the
// pointer after an early choice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activities/presented_examples/box_presentation.h"
#include "device_points.h"
#include "headless_machine.h"
#include "midi/mpu_driver.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/main_screen.h"
#include "shell/startup.h"
#include "state/activity_table.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {
namespace {

class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeTempDir("hv_presentation");
    test::HeadlessOptions options;
    options.midiLog = dir_ + "/midi.log";
    machine_ = std::make_unique<test::HeadlessMachine>(options);
    SetDefaults();
    setup.Instrument(1).channel = 0;
    OpenGraphics();
    BuildHighlightTable();
    startingUp = false;
    ASSERT_TRUE(MpuStartUpSequence());
    currentActivity = MELODIC_SHAPES;
    DrawMainScreen();
  }
  void TearDown() override { machine_.reset(); }

  void Feed(const std::string& line) { machine_->Feed(line); }
  void Click(double vx, double vy) { Feed(test::PointerLine("click", vx, vy)); }
  // The frame of box n is on the screen.
  static bool BoxDrawn(int n) {
    // One pixel on the top edge of the frame stands for the whole box.
    return pc::Gfx().GetPixel(ToDevX(572), ToDevY(AnswerBoxTop(n))) == (DrawColor[1] & maxColor);
  }
  // Note numbers struck so far (note ons with a velocity).
  std::vector<int> Struck() {
    // For example " 90 60 40" is note 96 with velocity 64; velocity 0 is MIDI's other form of a
    // note off and is left out.
    std::vector<int> out;
    const std::string log = test::ReadFileText(dir_ + "/midi.log");
    size_t at = 0;
    while ((at = log.find(" 90 ", at)) != std::string::npos) {
      const int note = std::stoi(log.substr(at + 4, 2), nullptr, 16);
      const int velocity = std::stoi(log.substr(at + 7, 2), nullptr, 16);
      if (velocity > 0) out.push_back(note);
      // Steps past this match, or find would return it for ever.
      at += 4;
    }
    return out;
  }

  // A presentation whose examples feed the given input while they "play".
  BoxPresentation Presentation(const std::vector<std::string>& inputByBox) {
    BoxPresentation p;
    // The input list is captured by value because the callback outlives this call; the fixture is
    // captured by pointer and must outlive the presentation.
    p.play = [this, inputByBox](int k) {
      played_.push_back(k);
      // Boxes count from 1 and the list from 0; a box with an empty string or beyond the list's
      // end gets no input.
      if (static_cast<size_t>(k) <= inputByBox.size() && !inputByBox[k - 1].empty()) {
        Feed(inputByBox[k - 1]);
      }
      pc::Delay(100);
    };
    p.redrawQuestion = [this] { ++redraws_; };
    p.pauseMs = 50;
    return p;
  }

  std::string dir_;
  std::unique_ptr<test::HeadlessMachine> machine_;
  std::vector<int> played_;
  int redraws_ = 0;
};

// The 3 arrives during box 1 and the 4 during box 2. Both are read and dropped: a 3 kept until box
// 3 had been heard would have been chosen then.
TEST_F(PresentationTest, ADigitForABoxNotYetPresentedIsIgnored) {
  BoxPresentation p = Presentation({"key 3", "key 4", "", ""});
  int chosen = 0;
  EXPECT_EQ(PresentBoxes(p, chosen), LoopSignal::Continue);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(played_, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(p.presented, 4);
}

TEST_F(PresentationTest, ADigitOfAPresentedBoxEndsThePresentation) {
  BoxPresentation p = Presentation({"", "key 2"});
  int chosen = 0;
  EXPECT_EQ(PresentBoxes(p, chosen), LoopSignal::Chosen);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(played_, (std::vector<int>{1, 2}));
  EXPECT_EQ(p.presented, 2);
  EXPECT_TRUE(BoxDrawn(2));
  EXPECT_FALSE(BoxDrawn(3));
}

TEST_F(PresentationTest, AClickOnABoxCountsOnlyOnceItIsPresented) {
  BoxPresentation p = Presentation({"", "", ""});
  // The same point is clicked twice, so only the number of boxes presented decides whether the
  // click counts.
  p.play = [this](int k) {
    played_.push_back(k);
    if (k == 1) Click(572, AnswerBoxTop(3) + 5);  // box 3: not yet
    if (k == 3) Click(572, AnswerBoxTop(3) + 5);
    pc::Delay(100);
  };
  int chosen = 0;
  EXPECT_EQ(PresentBoxes(p, chosen), LoopSignal::Chosen);
  EXPECT_EQ(chosen, 3);
  EXPECT_EQ(played_, (std::vector<int>{1, 2, 3}));
}

TEST_F(PresentationTest, AnEarlyChoiceLeavesTheRightBoxToBeDrawnForThePointer) {
  BoxPresentation p = Presentation({"key 1"});
  int chosen = 0;
  ASSERT_EQ(PresentBoxes(p, chosen), LoopSignal::Chosen);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(p.presented, 1);
  EXPECT_FALSE(BoxDrawn(4));
  // Box 4 lies beyond the one box presented, so it is drawn; boxes 2 and 3 stay missing.
  DrawRightBoxIfMissing(4, p.presented);
  EXPECT_TRUE(BoxDrawn(4));
  EXPECT_FALSE(BoxDrawn(2));
  EXPECT_FALSE(BoxDrawn(3));
  // A right box already presented is not drawn again (nothing changes on the screen).
  const std::vector<uint8_t> before = pc::Gfx().Pixels();
  DrawRightBoxIfMissing(1, p.presented);
  EXPECT_EQ(pc::Gfx().Pixels(), before);
}

TEST_F(PresentationTest, TheOkayIconBuzzesAndChoosesNothing) {
  BoxPresentation p = Presentation({});
  p.play = [this](int k) {
    played_.push_back(k);
    if (k == 1) Click(420, 275);
    pc::Delay(100);
  };
  int chosen = 0;
  EXPECT_EQ(PresentBoxes(p, chosen), LoopSignal::Continue);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(played_, (std::vector<int>{1, 2, 3, 4}));
  // The play callback strikes no notes itself, so these eight, 96 and 97 four times over, are a
  // single buzz.
  EXPECT_EQ(Struck(), (std::vector<int>{96, 97, 96, 97, 96, 97, 96, 97}));
}

TEST_F(PresentationTest, AltBAsksForAbort) {
  BoxPresentation p = Presentation({"", "key ALT-B"});
  int chosen = 0;
  EXPECT_EQ(PresentBoxes(p, chosen), LoopSignal::Aborted);
  EXPECT_EQ(played_, (std::vector<int>{1, 2}));
  EXPECT_EQ(chosen, 0);
}

TEST_F(PresentationTest, TabAndCtrlDChangeTheSpeedButPlusDoesNot) {
  BoxPresentation p = Presentation({"key TAB", "key CTRL-D\nkey CTRL-D", "key +"});
  std::vector<int> speeds;
  // A copy, because the new callback calls the old one; going through p.play would make it call
  // itself.
  const auto play = p.play;
  p.play = [&speeds, play](int k) {
    // The speed is noted before the box feeds its keys, so a key shows its effect at a later box:
    // Tab during box 1 gives 50 at box 2, and the two Ctrl-Ds of box 2 give 55 at box 3 and 60 at
    // box 4.
    speeds.push_back(speed);
    play(k);
  };
  int chosen = 0;
  speed = 55;
  EXPECT_EQ(PresentBoxes(p, chosen), LoopSignal::Continue);
  // Each poll reads one key: the second Ctrl-D waits for the next box's poll before it.
  EXPECT_EQ(speeds, (std::vector<int>{55, 50, 55, 60}));
}

TEST_F(PresentationTest, HelpDuringThePresentationDrawsTheQuestionAndTheBoxesAgain) {
  BoxPresentation p = Presentation({"", "key ALT-H\nkey ESC"});
  int chosen = 0;
  EXPECT_EQ(PresentBoxes(p, chosen), LoopSignal::Continue);
  EXPECT_EQ(redraws_, 1);
  // No box is heard a second time after Help; the presentation goes on with box 3.
  EXPECT_EQ(played_, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(PresentationTest, HelpBeforeABoxOpensThePullDownOnceMoreWhenAsked) {
  for (bool again : {false, true}) {
    BoxPresentation p = Presentation({});
    p.pollBeforeBox = true;
    p.helpAgain = again;
    bool keyLeft = false;
    p.play = [&keyLeft](int k) {
      // Looks at the queue as box 1 starts, after the poll before it has handled Help.
      if (k == 1) keyLeft = pc::KeyPressed();
    };
    // Both passes share one fixture, so the count starts afresh.
    redraws_ = 0;
    Feed("key ALT-H\nkey ESC\nkey ESC");
    int chosen = 0;
    EXPECT_EQ(PresentBoxes(p, chosen), LoopSignal::Continue) << again;
    // A second pull-down does not bring a second redraw.
    EXPECT_EQ(redraws_, 1) << again;
    // The second Esc closes the second pull-down, or is still waiting without one.
    EXPECT_EQ(keyLeft, !again) << again;
  }
}

}  // namespace
}  // namespace hv
