// The headless machine: virtual time at the wait points, script lines, screenshots and text
// dumps, the mouse range rule, the video mode byte, interrupts and the ways out.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "headless_machine.h"
#include "platform/pc.h"

namespace hv::test {
namespace {

using pc::HaltRequest;

int64_t Now() {
  return pc::CurrentMachine().GetClock().NowUs();
}

pc::MouseRegs Mouse(uint16_t ax, uint16_t bx = 0) {
  pc::MouseRegs r;
  r.ax = ax;
  r.bx = bx;
  pc::Int33(r);
  return r;
}

void OpenGraphics() {
  int driver = pc::kDetect, mode = 0;
  pc::Gfx().InitGraph(driver, mode, "");
  ASSERT_EQ(pc::Gfx().GraphResult(), pc::kGrOk);
}

// --- time ------------------------------------------------------------------------------------

TEST(VirtualTime, DelayPassesExactlyItsTime) {
  HeadlessMachine m;
  EXPECT_EQ(Now(), 0);
  pc::Delay(250);
  EXPECT_EQ(Now(), 250000);
  pc::Delay(0);
  EXPECT_EQ(Now(), 250000);
  pc::Delay(1);
  EXPECT_EQ(Now(), 251000);
  EXPECT_EQ(pc::TickCount(), 4u);  // Trunc(0.251 x 1193180 / 65536)
}

TEST(VirtualTime, APollingLoopCannotStallTheClock) {
  HeadlessMachine m;
  // A key test that finds no key lets one fixed step pass when nothing is due.
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(pc::KeyPressed());
  EXPECT_EQ(Now(), 1000 * 1000);

  // Waiting for the tick count to move ends.
  const uint32_t t0 = pc::TickCount();
  while (pc::TickCount() == t0) {
  }
  EXPECT_EQ(pc::TickCount(), t0 + 1);

  // Polling the mouse, or reading the same port again and again, moves time on too.
  Mouse(0);
  const int64_t before = Now();
  for (int i = 0; i < 50; ++i) Mouse(5, 0);
  EXPECT_EQ(Now() - before, 49 * 1000);
  const int64_t beforePorts = Now();
  for (int i = 0; i < 20; ++i) pc::InPort(0x331);
  EXPECT_EQ(Now() - beforePorts, 18 * 1000);  // the first read is news, the second a question

  // The main loop's round of questions: one step a round.
  const int64_t beforeRounds = Now();
  for (int i = 0; i < 100; ++i) {
    pc::KeyPressed();
    Mouse(5, 0);
    Mouse(5, 1);
  }
  EXPECT_EQ(Now() - beforeRounds, 100 * 1000);
}

TEST(VirtualTime, WorkBetweenEmptyQuestionsStillLetsTimePass) {
  HeadlessMachine m;
  const int64_t before = Now();
  for (int i = 0; i < 1000; ++i) {
    Mouse(2);  // hide, draw, show: work, a new round each time
    Mouse(1);
    pc::KeyPressed();
  }
  EXPECT_GT(Now() - before, 0);
}

TEST(VirtualTime, AFlushOfTheButtonsLetsNoTimePass) {
  HeadlessMachine m;
  m.Feed("wait 10\nkey SPACE");
  // A flush of both buttons after drawing: no time passes...
  Mouse(1);
  Mouse(5, 0);
  Mouse(5, 1);
  EXPECT_EQ(Now(), 0);
  // ...a key test that finds nothing answers first, then time moves on to the key.
  EXPECT_FALSE(pc::KeyPressed());
  EXPECT_EQ(Now(), 10 * 1000);
  EXPECT_TRUE(pc::KeyPressed());
}

TEST(VirtualTime, AnIdleWaitReachesTheNextScriptLineInShortSteps) {
  HeadlessMachine m;
  m.Feed("wait 5000\nkey x");
  int polls = 0;
  while (!pc::KeyPressed()) ++polls;
  EXPECT_EQ(Now(), 5000 * 1000);
  EXPECT_EQ(polls, 500);  // 10 ms a step, the last one landing on the line's time
  EXPECT_EQ(pc::ReadKey(), 'x');
}

TEST(VirtualTime, ScriptLinesDueDuringADelayAreTakenAtTheirTime) {
  HeadlessMachine m;
  Mouse(0);
  m.Feed("wait 100\nclick 30 40\nwait 100\nkey k");
  pc::Delay(150);
  // The click has been counted, the key not yet given.
  pc::MouseRegs r = Mouse(5, 0);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 30);
  EXPECT_EQ(r.dx, 40);
  EXPECT_FALSE(m.Machine().Keys().Waiting());
  pc::Delay(50);
  EXPECT_EQ(Now(), 200000);
  EXPECT_TRUE(pc::KeyPressed());
}

// When questions that find nothing let time pass, with nothing due (one 1 ms step each time).
TEST(VirtualTime, WhichEmptyQuestionsLetTimePass) {
  struct Case {
    const char* calls;  // k key test, t tick count, l / r presses of a button, p position,
                        // s status port read, w work (show the cursor), d a zero delay
    int64_t passedUs;
  };
  const Case cases[] = {
      {"k", 1000},   {"kk", 2000},     {"t", 0},      {"tt", 0},      {"ttt", 1000}, {"l", 0},
      {"ll", 1000},  {"lr", 0},        {"lrl", 1000}, {"lrlr", 1000}, {"lwl", 0},    {"ldl", 0},
      {"p", 0},      {"pp", 0},        {"ppp", 1000}, {"s", 0},       {"ss", 0},     {"sss", 1000},
      {"klr", 1000}, {"klrklr", 2000}, {"lk", 1000},
  };
  for (const Case& c : cases) {
    HeadlessMachine m;
    Mouse(0);
    for (const char* call = c.calls; *call; ++call) {
      switch (*call) {
        case 'k':
          pc::KeyPressed();
          break;
        case 't':
          pc::TickCount();
          break;
        case 'l':
          Mouse(5, 0);
          break;
        case 'r':
          Mouse(5, 1);
          break;
        case 'p':
          Mouse(3);
          break;
        case 's':
          pc::InPort(0x331);
          break;
        case 'w':
          Mouse(1);
          break;
        case 'd':
          pc::Delay(0);
          break;
      }
    }
    EXPECT_EQ(Now(), c.passedUs) << c.calls;
  }
}

// What a screen that opens after a click does: the flush of both buttons and of the keyboard
// find nothing, and only then does time move on to the key given one wait later.
TEST(VirtualTime, AKeyGivenOneWaitAfterAScreenOpensIsNotFlushed) {
  HeadlessMachine m;
  Mouse(0);
  m.Feed("click 5 5\nwait 300\nkey ENTER");
  for (int i = 0; i < 3; ++i) {  // the loop of the screen before: the click is found
    pc::KeyPressed();
    if (Mouse(5, 0).bx != 0) break;
  }
  EXPECT_EQ(Now(), 0);
  Mouse(2);  // the new screen: hide, draw, show, flush
  Mouse(1);
  Mouse(5, 0);
  Mouse(5, 1);
  while (pc::KeyPressed()) pc::ReadKey();
  EXPECT_EQ(Now(), 10000);  // the drain's empty key test let one short step pass...
  int polls = 0;
  while (!pc::KeyPressed()) ++polls;  // ...and the key waits for the program's real question
  EXPECT_EQ(Now(), 300000);
  EXPECT_EQ(pc::ReadKey(), 13);
}

// A screen that flushes the buttons twice and drains the keyboard on its way into its waiting
// loop (a help screen's close) still gets the key given one wait later.
TEST(VirtualTime, TwoFlushesAndADrainLeaveTheNextKeyForTheWait) {
  HeadlessMachine m;
  Mouse(0);
  m.Feed("wait 1000\nkey x\nwait 1000\nkey y");
  for (int flush = 0; flush < 2; ++flush) {
    Mouse(5, 0);
    Mouse(5, 1);
  }
  while (pc::KeyPressed()) pc::ReadKey();
  while (!pc::KeyPressed()) {
  }
  EXPECT_EQ(Now(), 1000 * 1000);
  EXPECT_EQ(pc::ReadKey(), 'x');
}

int g_handlerReads = 0;
int64_t g_firstReadUs = -1, g_lastReadUs = -1;
void StatusReadingHandler() {
  for (int i = 0; i < 10; ++i) {
    pc::InPort(0x331);
    g_lastReadUs = Now();
    if (g_firstReadUs < 0) g_firstReadUs = g_lastReadUs;
    ++g_handlerReads;
  }
  pc::CurrentMachine().GetPic().SetLine(5, false);
  pc::OutPort(0x20, 0x20);
}

TEST(VirtualTime, TheInterruptRoutineRunsAtOneInstant) {
  HeadlessMachine m;
  g_handlerReads = 0;
  g_firstReadUs = g_lastReadUs = -1;
  pc::Delay(7);
  pc::SetIntVec(13, StatusReadingHandler);
  pc::OutPort(0x21, 0x00);
  m.Machine().GetPic().SetLine(5, true);
  Mouse(5, 0);
  EXPECT_EQ(g_handlerReads, 10);
  EXPECT_EQ(g_firstReadUs, 7000);
  EXPECT_EQ(g_lastReadUs, 7000);
}

// --- input -----------------------------------------------------------------------------------

TEST(ScriptInput, KeysWaitInTheBufferUntilRead) {
  HeadlessMachine m;
  m.Feed("key a\nkey F1\ntype Hi");
  pc::Delay(10);
  EXPECT_EQ(pc::ReadKey(), 'a');
  EXPECT_EQ(pc::ReadKey(), 0);
  EXPECT_EQ(pc::ReadKey(), 0x3B);
  EXPECT_EQ(pc::ReadKey(), 'H');
  EXPECT_EQ(pc::ReadKey(), 'i');
  EXPECT_FALSE(pc::KeyPressed());
}

TEST(ScriptInput, ClicksAreCountedByTheDriverWithTheirPositions) {
  HeadlessMachine m;
  OpenGraphics();
  EXPECT_EQ(Mouse(0).ax, 0xFFFF);
  m.Feed("click 100 50\nclick 600 400\nrclick 7 8\nmove 320 240");
  pc::MouseRegs left = Mouse(5, 0);
  EXPECT_EQ(left.bx, 2);
  EXPECT_EQ(left.cx, 600);
  EXPECT_EQ(left.dx, 400);
  EXPECT_EQ(left.ax, 0);  // released again
  pc::MouseRegs right = Mouse(5, 1);
  EXPECT_EQ(right.bx, 1);
  EXPECT_EQ(right.cx, 7);
  pc::MouseRegs pos = Mouse(3);
  EXPECT_EQ(pos.cx, 320);
  EXPECT_EQ(pos.dx, 240);
  EXPECT_EQ(Mouse(5, 0).bx, 0);  // the presses were taken
}

TEST(ScriptInput, WithoutAMouseClicksFindNothing) {
  HeadlessOptions o;
  o.mouse = false;
  HeadlessMachine m(o);
  EXPECT_EQ(Mouse(0).ax, 0);
  m.Feed("click 10 10");
  EXPECT_EQ(Mouse(5, 0).bx, 0);
}

TEST(ScriptInput, ReadLnEchoesEditsAndEnds) {
  HeadlessMachine m;
  m.Feed("type abc\nkey BACKSPACE\ntype d\nkey ENTER");
  EXPECT_EQ(pc::ReadLn(20), "abd");
  EXPECT_EQ(pc::Text().Dump().substr(0, 4), "abd ");
  EXPECT_EQ(pc::Text().WhereY(), 2);
  m.Feed("type xyz\nkey ESC\ntype ok\nkey F2\nkey ENTER");
  EXPECT_EQ(pc::ReadLn(20), "ok");
  m.Feed("type abcdef\nkey ENTER");
  EXPECT_EQ(pc::ReadLn(3), "abc");
}

// --- the mouse range and the video mode byte -------------------------------------------------

TEST(MouseRange, TextScreenUsesSixFortyByTwoHundred) {
  HeadlessMachine m;
  Mouse(0);
  m.Feed("move 5000 5000");
  pc::MouseRegs r = Mouse(3);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 199);
}

