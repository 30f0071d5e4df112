// MIDI IN of the software MPU-401: timing bytes and running status to the host in
// data-in-stop mode, timing overflows, system messages, MIDI thru.
#include <gtest/gtest.h>

#include "mpu_test_host.h"

namespace hv::pc::test {
namespace {

// One tick at the tempo StartUp leaves in force, as it sends no tempo command of its own; tempo
// 200 halves it to 2500.
constexpr int64_t kTickUs = 5000;

// Moves virtual time to the absolute time `atUs` before handing over the bytes, so overflows due
// earlier reach the ring first, then lets the host read what came. Calls within a test keep `atUs`
// from going backwards.
void In(MpuTestHost& h, int64_t atUs, std::vector<uint8_t> bytes) {
  h.RunThrough(atUs);
  h.mpu.MidiIn(bytes);
  h.Serve();
}

class Mpu401Input : public ::testing::Test {
 protected:
  void SetUp() override {
    h.StartUp();
    h.Command(0x8B);  // data in stop mode on, as the staff-entry activities do
  }
  MpuTestHost h;
};

TEST_F(Mpu401Input, TimedEventsWithRunningStatus) {
  In(h, 10 * kTickUs, {0x90, 60, 100});
  // The last microsecond of tick 15 still counts as tick 15, giving 15 - 10 = 5. The part tick is
  // not carried over: the next event at tick 30 gets 15.
  In(h, 15 * kTickUs + 4999, {60, 0});  // the keyboard's own running status
  In(h, 30 * kTickUs, {0x80, 62, 64});
  In(h, 30 * kTickUs, {0xB0, 64, 127});
  In(h, 31 * kTickUs, {0xC0, 12});
  In(h, 33 * kTickUs, {0x90, 61, 1});
  const std::vector<InputEvent> want = {{10, 0x90, 60, 100}, {5, 0x90, 60, 0}, {15, 0x80, 62, 64},
                                        {0, 0xB0, 64, 127},  {1, 0xC0, 12, 0}, {2, 0x90, 61, 1}};
  EXPECT_EQ(h.ring, want);
}

// Reads the port directly, because Handle would fill the omitted status back in and hide that the
// second message came without its 0x90.
TEST_F(Mpu401Input, RunningStatusBytesAsTheHostSeesThem) {
  h.RunThrough(kTickUs);
  const uint8_t a[] = {0x90, 60, 100};
  const uint8_t b[] = {0x90, 62, 100};
  h.mpu.MidiIn(a);
  h.mpu.MidiIn(b);
  std::vector<uint8_t> bytes;
  while (h.CanRead()) bytes.push_back(h.ReadData());
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0x90, 60, 100, 0, 62, 100}));
}

TEST_F(Mpu401Input, TimingOverflowAfter240IdleTicks) {
  EXPECT_EQ(h.mpu.NextEventUs(), 240 * kTickUs);
  In(h, 250 * kTickUs, {0x90, 60, 100});
  // 483 ticks after the previous event make two overflows of 240 and a remainder of 3.
  In(h, 250 * kTickUs + 480 * kTickUs + 3 * kTickUs, {0x90, 60, 0});
  const std::vector<InputEvent> want = {
      {0xF8, 0, 0, 0}, {10, 0x90, 60, 100}, {0xF8, 0, 0, 0}, {0xF8, 0, 0, 0}, {3, 0x90, 60, 0}};
  EXPECT_EQ(h.ring, want);
}

TEST_F(Mpu401Input, TimingBytesCountTicksAtTheTempo) {
  h.Command(0xE0, 200);  // 2500 us a tick
  // Sent at time 0 like the tempo, since commands do not move the virtual clock; tick 100 is
  // therefore at 250000 us.
  h.Command(0x8B);       // input counts from here
  In(h, 100 * 2500, {0x90, 60, 100});
  In(h, 100 * 2500 + 7 * 2500 + 2499, {0x90, 60, 0});
  const std::vector<InputEvent> want = {{100, 0x90, 60, 100}, {7, 0x90, 60, 0}};
  EXPECT_EQ(h.ring, want);
}

