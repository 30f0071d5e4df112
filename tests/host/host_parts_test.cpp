// The host's parts alone: the idle rule (when an empty question lets program time pass), the
// frame presenter (when a frame is shown on the window), the script driver (which line is
// carried out when, and when the run has had its time), the interrupts (which routine runs,
// how often), the MIDI outputs (where MIDI OUT goes, and the silence at the end) and the wake
// signal (an idle wait ended from another thread).
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "headless_machine.h"
#include "platform/graphics/fonts.h"
#include "platform/host/frame_presenter.h"
#include "platform/host/idle_rule.h"
#include "platform/host/interrupts.h"
#include "platform/host/midi_outputs.h"
#include "platform/host/script_driver.h"
#include "platform/host/wake_signal.h"

namespace hv::pc {
namespace {

// --- the idle rule ---------------------------------------------------------------------------

// Asks the questions of `kinds` in turn, each coming back empty, and gives the index of the
// first one that lets time pass (-1 when none does).
int FirstIdle(IdleRule& rule, const std::vector<int>& kinds, bool inHandler = false) {
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (rule.Answered(kinds[i], false, false, inHandler)) return static_cast<int>(i);
  }
  return -1;
}

TEST(IdleRule, WhichEmptyQuestionLetsTimePass) {
  const int left = kQueryLeftPresses, ticks = kQueryTicks, port = kQueryPortBase + 0x331;
  const struct {
    const char* what;
    std::vector<int> kinds;
    int firstIdle;
  } cases[] = {
      {"a key test at once", {kQueryKey}, 0},
      {"a tick count the second time", {ticks, ticks}, 1},
      {"a port read the second time", {port, port}, 1},
      {"the buttons flushed once each, then the key test",
       {left, kQueryRightPresses, kQueryKey},
       2},
      {"a poll of two kinds, on the first kind again", {ticks, left, ticks}, 2},
      {"another port is another kind", {port, kQueryPortBase + 0x330, port}, 2},
  };
  for (const auto& c : cases) {
    IdleRule rule;
    EXPECT_EQ(FirstIdle(rule, c.kinds), c.firstIdle) << c.what;
  }
}

TEST(IdleRule, ARoundEndsWithNewsWorkAndTime) {
  const int ticks = kQueryTicks;
  IdleRule found;
  EXPECT_FALSE(found.Answered(ticks, false, false, false));
  EXPECT_FALSE(found.Answered(ticks, true, false, false));  // the tick moved
  EXPECT_FALSE(found.Answered(ticks, false, false, false));
  IdleRule news;
  EXPECT_FALSE(news.Answered(ticks, false, false, false));
  EXPECT_FALSE(news.Answered(ticks, false, true, false));  // a key came in meanwhile
  EXPECT_FALSE(news.Answered(ticks, false, false, false));
  IdleRule work;
  EXPECT_FALSE(work.Answered(ticks, false, false, false));
  work.Work();  // a delay, a port write
  EXPECT_FALSE(work.Answered(ticks, false, false, false));
  // The question that let time pass begins the next round: a poll goes on idling at once.
  IdleRule polling;
  EXPECT_EQ(FirstIdle(polling, {ticks, ticks}), 1);
  polling.TimePassed();
  polling.BeginRoundWith(ticks);
  EXPECT_TRUE(polling.Answered(ticks, false, false, false));
  IdleRule passed;
  EXPECT_FALSE(passed.Answered(ticks, false, false, false));
  passed.TimePassed();
  EXPECT_FALSE(passed.Answered(ticks, false, false, false));
}

TEST(IdleRule, TheInterruptRoutineIsNeverIdleButAStallIsMovedOn) {
  IdleRule routine;
  const std::vector<int> keys(IdleRule::kStallGuardPoints + 1, kQueryKey);
  EXPECT_EQ(FirstIdle(routine, keys, true), IdleRule::kStallGuardPoints);
  // Work between the empty questions does not reset the guard; time passing does.
  IdleRule worker;
  int idleAt = -1;
  for (int i = 0; i <= IdleRule::kStallGuardPoints && idleAt < 0; ++i) {
    if (worker.Answered(kQueryTicks, false, false, false)) idleAt = i;
    worker.Work();
  }
  EXPECT_EQ(idleAt, IdleRule::kStallGuardPoints);
  worker.TimePassed();
  EXPECT_FALSE(worker.Answered(kQueryTicks, false, false, false));
}

TEST(IdleRule, WorkIsWhatTheProgramDidBetweenCalls) {
  IdleRule rule;
  rule.Returned(1000000);
  rule.Called(1000000 + IdleRule::kBusyUs);
  EXPECT_FALSE(rule.Worked());
  rule.Called(1000000 + IdleRule::kBusyUs + 1);
  EXPECT_TRUE(rule.Worked());
  rule.Rested(1005000);
  EXPECT_FALSE(rule.Worked());
  rule.Called(1005500);
  EXPECT_FALSE(rule.Worked());
}

// --- the frame presenter ---------------------------------------------------------------------

struct RecordingScreen final : FrameScreen {
  void Present(const RgbImage& frame, const CursorOverlay&) override {
    ++presents;
    lastPixels = frame.pixels;
    redraw = false;
  }
  bool NeedsRedraw() const override { return redraw; }
  double RefreshHz() const override { return 50; }  // a frame every 20 ms
  int presents = 0;
  bool redraw = false;
  std::vector<uint32_t> lastPixels;
};

struct PresenterRig {
  PresenterRig() : gfx(Adapter::Vga, SystemFonts()), text(false), mouse(true) {
    text.SetCursorShape(0x2000);  // no blinking cursor unless a test asks for one
    presenter.SetScreen(&screen);
  }
  Graphics gfx;
  TextScreen text;
  MouseDriver mouse;
  RecordingScreen screen;
  FramePresenter presenter{gfx, text, mouse};
};

constexpr int64_t kT0 = 10000000;

TEST(FramePresenter, AFrameIsShownOnlyWhenWhatItShowsChanged) {
  PresenterRig rig;
  rig.presenter.MaybePresent(true, kT0);
  EXPECT_EQ(rig.screen.presents, 1);
  rig.presenter.MaybePresent(true, kT0 + 100000);
  EXPECT_EQ(rig.screen.presents, 1);  // nothing changed
  rig.screen.redraw = true;           // the window was uncovered
  rig.presenter.MaybePresent(true, kT0 + 200000);
  EXPECT_EQ(rig.screen.presents, 2);
  rig.text.Write("A");
  rig.presenter.MaybePresent(true, kT0 + 300000);
  EXPECT_EQ(rig.screen.presents, 3);
}

TEST(FramePresenter, AChangeBetweenQuestionsWaitsAtMostThreeMilliseconds) {
  PresenterRig rig;
  rig.presenter.MaybePresent(true, kT0);
  rig.text.Write("A");
  const int64_t t = kT0 + 100000;
  rig.presenter.MaybePresent(false, t);
  rig.presenter.MaybePresent(false, t + FramePresenter::kHoldUs - 1);
  EXPECT_EQ(rig.screen.presents, 1);
  rig.presenter.MaybePresent(false, t + FramePresenter::kHoldUs);
  EXPECT_EQ(rig.screen.presents, 2);
  // When the program waits, a change is shown at once.
  rig.text.Write("B");
  rig.presenter.MaybePresent(true, t + 100000);
  EXPECT_EQ(rig.screen.presents, 3);
}

TEST(FramePresenter, AtMostOneFrameARefreshAndTheWaitEndsWhenTheNextIsDue) {
  PresenterRig rig;
  rig.presenter.MaybePresent(true, kT0);
  rig.text.Write("A");
  rig.presenter.MaybePresent(true, kT0 + 5000);
  EXPECT_EQ(rig.screen.presents, 1);  // 5 ms after the last frame, 20 ms a refresh
  EXPECT_EQ(rig.presenter.WaitLimitUs(60000, kT0 + 5000), 15000);
  rig.presenter.MaybePresent(true, kT0 + 20000);
  EXPECT_EQ(rig.screen.presents, 2);
  EXPECT_EQ(rig.presenter.WaitLimitUs(60000, kT0 + 21000), 60000);  // nothing held back
}

TEST(FramePresenter, BlinkingTextIsShownInBothPhases) {
  PresenterRig rig;
  rig.text.SetTextAttr(0x87);  // blinking white on black
  rig.text.Write("X");
  EXPECT_TRUE(rig.presenter.TextNeedsBlink());
  EXPECT_EQ(rig.presenter.WaitLimitUs(60000, kT0), FramePresenter::kBlinkWaitUs);
  const int64_t phaseStart =
      (kT0 / (2 * FramePresenter::kBlinkHalfPeriodUs) + 1) * 2 * FramePresenter::kBlinkHalfPeriodUs;
  rig.presenter.MaybePresent(true, phaseStart);
  const std::vector<uint32_t> on = rig.screen.lastPixels;
  rig.presenter.MaybePresent(true, phaseStart + FramePresenter::kBlinkHalfPeriodUs / 2);
  EXPECT_EQ(rig.screen.presents, 1);  // the same phase
  rig.presenter.MaybePresent(true, phaseStart + FramePresenter::kBlinkHalfPeriodUs);
  EXPECT_EQ(rig.screen.presents, 2);
  EXPECT_NE(rig.screen.lastPixels, on);  // the character is off in this phase
}

TEST(FramePresenter, HeadlessNothingIsShownAndWaitsAreNotCut) {
  PresenterRig rig;
  rig.presenter.SetScreen(nullptr);
  rig.text.SetTextAttr(0x87);
  rig.text.Write("X");
  rig.presenter.MaybePresent(true, kT0);
  EXPECT_EQ(rig.screen.presents, 0);
  EXPECT_EQ(rig.presenter.WaitLimitUs(60000, kT0), 60000);
}

// --- the script driver -----------------------------------------------------------------------

std::vector<ScriptLine> Lines(const char* text) {
  std::vector<ScriptLine> lines;
  std::string error;
  EXPECT_TRUE(ParseScript(text, lines, error)) << error;
  return lines;
}

// Takes what is due at `ms` and gives the source lines carried out.
std::vector<std::string> TakeAt(ScriptDriver& driver, VirtualClock& clock, int64_t ms) {
  clock.AdvanceTo(ms * 1000);
  std::vector<std::string> ran;
  driver.TakeDue(clock, [&ran](const ScriptLine& line) { ran.push_back(line.source); });
  return ran;
}

TEST(ScriptDriver, LinesAreCarriedOutAtTheirTimesAndTheEndStartsTheGrace) {
  ScriptDriver driver;
  VirtualClock clock;
  driver.Load(Lines("key ENTER\nwait 100\n# a comment\nclick 10 20\nmove 1 2\nwait 50\nclose\n"));
  EXPECT_TRUE(driver.Loaded());
  using V = std::vector<std::string>;
  EXPECT_EQ(TakeAt(driver, clock, 0), V({"key ENTER"}));
  EXPECT_EQ(driver.WaitEndsUs(), 100000);
  EXPECT_EQ(TakeAt(driver, clock, 99), V());
  EXPECT_EQ(driver.DeadlineUs(), INT64_MAX);
  EXPECT_EQ(TakeAt(driver, clock, 100), V({"click 10 20", "move 1 2"}));
  EXPECT_EQ(TakeAt(driver, clock, 170), V({"close"}));
  // The script ended at 170 ms: the program has 60 s of program time from there.
  EXPECT_EQ(driver.DeadlineUs(), 170000 + ScriptDriver::kGraceUs);
  EXPECT_FALSE(driver.TimedOut(170000 + ScriptDriver::kGraceUs - 1));
  EXPECT_TRUE(driver.TimedOut(170000 + ScriptDriver::kGraceUs));
  EXPECT_EQ(TakeAt(driver, clock, 5000), V());
  EXPECT_EQ(driver.DeadlineUs(), 170000 + ScriptDriver::kGraceUs);  // marked once
}

TEST(ScriptDriver, LinesFedWithoutAScriptFileNeverStartAGrace) {
  ScriptDriver driver;
  VirtualClock clock;
  for (const ScriptLine& line : Lines("wait 10\nkey ESC\n")) driver.Append(line);
  EXPECT_FALSE(driver.Loaded());
  EXPECT_EQ(TakeAt(driver, clock, 0), std::vector<std::string>());  // the wait starts here
  EXPECT_EQ(TakeAt(driver, clock, 10), std::vector<std::string>({"key ESC"}));
  EXPECT_EQ(driver.DeadlineUs(), INT64_MAX);
  EXPECT_FALSE(driver.TimedOut(INT64_MAX - 1));
}

// --- the interrupts --------------------------------------------------------------------------

// What the routines saw (a routine is a plain function: the test's state is here).
struct RoutineLog {
  Pic* pic = nullptr;
  Interrupts* interrupts = nullptr;
  int timerRuns = 0, midiRuns = 0;
  bool sawEnabled = true, sawInHandler = false;
  bool clearsItsLine = false;
};
RoutineLog g_log;

void TimerRoutine() {
  ++g_log.timerRuns;
  g_log.sawEnabled = g_log.interrupts->Enabled();
  g_log.sawInHandler = g_log.interrupts->InHandler();
  g_log.interrupts->NewCall();  // a call into the machine from the routine
  g_log.interrupts->Serve();    // never nests
  g_log.pic->Out(Pic::kCommandPort, 0x20);
  if (g_log.clearsItsLine) g_log.pic->SetLine(0, false);
}
void MidiRoutine() {
  ++g_log.midiRuns;
  g_log.pic->Out(Pic::kCommandPort, 0x20);
  g_log.pic->SetLine(2, false);
}

struct InterruptRig {
  InterruptRig() {
    pic.Out(Pic::kMaskPort, 0x00);  // every line unmasked
    g_log = RoutineLog{&pic, &interrupts};
    interrupts.SetVector(8, TimerRoutine);  // line 0
    interrupts.SetVector(10, MidiRoutine);  // line 2
  }
  Pic pic;
  Interrupts interrupts{pic};
};

TEST(CpuInterrupts, ALineThatStaysRaisedIsServedAtMostSixtyFourTimesACall) {
  InterruptRig rig;
  rig.pic.SetLine(0, true);  // the routine never clears it
  rig.interrupts.NewCall();
  rig.interrupts.Serve();
  EXPECT_EQ(g_log.timerRuns, Interrupts::kMaxPerCall);
  rig.interrupts.Serve();  // the same call: the budget is spent
  EXPECT_EQ(g_log.timerRuns, Interrupts::kMaxPerCall);
  rig.interrupts.NewCall();
  rig.interrupts.Serve();
  EXPECT_EQ(g_log.timerRuns, 2 * Interrupts::kMaxPerCall);
  // The routine ran with interrupts off, as the CPU runs it; the flag is back after it.
  EXPECT_FALSE(g_log.sawEnabled);
  EXPECT_TRUE(g_log.sawInHandler);
  EXPECT_TRUE(rig.interrupts.Enabled());
  EXPECT_FALSE(rig.interrupts.InHandler());
}

TEST(CpuInterrupts, EveryPendingLineIsServedInPriorityOrderWhileTheFlagIsSet) {
  InterruptRig rig;
  g_log.clearsItsLine = true;
  rig.pic.SetLine(2, true);
  rig.pic.SetLine(0, true);
  rig.interrupts.SetEnabled(false);  // cli
  rig.interrupts.NewCall();
  rig.interrupts.Serve();
  EXPECT_EQ(g_log.timerRuns + g_log.midiRuns, 0);
  rig.interrupts.SetEnabled(true);  // sti
  rig.interrupts.Serve();
  EXPECT_EQ(g_log.timerRuns, 1);
  EXPECT_EQ(g_log.midiRuns, 1);
  // A line whose vector has no routine is left pending, not acknowledged.
  rig.interrupts.SetVector(8, nullptr);
  rig.pic.SetLine(0, true);
  rig.interrupts.Serve();
  EXPECT_EQ(rig.pic.InService(), 0);
  EXPECT_EQ(rig.pic.Pending(), 0);
}

// --- the MIDI outputs ------------------------------------------------------------------------

struct RecordingPort final : MidiSink {
  explicit RecordingPort(std::vector<std::vector<uint8_t>>& into) : got(into) {}
  void Send(int64_t, std::span<const uint8_t> message) override {
    got.emplace_back(message.begin(), message.end());
  }
  std::vector<std::vector<uint8_t>>& got;
};

TEST(MidiOutputs, EveryMessageReachesEachOutputAndTheEndSilencesWhatSounds) {
  const std::string dir = test::MakeTempDir("midi-outputs");
  std::vector<std::vector<uint8_t>> port;
  MidiOutputs outputs(std::make_unique<MidiLog>(dir + "/midi.log"), nullptr,
                      std::make_unique<RecordingPort>(port));
  const std::vector<std::vector<uint8_t>> played = {
      {0x90, 64, 80},
      {0x80, 64, 0},  // a note on channel 1, ended
      {0xC1, 40},
      {0x91, 67, 90},  // a violin on channel 2, still sounding
  };
  for (size_t i = 0; i < played.size(); ++i)
    outputs.Out().Send(static_cast<int64_t>(i) * 1000000, played[i]);
  EXPECT_EQ(port, played);
  EXPECT_TRUE(outputs.AnySounding());

  port.clear();
  outputs.Silence(5000000);
  auto has = [&port](std::vector<uint8_t> m) {
    return std::find(port.begin(), port.end(), m) != port.end();
  };
  EXPECT_TRUE(has({0x91, 67, 0}));   // the sounding note's note-off
  EXPECT_FALSE(has({0x90, 64, 0}));  // the ended one needs none
  for (const uint8_t status : {0xB0, 0xB1}) {
    EXPECT_TRUE(has({status, 120, 0})) << int(status);  // all sound off
    EXPECT_TRUE(has({status, 64, 0})) << int(status);   // sustain off
  }
  for (const auto& m : port) EXPECT_LE(m[0] & 0x0F, 1) << "a channel that never played";
  // The log holds what the interface sent, in program milliseconds, not the host's silence.
  EXPECT_EQ(test::ReadFileText(dir + "/midi.log"),
            "0 90 40 50\n1000 80 40 00\n2000 C1 28\n3000 91 43 5A\n");
}

// --- the wake signal -------------------------------------------------------------------------

// A wake given before the wait ends it, and only that one wait; a wake from another thread
// ends a long wait (a broken signal would let this test sit out the whole minute and fail).
TEST(WakeSignal, AWakeEndsOneWaitFromAnyThread) {
  constexpr int64_t kMinuteUs = 60LL * 1000 * 1000;
  WakeSignal signal;
  EXPECT_FALSE(signal.Wait(1000));
  signal.Wake();
  EXPECT_TRUE(signal.Wait(kMinuteUs));
  EXPECT_FALSE(signal.Wait(1000));  // used up
  std::thread midiThread([&signal] { signal.Wake(); });
  EXPECT_TRUE(signal.Wait(kMinuteUs));
  midiThread.join();
}

}  // namespace
}  // namespace hv::pc