TEST(MouseRange, GraphicsModesUseDevicePixels) {
  const struct {
    pc::Adapter adapter;
    int maxX, maxY;
  } cases[] = {
      {pc::Adapter::Vga, 639, 479},
      {pc::Adapter::Ega, 639, 349},
      {pc::Adapter::Cga, 639, 199},
  };
  for (const auto& c : cases) {
    HeadlessOptions o;
    o.display = c.adapter;
    HeadlessMachine m(o);
    OpenGraphics();
    Mouse(0);
    m.Feed("move 5000 5000");
    pc::MouseRegs r = Mouse(3);
    EXPECT_EQ(r.cx, c.maxX);
    EXPECT_EQ(r.dx, c.maxY);
  }
}

TEST(MouseRange, HerculesNeedsTheGraphicsModeBytePokedBeforeTheReset) {
  HeadlessOptions o;
  o.display = pc::Adapter::Herc;
  HeadlessMachine m(o);
  OpenGraphics();
  EXPECT_EQ(pc::PeekByte(0x40, 0x49), 7);  // the BIOS knows nothing of the graphics page
  Mouse(0);
  m.Feed("move 5000 5000");
  EXPECT_EQ(Mouse(3).cx, 639);  // text coordinates
  pc::PokeByte(0x40, 0x49, 6);
  Mouse(0);
  m.Feed("move 5000 5000");
  pc::MouseRegs r = Mouse(3);
  EXPECT_EQ(r.cx, 719);
  EXPECT_EQ(r.dx, 347);
  pc::Gfx().RestoreCrtMode();
  EXPECT_EQ(pc::PeekByte(0x40, 0x49), 7);
}