TEST_F(Mpu401Input, SystemMessagesBehindFF) {
  In(h, kTickUs, {0x90, 60, 100});
  In(h, kTickUs, {0xF2, 1, 2});
  In(h, kTickUs, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  In(h, kTickUs, {0xF3, 5});
  In(h, kTickUs, {0x90, 62, 100});
  ASSERT_EQ(h.systemMessages.size(), 3u);
  EXPECT_EQ(h.systemMessages[0], (std::vector<uint8_t>{0xF2, 1, 2}));
  EXPECT_EQ(h.systemMessages[1], (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(h.systemMessages[2], (std::vector<uint8_t>{0xF3, 5}));
  ASSERT_EQ(h.ring.size(), 2u);
  // Timing 0 shows that the system messages in between left the count alone: both notes fall on
  // tick 1.
  EXPECT_EQ(h.ring[1], (InputEvent{0, 0x90, 62, 100}));
  EXPECT_TRUE(h.otherBytes.empty());
}

TEST_F(Mpu401Input, RealTimeBytesInsideAMessageAreNotPassed) {
  In(h, kTickUs, {0x90, 0xF8, 60, 0xFE, 100});
  ASSERT_EQ(h.ring.size(), 1u);
  EXPECT_EQ(h.ring[0], (InputEvent{1, 0x90, 60, 100}));
  EXPECT_TRUE(h.systemMessages.empty());
}

TEST_F(Mpu401Input, NothingToTheHostWithDataInStopModeOff) {
  h.Command(0x8A);
  // Tick 300 lies beyond the 240 at which an overflow would otherwise have entered the ring.
  In(h, 300 * kTickUs, {0x90, 60, 100});
  EXPECT_TRUE(h.ring.empty());
  EXPECT_EQ(h.mpu.NextEventUs(), INT64_MAX) << "no overflows to count either";
}

TEST_F(Mpu401Input, NothingToTheHostWhilePlaying) {
  // Two overflow records of 240 ticks each put the end of play at tick 480, so the note at tick
  // 500 is timed 20.
  h.streams[0] = {{0xF8}, {0xF8}, {0, 0xFC}};
  h.StartPlay(1, 100);
  In(h, 10 * kTickUs, {0x90, 60, 100});
  EXPECT_TRUE(h.ring.empty());
  h.RunThrough(490 * kTickUs);
  ASSERT_FALSE(h.mpu.Playing());
  In(h, 500 * kTickUs, {0x90, 60, 0});
  ASSERT_EQ(h.ring.size(), 1u);
  EXPECT_EQ(h.ring[0], (InputEvent{20, 0x90, 60, 0})) << "counted from the end of play";
}

TEST_F(Mpu401Input, ThruOnAndOff) {
  // The second note uses running status, yet thru sends it on with its 0x90 restored.
  In(h, 1000, {0x90, 60, 100, 62, 100});
  h.Command(0x88);
  In(h, 2000, {0x90, 64, 100});
  h.Command(0x89);
  In(h, 3000, {0x90, 60, 0});
  const std::vector<Sent> want = {
      {1000, {0x90, 60, 100}}, {1000, {0x90, 62, 100}}, {3000, {0x90, 60, 0}}};
  EXPECT_EQ(h.sink.sent, want);
  EXPECT_EQ(h.ring.size(), 4u) << "the host hears everything either way";
}

// The program's immediate messages are live (sounds in answer to input) until it says an
// example of its own time plays; then they go out timed, the same bytes at the same times,
// while MIDI thru stays live. A reset of the interface does not change that.
TEST_F(Mpu401Input, ImmediateMessagesOfAnExampleGoOutTimedAndThruStaysLive) {
  h.RunTo(1000);
  h.Immediate({0x90, 60, 100});
  // The call returns the setting it replaces, so false here means messages were live until now.
  EXPECT_FALSE(h.mpu.SetImmediateOnOwnTime(true)) << "live at the start";
  h.RunTo(2000);
  // Ends note 60 before the reset, leaving only the thru note 64 for the reset to silence.
  h.Immediate({0x90, 60, 0});
  In(h, 3000, {0x90, 64, 100});
  h.Command(0xFF);
  h.RunTo(4000);
  h.Immediate({0x91, 62, 90});
  EXPECT_TRUE(h.mpu.SetImmediateOnOwnTime(false));
  h.RunTo(5000);
  h.Immediate({0x91, 62, 0});
  const std::vector<Sent> want = {{1000, {0x90, 60, 100}},
                                  {2000, {0x90, 60, 0}},
                                  {3000, {0x90, 64, 100}},
                                  {4000, {0x91, 62, 90}},
                                  {5000, {0x91, 62, 0}}};
  // The reset's own note-off for the note thru left sounding comes between.
  std::vector<Sent> sent;
  std::vector<bool> live;
  // RecordingSink appends to `sent` and `live` together, so one index serves both and a skipped
  // message drops its flag too.
  for (size_t i = 0; i < h.sink.sent.size(); ++i) {
    if (h.sink.sent[i].bytes == std::vector<uint8_t>{0x90, 64, 0}) continue;
    sent.push_back(h.sink.sent[i]);
    live.push_back(h.sink.live[i]);
  }
  EXPECT_EQ(sent, want);
  EXPECT_EQ(live, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(Mpu401Input, ThruDoesNotPassSystemMessages) {
  In(h, 1000, {0xF0, 1, 2, 0xF7, 0xF8, 0xFE, 0xF2, 0, 0});
  EXPECT_TRUE(h.sink.sent.empty());
}

TEST_F(Mpu401Input, WithoutTimingBytesMessagesComeBare) {
  // The reset also drops the timing bytes that StartUp turned on. The bytes are read raw below, as
  // Handle would take a bare 0x90 for a timing byte.
  ASSERT_TRUE(h.Command(0xFF));
  h.Command(0x8B);
  h.RunThrough(kTickUs);
  const uint8_t a[] = {0x90, 60, 100};
  h.mpu.MidiIn(a);
  std::vector<uint8_t> bytes;
  while (h.CanRead()) bytes.push_back(h.ReadData());
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x90, 60, 100}));
  EXPECT_EQ(h.mpu.NextEventUs(), INT64_MAX);
}

TEST_F(Mpu401Input, RealTimeAffectionStartsAndStopsPlay) {
  h.Command(0x91);
  // The stream lasts 240 ticks, or 1.2 s, so play ending at 2000 us is the work of 0xFC and not of
  // the stream running out.
  h.streams[0] = {{0, 0x90, 60, 100}, {0xF8}, {0, 0xFC}};
  h.Command(0xEC, 1);
  In(h, 1000, {0xFA});
  EXPECT_TRUE(h.mpu.Playing());
  In(h, 2000, {0xFC});
  EXPECT_FALSE(h.mpu.Playing());
  h.Command(0x90);
  In(h, 3000, {0xFA});
  EXPECT_FALSE(h.mpu.Playing()) << "affection off: start from MIDI IN is ignored";
}

}  // namespace
}  // namespace hv::pc::test
