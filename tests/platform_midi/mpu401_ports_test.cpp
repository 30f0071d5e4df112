// The software MPU-401 at its ports: status bits, acknowledges, reset, power-on state,
// immediate messages, tempo and the clock-to-host rate.
#include <gtest/gtest.h>

#include "mpu_test_host.h"

namespace hv::pc::test {
namespace {

// Drives a software MPU-401 through its data and status/command ports and checks what comes back:
// bytes, the interrupt line, MIDI messages at the sink and their times. MpuTestHost plays the
// program's part, sending commands, answering track requests from its streams and logging clock
// and end marks. Time is virtual and moves only when a test advances it, so expected times are
// exact microseconds. A play test resets the interface, fills the streams, starts play and then
// calls RunThrough, which serves the interrupts that fetch the records.
TEST(Mpu401Ports, ComesUpQuietAndAcknowledgesReset) {
  MpuTestHost h;
  // Bit 7 is clear while a byte waits to be read, and bit 6 is clear when the interface can take
  // one; the mask drops the lower bits.
  EXPECT_EQ(h.Status() & 0xC0, 0x80) << "nothing to read, ready to take a byte";
  EXPECT_FALSE(h.pic.Pending());
  // Written straight to the port because Command would mask the line and read the acknowledge
  // itself, leaving nothing to check.
  h.bus.Out(MpuTestHost::kPort + 1, 0xFF);
  EXPECT_EQ(h.Status() & 0xC0, 0x00) << "the acknowledge waits";
  EXPECT_EQ(h.pic.Pending(), std::optional<int>(MpuTestHost::kIrq));
  EXPECT_EQ(h.ReadData(), 0xFE);
  EXPECT_EQ(h.Status() & 0xC0, 0x80);
  EXPECT_FALSE(h.pic.Pending()) << "the line goes down when nothing waits";
  EXPECT_EQ(h.ReadData(), 0xFE) << "an empty data port reads the last byte again";
}

// The host maps two ports, 0x330 and 0x331, so 0x332 and 0x32F are the nearest ones outside.
TEST(Mpu401Ports, UnmappedNeighbourPortsReadFF) {
  MpuTestHost h;
  EXPECT_EQ(h.bus.In(MpuTestHost::kPort + 2), 0xFF);
  EXPECT_EQ(h.bus.In(MpuTestHost::kPort - 1), 0xFF);
}

TEST(Mpu401Ports, EveryCommandTheProgramSendsIsAcknowledged) {
  MpuTestHost h;
  ASSERT_TRUE(h.Command(0xFF));
  for (uint8_t c : {0x34, 0x88, 0x89, 0x8A, 0x8B, 0x90, 0x91, 0x94, 0x95, 0xB8, 0x05, 0x0A, 0x05}) {
    EXPECT_TRUE(h.Command(c)) << std::hex << int(c);
  }
  for (uint8_t c : {0xE0, 0xE4, 0xE6, 0xE7, 0xEC}) {
    // 0xEC gets 0 so that no track becomes active; the others take 60 as a plain data byte.
    EXPECT_TRUE(h.Command(c, c == 0xEC ? 0 : 60)) << std::hex << int(c);
  }
  EXPECT_TRUE(h.Command(0xD6));
  // Status 0xC0 takes one data byte, so these two writes finish the message. Left unfinished, the
  // interface would still be waiting for data and would hide the byte read below.
  h.WriteData(0xC0);
  h.WriteData(0x05);
  // Command logs any byte it reads before 0xFE, so an empty log means each acknowledge came ahead
  // of the waiting end mark.
  EXPECT_TRUE(h.lostDuringCommand.empty()) << Hex(h.lostDuringCommand);
  // Starting play with no active track ended it at once: that mark still waits.
  std::vector<uint8_t> left;
  while (h.CanRead()) left.push_back(h.ReadData());
  EXPECT_EQ(left, std::vector<uint8_t>{0xFC});
}

TEST(Mpu401Ports, PowerOnStateAfterReset) {
  MpuTestHost h;
  h.StartUp();
  h.Command(0x88);  // thru off
  h.Command(0xE0, 200);
  h.streams[0] = {{0, 0x90, 60, 100}, {200, 0x90, 60, 0}, {0, 0xFC}};
  h.StartPlay(1, 200);
  // At tempo 200 a tick lasts 2500 us, so this stops at tick 80: past the clock at tick 60, but
  // before the note-off at tick 200. The note is still sounding when the reset comes.
  h.RunThrough(200000);
  ASSERT_TRUE(h.mpu.Playing());
  ASSERT_FALSE(h.clockTimes.empty());

  ASSERT_TRUE(h.Command(0xFF));
  EXPECT_EQ(h.mpu.Tempo(), 100);
  EXPECT_FALSE(h.mpu.Playing());
  const size_t clocks = h.clockTimes.size();
  // Counted after the reset, so the last message here is the note-off which the reset itself sent.
  const size_t sent = h.sink.sent.size();
  h.RunThrough(5000000);
  EXPECT_EQ(h.clockTimes.size(), clocks) << "clock to host is off again";
  EXPECT_TRUE(h.allEndTimes.empty());
  // Reset stopped the playing note; thru is on again.
  ASSERT_GE(h.sink.sent.size(), sent);
  EXPECT_EQ(h.sink.sent[sent - 1].bytes, (std::vector<uint8_t>{0x90, 60, 0}));
  const uint8_t note[] = {0x90, 64, 70};
  h.mpu.MidiIn(note);
  EXPECT_EQ(h.sink.sent.back().bytes, (std::vector<uint8_t>{0x90, 64, 70}));
  EXPECT_TRUE(h.ring.empty()) << "data in stop mode is off after reset";
}

TEST(Mpu401Ports, PowerOnTempoIs100SoATickIs5000Us) {
  MpuTestHost h;
  ASSERT_TRUE(h.Command(0xFF));
  h.streams[0] = {{1, 0x90, 60, 90}, {1, 0x90, 60, 0}, {0, 0xFC}};
  h.Command(0xEC, 1);
  // StartPlay is not used because it would send a tempo.
  h.Command(0x0A);  // start without setting a tempo
  h.RunThrough(1000000);
  const std::vector<Sent> want = {{0, {0xFA}}, {5000, {0x90, 60, 90}}, {10000, {0x90, 60, 0}}};
  EXPECT_EQ(h.sink.sent, want);
}

// The tempo byte written and the tempo expected to result; they differ where the byte lies outside
// the range the interface keeps.
struct TempoCase {
  int tempoByte;
  int effectiveTempo;
};

class Mpu401Tempo : public ::testing::TestWithParam<TempoCase> {};

TEST_P(Mpu401Tempo, TickTimesFollowTheTempo) {
  const TempoCase c = GetParam();
  MpuTestHost h;
  h.StartUp();
  // Starting away from zero shows that ticks count from the start of play, not from the clock's
  // origin.
  h.clock.AdvanceTo(1000);
  // Timing 0xF8 adds 240 ticks with no message, so note 62 starts at 120 + 240 + 7 = 367. It has
  // no note-off of its own: the end of play on that tick must send one.
  h.streams[0] = {{0, 0x90, 60, 90}, {120, 0x90, 60, 0}, {0xF8}, {7, 0x90, 62, 90}, {0, 0xFC}};
  h.StartPlay(1, static_cast<uint8_t>(c.tempoByte));
  EXPECT_EQ(h.mpu.Tempo(), c.effectiveTempo);
  // Long enough for the slowest case: at tempo 8, tick 367 comes after about 22.9 s.
  h.RunThrough(40'000'000);
  // A tick lasts 60 s / (tempo x 120); a message goes out at the first microsecond its tick
  // has come.
  auto at = [&](int64_t ticks) {
    // Division rounding up. At tempo 144, tick 120 falls at 416666.67 us, so the message is
    // expected at 416667, plus the 1000 us start.
    return 1000 + (ticks * 500000 + c.effectiveTempo - 1) / c.effectiveTempo;
  };
  const std::vector<Sent> want = {{1000, {0xFA}},
                                  {at(0), {0x90, 60, 90}},
                                  {at(120), {0x90, 60, 0}},
                                  {at(367), {0x90, 62, 90}},
                                  {at(367), {0x90, 62, 0}}};
  EXPECT_EQ(h.sink.sent, want);
  ASSERT_EQ(h.allEndTimes.size(), 1u);
  EXPECT_EQ(h.allEndTimes[0], at(367));
}

INSTANTIATE_TEST_SUITE_P(Tempos, Mpu401Tempo,
                         ::testing::Values(TempoCase{100, 100}, TempoCase{60, 60},
                                           TempoCase{120, 120}, TempoCase{144, 144},
                                           TempoCase{210, 210}, TempoCase{250, 250},
                                           TempoCase{255, 250}, TempoCase{0, 8}));

TEST(Mpu401Ports, ClockToHostTwicePerBeatGivesTheProgramsBeatsAndMeasures) {
  MpuTestHost h;
  h.StartUp();  // clock-to-host rate 240: one 0xFD every 60 ticks
  // Eight measures of 4/4: 3840 ticks, sixteen overflow records.
  for (int i = 0; i < 16; ++i) h.streams[0].push_back({0xF8});
  h.streams[0].push_back({0, 0xFC});
  h.StartPlay(1, 100);
  h.RunThrough(30'000'000);
  // The program counts two clocks a beat and four beats a measure.
  int clockCount = 0, beatCount = 1, measureCount = 1;
  for (size_t i = 0; i < h.clockTimes.size(); ++i) {
    // The first clock comes after 60 whole ticks, not at the start of play, hence i + 1.
    EXPECT_EQ(h.clockTimes[i], static_cast<int64_t>(i + 1) * 60 * 5000) << i;
    if (++clockCount == 2) {
      clockCount = 0;
      if (++beatCount > 4) {
        beatCount = 1;
        ++measureCount;
      }
    }
  }
  // The clock of tick 3840 comes before the end of play on the same tick.
  EXPECT_EQ(h.clockTimes.size(), 64u);
  // 64 clocks make 32 beats, or eight measures; counting from 1 ends on beat 1 of measure 9.
  EXPECT_EQ(measureCount, 9);
  EXPECT_EQ(beatCount, 1);
  ASSERT_EQ(h.allEndTimes.size(), 1u);
  EXPECT_EQ(h.allEndTimes[0], 3840 * 5000);
}

struct RateCase {
  uint8_t rate;
  int clocksPerBeat;
};

class Mpu401ClockRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(Mpu401ClockRate, ClocksPerBeatFollowTheRate) {
  const RateCase c = GetParam();
  MpuTestHost h;
  h.StartUp();
  // Replaces the rate of 240 that StartUp set.
  h.Command(0xE7, c.rate);
  h.streams[0] = {{0xF8}, {0xF8}, {0, 0xFC}};  // four beats
  h.StartPlay(1, 120);
  h.RunThrough(10'000'000);
  // Rate 30 means 7.5 ticks between clocks, and 480 / 7.5 = 64. Rounding the interval to 7 or 8
  // ticks would give 68 or 60, so the fraction has to be carried.
  EXPECT_EQ(static_cast<int>(h.clockTimes.size()), 4 * c.clocksPerBeat);
}

// The rate is four times the ticks between two clocks (beat units whole to 1/32 at 4/4).
INSTANTIATE_TEST_SUITE_P(Rates, Mpu401ClockRate,
                         ::testing::Values(RateCase{240, 2}, RateCase{120, 4}, RateCase{60, 8},
                                           RateCase{30, 16}));

TEST(Mpu401Ports, ClockToHostOffSendsNone) {
  MpuTestHost h;
  h.StartUp();
  h.streams[0] = {{0xF8}, {0, 0xFC}};
  // Started by hand, since StartPlay would send 0x95 and turn the clock on.
  h.Command(0xEC, 1);
  h.Command(0x0A);
  h.RunThrough(5'000'000);
  EXPECT_TRUE(h.clockTimes.empty());
  EXPECT_EQ(h.allEndTimes.size(), 1u);
}

// Nothing here calls Run or Serve: each message leaves during the port write of its last byte,
// stamped with the clock's time at that moment.
TEST(Mpu401Ports, ImmediateMessagesGoOutAtOnceWithRunningStatus) {
  MpuTestHost h;
  h.StartUp();
  h.clock.AdvanceTo(12345);
  h.Immediate({0x91, 60, 100});
  h.Immediate({62, 90});  // running status
  h.Immediate({0xC1, 7});
  h.Immediate({0xE1, 0x00, 0x40});
  h.clock.AdvanceTo(20000);
  h.Immediate({0x91, 60, 0});
  const std::vector<Sent> want = {{12345, {0x91, 60, 100}},
                                  {12345, {0x91, 62, 90}},
                                  {12345, {0xC1, 7}},
                                  {12345, {0xE1, 0x00, 0x40}},
                                  {20000, {0x91, 60, 0}}};
  EXPECT_EQ(h.sink.sent, want);
}

TEST(Mpu401Ports, AcknowledgeComesAheadOfBytesAlreadyWaiting) {
  MpuTestHost h;
  h.StartUp();
  h.streams[0] = {{0, 0x90, 60, 90}, {0xF8}, {0xF8}, {0, 0xFC}};
  // The program's interrupt routine is not installed yet: bytes pile up.
  h.Command(0xEC, 1);
  h.Command(0x95);
  h.Command(0x0A);
  ASSERT_TRUE(h.CanRead()) << "the request for track 1 waits";
  // A command now: its acknowledge is read first, the request stays for the interrupt side.
  EXPECT_TRUE(h.Command(0x89));
  EXPECT_TRUE(h.lostDuringCommand.empty()) << Hex(h.lostDuringCommand);
  ASSERT_TRUE(h.CanRead());
  h.Serve();
  // The first record has timing 0 and plays at once, which frees the track to ask again; the
  // second waits 240 ticks, so no third request comes yet.
  ASSERT_EQ(h.requests.size(), 2u) << "the first event played at once and the next was asked";
  h.RunThrough(5'000'000);
  // A track whose request was lost would never get its next record, and play would not reach its
  // end.
  EXPECT_EQ(h.allEndTimes.size(), 1u) << "no request was lost";
}

TEST(Mpu401Ports, NothingElseShowsWhileTheInterfaceWaitsForData) {
  MpuTestHost h;
  h.StartUp();
  h.Command(0x8B);  // data in stop mode
  h.clock.AdvanceTo(1000);
  const uint8_t note[] = {0x90, 60, 100};
  h.mpu.MidiIn(note);  // an input event waits for the host
  ASSERT_TRUE(h.CanRead());
  h.Command(0xD6);
  EXPECT_FALSE(h.CanRead()) << "the immediate message comes first";
  EXPECT_FALSE(h.pic.Pending());
  h.WriteData(0x90);
  h.WriteData(61);
  EXPECT_FALSE(h.CanRead());
  h.WriteData(100);
  EXPECT_TRUE(h.CanRead()) << "the input event shows again";
  // The one-argument form sends no data byte, leaving the interface waiting for the tempo.
  h.Command(0xE0);
  EXPECT_FALSE(h.CanRead()) << "the tempo byte comes first";
  h.WriteData(90);
  EXPECT_TRUE(h.CanRead());
  EXPECT_EQ(h.mpu.Tempo(), 90);
  h.Serve();
  ASSERT_EQ(h.ring.size(), 1u);
  EXPECT_EQ(h.ring[0], (InputEvent{0, 0x90, 60, 100}));
}

TEST(Mpu401Ports, InterruptLineFollowsTheQueueAndTheMask) {
  MpuTestHost h;
  h.bus.Out(MpuTestHost::kPort + 1, 0xFF);
  EXPECT_TRUE(h.pic.Pending());
  // Bit 2 of the mask is IRQ 2. The acknowledge stays unread throughout, so clearing the bit makes
  // the same request pending again.
  h.bus.Out(Pic::kMaskPort, h.bus.In(Pic::kMaskPort) | 0x04);
  EXPECT_FALSE(h.pic.Pending()) << "masked at the controller";
  h.bus.Out(Pic::kMaskPort, h.bus.In(Pic::kMaskPort) & 0xFB);
  EXPECT_TRUE(h.pic.Pending());
  h.ReadData();
  EXPECT_FALSE(h.pic.Pending());
}

// Builds the parts itself because MpuTestHost fixes port 0x330 and IRQ 2.
TEST(Mpu401Ports, OtherJumpers) {
  VirtualClock clock;
  Pic pic;
  RecordingSink sink;
  IoBus bus;
  Mpu401 mpu(clock, pic, 5, 0x300, sink);
  bus.Map(0x300, 2, mpu);
  EXPECT_EQ(mpu.DataPort(), 0x300);
  EXPECT_EQ(mpu.Irq(), 5);
  bus.Out(0x301, 0xFF);
  // The controller is not mapped on this bus, so its mask is written directly. The acknowledge is
  // already waiting and shows once IRQ 5 is unmasked.
  pic.Out(Pic::kMaskPort, 0x00);
  EXPECT_EQ(pic.Pending(), std::optional<int>(5));
  EXPECT_EQ(bus.In(0x301) & 0x80, 0);
  EXPECT_EQ(bus.In(0x300), 0xFE);
  EXPECT_EQ(bus.In(0x330), 0xFF);
}

}  // namespace
}  // namespace hv::pc::test