TEST(VideoModeByte, FollowsTheScreenThatIsUp) {
  const struct {
    pc::Adapter adapter;
    uint8_t text, graphics;
  } cases[] = {
      {pc::Adapter::Vga, 3, 0x12},     {pc::Adapter::Ega, 3, 0x10},  {pc::Adapter::Cga, 3, 0x06},
      {pc::Adapter::EgaMono, 7, 0x0F}, {pc::Adapter::Mcga, 3, 0x11},
  };
  for (const auto& c : cases) {
    HeadlessOptions o;
    o.display = c.adapter;
    HeadlessMachine m(o);
    EXPECT_EQ(pc::PeekByte(0x40, 0x49), c.text);
    OpenGraphics();
    EXPECT_EQ(pc::PeekByte(0x40, 0x49), c.graphics);
    pc::VideoRegs v;
    v.ah = 0x0F;
    pc::Int10(v);
    EXPECT_EQ(v.al, c.graphics);
    pc::Gfx().RestoreCrtMode();
    EXPECT_EQ(pc::PeekByte(0x40, 0x49), c.text);
  }
}

TEST(VideoModeByte, TheForcedModeOfAnAdapterIsSeen) {
  HeadlessMachine m;
  OpenGraphics();
  pc::Gfx().SetGraphMode(1);  // VGA 640x350
  EXPECT_EQ(pc::PeekByte(0x40, 0x49), 0x10);
}

// --- screenshots and text dumps --------------------------------------------------------------

class ScriptOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("host-out");
    ASSERT_FALSE(dir_.empty());
    options_.outDir = dir_;
  }
  std::string dir_;
  HeadlessOptions options_;
};

TEST_F(ScriptOutput, ScreenshotOfTheGraphicsScreenAtDeviceSizeWithoutTheMouseCursor) {
  HeadlessMachine m(options_);
  OpenGraphics();
  pc::Gfx().SetFillStyle(pc::FillPattern::Solid, 4);
  pc::Gfx().Bar(0, 0, 39, 39);
  Mouse(0);
  Mouse(1);  // cursor shown at (320, 240) after the reset, then moved over the red square
  m.Feed("move 10 10\nscreenshot shot");
  pc::Delay(1);
  PngImage png;
  std::string error;
  ASSERT_TRUE(ReadPng(dir_ + "/shot.png", png, error)) << error;
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  EXPECT_EQ(png.At(10, 10), 0xAA0000u);  // red, no cursor drawn
  EXPECT_EQ(png.At(12, 14), 0xAA0000u);
  EXPECT_EQ(png.At(100, 100), 0x000000u);
}

TEST_F(ScriptOutput, ScreenshotOfTheTextScreenAt720By400) {
  HeadlessMachine m(options_);
  pc::Text().TextBackground(1);
  pc::Text().ClrScr();
  m.Feed("screenshot sub/text");
  pc::Delay(1);
  PngImage png;
  std::string error;
  ASSERT_TRUE(ReadPng(dir_ + "/sub/text.png", png, error)) << error;
  EXPECT_EQ(png.width, 720);
  EXPECT_EQ(png.height, 400);
  EXPECT_EQ(png.At(700, 390), 0x0000AAu);  // blue background
}

TEST_F(ScriptOutput, TextDumpIsTheScreenAsUtf8Lines) {
  HeadlessMachine m(options_);
  pc::Text().GotoXY(3, 2);
  pc::Text().Write("Hello \x81");  // u-umlaut in the character set
  m.Feed("text dump");
  EXPECT_FALSE(pc::KeyPressed());
  const std::string dump = ReadFileText(dir_ + "/dump.txt");
  EXPECT_EQ(dump, pc::Text().Dump());
  size_t second = dump.find('\n') + 1;
  EXPECT_EQ(dump.substr(second, 10), "  Hello \xC3\xBC");
  int lines = 0;
  for (char c : dump) lines += c == '\n';
  EXPECT_EQ(lines, 25);
}

TEST_F(ScriptOutput, TextDumpOnTheGraphicsScreenStopsTheRun) {
  HeadlessMachine m(options_);
  OpenGraphics();
  m.Feed("text dump");
  try {
    pc::KeyPressed();
    FAIL() << "no stop";
  } catch (const HaltRequest& stop) {
    EXPECT_EQ(stop.exitCode, 2);
  }
  EXPECT_FALSE(FileExists(dir_ + "/dump.txt"));
}

TEST_F(ScriptOutput, ScreenshotLinesAreTakenOnlyAtWaitPoints) {
  HeadlessMachine m(options_);
  OpenGraphics();
  m.Feed("screenshot before");
  // Drawing between wait points is not seen until the program next asks for input.
  pc::Gfx().SetFillStyle(pc::FillPattern::Solid, 2);
  pc::Gfx().Bar(0, 0, 9, 9);
  EXPECT_FALSE(FileExists(dir_ + "/before.png"));
  pc::KeyPressed();
  PngImage png;
  std::string error;
  ASSERT_TRUE(ReadPng(dir_ + "/before.png", png, error)) << error;
  EXPECT_EQ(png.At(5, 5), 0x00AA00u);
}

// --- interrupts ------------------------------------------------------------------------------

int g_calls = 0;
bool g_sawInterruptsOn = false;
void LineFiveHandler() {
  ++g_calls;
  pc::CurrentMachine().GetPic().SetLine(5, false);
  pc::KeyPressed();  // a wait point inside the handler does not nest it
  pc::OutPort(0x20, 0x20);
}

TEST(Interrupts, AnUnmaskedRaisedLineCallsItsVectorAtTheNextWaitPoint) {
  HeadlessMachine m;
  g_calls = 0;
  pc::SetIntVec(13, LineFiveHandler);
  pc::Pic& pic = m.Machine().GetPic();
  pic.SetLine(5, true);
  pc::KeyPressed();
  EXPECT_EQ(g_calls, 0);  // line 5 is masked at boot
  pc::OutPort(0x21, pc::InPort(0x21) & ~0x20);
  EXPECT_EQ(g_calls, 0);  // not at a port write
  pc::DisableInterrupts();
  pc::KeyPressed();
  EXPECT_EQ(g_calls, 0);
  pc::EnableInterrupts();
  pc::KeyPressed();
  EXPECT_EQ(g_calls, 1);
  pc::KeyPressed();
  EXPECT_EQ(g_calls, 1);  // the handler lowered the line
  EXPECT_EQ(pic.InService(), 0);
}

void ForgetfulHandler() {
  ++g_calls;
}  // neither reads its device nor ends the interrupt

TEST(Interrupts, AHandlerWithoutEndOfInterruptBlocksItsLine) {
  HeadlessMachine m;
  g_calls = 0;
  pc::SetIntVec(13, ForgetfulHandler);
  pc::OutPort(0x21, 0x00);
  m.Machine().GetPic().SetLine(5, true);
  for (int i = 0; i < 5; ++i) pc::KeyPressed();
  EXPECT_EQ(g_calls, 1);
}

void EoiOnlyHandler() {
  ++g_calls;
  g_sawInterruptsOn = false;
  pc::OutPort(0x20, 0x20);
}

TEST(Interrupts, ALineThatStaysRaisedCannotHangTheMachine) {
  HeadlessMachine m;
  g_calls = 0;
  pc::SetIntVec(13, EoiOnlyHandler);
  pc::OutPort(0x21, 0x00);
  m.Machine().GetPic().SetLine(5, true);
  pc::KeyPressed();  // returns: the program goes on
  EXPECT_GT(g_calls, 1);
  EXPECT_LE(g_calls, 64);
}

void ReadingEoiOnlyHandler() {
  ++g_calls;
  pc::InPort(0x331);  // its own wait point does not renew the outer call's budget
  pc::OutPort(0x20, 0x20);
}

TEST(Interrupts, ARaisedLineWhoseRoutineReadsPortsCannotHangTheMachineEither) {
  HeadlessMachine m;
  g_calls = 0;
  pc::SetIntVec(13, ReadingEoiOnlyHandler);
  pc::OutPort(0x21, 0x00);
  m.Machine().GetPic().SetLine(5, true);
  pc::KeyPressed();
  EXPECT_GT(g_calls, 1);
  EXPECT_LE(g_calls, 64);
}

uint8_t g_bytes[8];
int g_byteCount = 0;
void MpuHandler() {
  while ((pc::InPort(0x331) & 0x80) == 0 && g_byteCount < 8)
    g_bytes[g_byteCount++] = pc::InPort(0x330);
  pc::OutPort(0x20, 0x20);
}

TEST(Interrupts, TheMidiInterfaceRaisesItsLineForItsAnswers) {
  HeadlessMachine m;
  g_byteCount = 0;
  ASSERT_NE(m.Machine().Mpu(), nullptr);
  pc::SetIntVec(10, MpuHandler);
  pc::OutPort(0x21, pc::InPort(0x21) & ~0x04);
  pc::OutPort(0x331, 0xFF);  // reset: the interface acknowledges
  pc::KeyPressed();
  ASSERT_EQ(g_byteCount, 1);
  EXPECT_EQ(g_bytes[0], 0xFE);
}

TEST(Interrupts, NoMidiInterfaceLeavesItsPortsUnanswered) {
  HeadlessOptions o;
  o.mpu = false;
  HeadlessMachine m(o);
  EXPECT_EQ(m.Machine().Mpu(), nullptr);
  EXPECT_EQ(pc::InPort(0x331), 0xFF);
}

TEST(Interrupts, JumperedPortAndLine) {
  HeadlessOptions o;
  o.mpuPort = 0x300;
  o.mpuIrq = 5;
  HeadlessMachine m(o);
  g_byteCount = 0;
  EXPECT_EQ(pc::InPort(0x301), 0xBF);  // nothing to read, ready
  pc::OutPort(0x301, 0xFF);
  EXPECT_EQ(pc::InPort(0x301) & 0x80, 0);
  EXPECT_EQ(pc::InPort(0x300), 0xFE);
  EXPECT_EQ(pc::InPort(0x331), 0xFF);
}

// --- MIDI ------------------------------------------------------------------------------------

TEST(ScriptMidi, BytesAtMidiInPassThruToTheLogAtProgramTime) {
  const std::string dir = MakeTempDir("host-midi");
  HeadlessOptions o;
  o.midiLog = dir + "/midi.log";
  {
    HeadlessMachine m(o);
    pc::Delay(1200);
    m.Feed("midi 90 40 50\nwait 300\nmidi 40 00");
    while (Now() < 1600 * 1000) pc::KeyPressed();
  }
  EXPECT_EQ(ReadFileText(dir + "/midi.log"), "1200 90 40 50\n1500 90 40 00\n");
}

TEST(ScriptMidi, ShutdownSilencesWhatIsSounding) {
  const std::string dir = MakeTempDir("host-silence");
  HeadlessOptions o;
  o.midiLog = dir + "/midi.log";
  {
    HeadlessMachine m(o);
    m.Feed("midi 91 3C 40");
    pc::Delay(10);
    testing::internal::CaptureStdout();
    m.Machine().Shutdown(false);
    testing::internal::GetCapturedStdout();
  }
  const std::string log = ReadFileText(dir + "/midi.log");
  EXPECT_NE(log.find("0 91 3C 40\n"), std::string::npos) << log;
  EXPECT_NE(log.find("10 91 3C 00\n"), std::string::npos) << log;
}

// --- ways out --------------------------------------------------------------------------------

// The text screen is written out when it is the screen up at the signal; over the graphics
// screen its page is an old one, and nothing is written.
TEST(WaysOut, SigtermEndsAtTheNextWaitPointAndTheTextIsWrittenOut) {
  const struct {
    bool graphicsUp;
    const char* out;
  } cases[] = {{false, "Goodbye from the text screen\n"}, {true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.graphicsUp);
    HeadlessMachine m;
    OpenGraphics();
    pc::Gfx().RestoreCrtMode();
    pc::Text().Write("Goodbye from the text screen");
    if (c.graphicsUp) OpenGraphics();
    std::raise(SIGTERM);
    int code = -1;
    try {
      pc::KeyPressed();
    } catch (const HaltRequest& stop) {
      code = stop.exitCode;
    }
    EXPECT_EQ(code, 143);
    EXPECT_FALSE(pc::Gfx().IsGraphicsMode());  // the text screen is back
    testing::internal::CaptureStdout();
    m.Machine().Shutdown(false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.out);
  }
}

TEST(WaysOut, SigintGives130EvenInsideADelay) {
  HeadlessMachine m;
  std::raise(SIGINT);
  try {
    pc::Delay(100);
    FAIL() << "no stop";
  } catch (const HaltRequest& stop) {
    EXPECT_EQ(stop.exitCode, 130);
  }
}

TEST(WaysOut, ALongRealTimeDelayEndsSoonAfterSigterm) {
  HeadlessOptions h;
  pc::HostOptions o = HeadlessHostOptions(h);
  o.virtualTime = false;
  pc::Machine machine(o);
  pc::BindMachine(&machine);
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGTERM);
  });
  const auto start = std::chrono::steady_clock::now();
  int code = -1;
  try {
    pc::Delay(60000);
  } catch (const HaltRequest& stop) {
    code = stop.exitCode;
  }
  signaller.join();
  EXPECT_EQ(code, 143);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  pc::BindMachine(nullptr);
}

TEST(WaysOut, HaltCarriesItsCodeAndStream) {
  HeadlessMachine m;
  try {
    pc::Halt(1, true);
  } catch (const HaltRequest& stop) {
    EXPECT_EQ(stop.exitCode, 1);
    EXPECT_TRUE(stop.toStderr);
  }
  testing::internal::CaptureStderr();
  pc::Text().Write("Graphics error");
  m.Machine().Shutdown(true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Graphics error\n");
}

// --- scripted runs ---------------------------------------------------------------------------

pc::HostOptions ScriptedOptions(const std::string& dir, const std::string& script) {
  WriteFileText(dir + "/script.txt", script);
  HeadlessOptions h;
  h.outDir = dir;
  pc::HostOptions o = HeadlessHostOptions(h);
  o.scriptPath = dir + "/script.txt";
  return o;
}

// A tiny program: keys are echoed on the text screen until Esc.
int EchoUntilEsc() {
  for (;;) {
    const uint8_t k = pc::ReadKey();
    if (k == 27) return 0;
    pc::Text().Write(std::string(1, static_cast<char>(k)));
  }
}

TEST(ScriptedRun, AProgramDrivenToItsEnd) {
  const std::string dir = MakeTempDir("host-run");
  pc::Machine machine(
      ScriptedOptions(dir, "wait 100\ntype hey\nwait 10\ntext t\nwait 50\nkey ESC\n"));
  pc::BindMachine(&machine);
  EXPECT_EQ(EchoUntilEsc(), 0);
  EXPECT_EQ(machine.GetClock().NowUs(), 160000);
  EXPECT_EQ(ReadFileText(dir + "/t.txt").substr(0, 4), "hey ");
  EXPECT_FALSE(machine.ScriptTimedOut());
  pc::BindMachine(nullptr);
}

TEST(ScriptedRun, AProgramThatNeverEndsIsStoppedSixtySecondsAfterTheScript) {
  const std::string dir = MakeTempDir("host-timeout");
  pc::Machine machine(ScriptedOptions(dir, "wait 2000\nkey a\n"));
  pc::BindMachine(&machine);
  int code = -1;
  testing::internal::CaptureStderr();
  try {
    EchoUntilEsc();
  } catch (const HaltRequest& stop) {
    code = stop.exitCode;
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 3);
  EXPECT_NE(err.find("60 s"), std::string::npos) << err;
  EXPECT_EQ(machine.GetClock().NowUs(), 62000000);
  EXPECT_TRUE(machine.ScriptTimedOut());
  pc::BindMachine(nullptr);
}

// After the script has ended the program's own timing still holds: a wait of its own on the
// tick count (with key tests in between) ends when it should, not at the 60 s deadline.
TEST(ScriptedRun, AfterTheScriptTheProgramKeepsItsOwnTime) {
  const std::string dir = MakeTempDir("host-after");
  pc::Machine machine(ScriptedOptions(dir, "wait 100\nkey a\n"));
  pc::BindMachine(&machine);
  EXPECT_EQ(pc::ReadKey(), 'a');
  const uint32_t start = pc::TickCount();
  while (pc::TickCount() - start < 36) pc::KeyPressed();  // about two seconds
  EXPECT_GT(machine.GetClock().NowUs(), 2000000);
  EXPECT_LT(machine.GetClock().NowUs(), 2200000);
  pc::Delay(1500);
  EXPECT_FALSE(machine.ScriptTimedOut());
  pc::BindMachine(nullptr);
}

TEST(ScriptedRun, ACloseLineAsksTheProgramToQuit) {
  HeadlessMachine m;
  m.Feed("wait 5\nclose");
  EXPECT_FALSE(pc::QuitRequested());
  while (!pc::QuitRequested()) pc::KeyPressed();
  EXPECT_EQ(Now(), 5000);
  pc::AcknowledgeQuitRequest();
  EXPECT_FALSE(pc::QuitRequested());
}

TEST(ScriptedRun, TheGraceTimeEndsExactlyEvenInsideLongDelays) {
  const std::string dir = MakeTempDir("host-timeout-delay");
  pc::Machine machine(ScriptedOptions(dir, "wait 2000\n"));
  pc::BindMachine(&machine);
  int code = -1;
  testing::internal::CaptureStderr();
  try {
    for (;;) pc::Delay(7000);
  } catch (const HaltRequest& stop) {
    code = stop.exitCode;
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 3);
  EXPECT_EQ(machine.GetClock().NowUs(), 62000000);
  pc::BindMachine(nullptr);
}

TEST(ScriptedRun, AScriptThatDoesNotParseStopsBeforeTheRun) {
  const std::string dir = MakeTempDir("host-bad");
  testing::internal::CaptureStderr();
  int code = -1;
  try {
    pc::Machine machine(ScriptedOptions(dir, "wait 10\nkey ESC\nclick here\n"));
  } catch (const HaltRequest& stop) {
    code = stop.exitCode;
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.find("line 3"), std::string::npos) << err;
  EXPECT_NE(err.find("click here"), std::string::npos) << err;
}

TEST(ScriptedRun, RandomizeRepeatsUnderVirtualTime) {
  uint32_t seeds[2];
  for (uint32_t& seed : seeds) {
    HeadlessMachine m;
    pc::Delay(1234);
    pc::Randomize();
    seed = m.Machine().Rng().SeedValue();
  }
  EXPECT_EQ(seeds[0], seeds[1]);
  EXPECT_EQ(seeds[0], 123u);  // hundredths of a second of program time
}

TEST(Services, ArgumentsAndFreeMemoryComeFromTheOptions) {
  HeadlessOptions o;
  o.programArgs = {"/NORAND", "Anna.Dat"};
  HeadlessMachine m(o);
  EXPECT_EQ(pc::ProgramArguments(), o.programArgs);
  EXPECT_EQ(pc::LargestFreeBlockBytes(), 400u * 1024u);
  EXPECT_EQ(pc::GetIntVec(10), nullptr);
  EXPECT_FALSE(pc::QuitRequested());
}

}  // namespace
}  // namespace hv::test
