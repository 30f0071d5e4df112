// Track playback of the software MPU-401: requests, timing bytes, overflow records, end of
// track, the all-end mark, several tracks, late wait points, stop and start.
#include <gtest/gtest.h>

#include <algorithm>

#include "mpu_test_host.h"

namespace hv::pc::test {
namespace {

constexpr int64_t kTickUs = 5000;  // at 100 beats per minute

// The first byte of a record is the wait in ticks since the previous one, so times add up: 84, 84
// + 36 = 120, then 204, and the end at 214. The closing 0xFC also takes a request but sends
// nothing to MIDI OUT.
TEST(Mpu401Play, OneTrackRequestsTimingAndAllEnd) {
  MpuTestHost h;
  h.StartUp();
  h.streams[0] = {
      {0, 0x90, 60, 100}, {84, 0x90, 60, 0}, {36, 0x90, 64, 100}, {84, 0x90, 64, 0}, {10, 0xFC}};
  h.StartPlay(1, 100);
  h.RunThrough(10'000'000);
  const std::vector<Sent> want = {{0, {0xFA}},
                                  {0, {0x90, 60, 100}},
                                  {84 * kTickUs, {0x90, 60, 0}},
                                  {120 * kTickUs, {0x90, 64, 100}},
                                  {204 * kTickUs, {0x90, 64, 0}}};
  EXPECT_EQ(h.sink.sent, want);
  EXPECT_EQ(h.requests, std::vector<int>(5, 0)) << "one request per record, none after the end";
  ASSERT_EQ(h.allEndTimes.size(), 1u);
  EXPECT_EQ(h.allEndTimes[0], 214 * kTickUs);
  EXPECT_FALSE(h.mpu.Playing());
  EXPECT_EQ(h.mpu.NextEventUs(), INT64_MAX) << "idle after the end";
}

// The lone 0xF8 adds 240 ticks and sends nothing, so the second note falls at 10 + 240 + 150 =
// 400. This is how a wait longer than one timing byte is written.
TEST(Mpu401Play, OverflowRecordsCover240TicksEach) {
  MpuTestHost h;
  h.StartUp();
  // A Staccato sixteenth at tick 200..210 and a note at tick 600, as score replay writes them.
  h.streams[0] = {{0, 0x91, 60, 80},   {10, 0x91, 60, 0}, {0xF8},
                  {150, 0x91, 62, 80}, {21, 0x91, 62, 0}, {10, 0xFC}};
  h.StartPlay(1, 100);
  h.RunThrough(10'000'000);
  const std::vector<Sent> want = {{0, {0xFA}},
                                  {0, {0x91, 60, 80}},
                                  {10 * kTickUs, {0x91, 60, 0}},
                                  {400 * kTickUs, {0x91, 62, 80}},
                                  {421 * kTickUs, {0x91, 62, 0}}};
  EXPECT_EQ(h.sink.sent, want);
  ASSERT_EQ(h.allEndTimes.size(), 1u);
  EXPECT_EQ(h.allEndTimes[0], 431 * kTickUs);
}

// An overflow may come before any event: the first note then sounds at 240 + 0 ticks. Index 0 of
// the sent messages is the start byte 0xFA.
TEST(Mpu401Play, FirstRecordAnOverflowSendsOnlyItsTimingByte) {
  MpuTestHost h;
  h.StartUp();
  h.streams[0] = {{0xF8}, {0, 0x90, 70, 90}, {1, 0x90, 70, 0}, {0, 0xFC}};
  h.StartPlay(1, 100);
  h.RunThrough(10'000'000);
  ASSERT_EQ(h.sink.sent.size(), 3u);
  EXPECT_EQ(h.sink.sent[1], (Sent{240 * kTickUs, {0x90, 70, 90}}));
  EXPECT_EQ(h.sink.sent[2], (Sent{241 * kTickUs, {0x90, 70, 0}}));
}

// Plays the host by hand, without Serve, to control each byte. Reading 0xF0 is track 0's request,
// and each must be answered before the next can be read; all waits are 0, so the clock stays at 0.
TEST(Mpu401Play, RunningStatusInTrackData) {
  MpuTestHost h;
  h.StartUp();
  h.Command(0xEC, 1);
  h.Command(0x0A);
  ASSERT_TRUE(h.CanRead());
  ASSERT_EQ(h.ReadData(), 0xF0);
  for (uint8_t b : {0, 0x92, 60, 90}) h.WriteData(b);
  ASSERT_EQ(h.ReadData(), 0xF0);
  for (uint8_t b : {0, 64, 90}) h.WriteData(b);  // running status
  ASSERT_EQ(h.ReadData(), 0xF0);
  for (uint8_t b : {0, 0xC2, 5}) h.WriteData(b);
  ASSERT_EQ(h.ReadData(), 0xF0);
  for (uint8_t b : {0, 6}) h.WriteData(b);  // running status, one data byte
  ASSERT_EQ(h.ReadData(), 0xF0);
  for (uint8_t b : {0, 0xF9}) h.WriteData(b);  // measure end: plays nothing
  ASSERT_EQ(h.ReadData(), 0xF0);
  for (uint8_t b : {0, 0xFC}) h.WriteData(b);
  ASSERT_EQ(h.ReadData(), 0xFC) << "all end";
  // The two program changes show that a one-byte message also repeats its status. Notes 60 and 64
  // were never released in the data, so the end of play adds their velocity-0 messages.
  const std::vector<Sent> want = {{0, {0xFA}},       {0, {0x92, 60, 90}}, {0, {0x92, 64, 90}},
                                  {0, {0xC2, 5}},    {0, {0xC2, 6}},      {0, {0x92, 60, 0}},
                                  {0, {0x92, 64, 0}}};
  EXPECT_EQ(h.sink.sent, want) << "the notes the stream left on end with it";
}

// Each track keeps its own running time, and the output is ordered by the sum. Track 3 plays at
// 240 + 5 = 245, after track 0 is done, and track 1 ends last at 30 + 30 + 200 = 260.
TEST(Mpu401Play, SeveralTracksMergeInTimeOrder) {
  MpuTestHost h;
  h.StartUp();
  h.streams[0] = {{0, 0x90, 72, 90}, {100, 0x90, 72, 0}, {0, 0xFC}};
  h.streams[1] = {{30, 0x91, 48, 90}, {30, 0x91, 48, 0}, {200, 0xFC}};
  h.streams[3] = {{0xF8}, {5, 0x93, 36, 90}, {0, 0x93, 36, 0}, {0, 0xFC}};
  h.streams[2] = {{0, 0x92, 1, 1}, {0, 0xFC}};  // not active
  // The mask 0x0B is binary 1011: tracks 0, 1 and 3. Track 2 has data but must not be asked for
  // it.
  h.StartPlay(0x0B, 100);
  h.RunThrough(20'000'000);
  const std::vector<Sent> want = {{0, {0xFA}},
                                  {0, {0x90, 72, 90}},
                                  {30 * kTickUs, {0x91, 48, 90}},
                                  {60 * kTickUs, {0x91, 48, 0}},
                                  {100 * kTickUs, {0x90, 72, 0}},
                                  {245 * kTickUs, {0x93, 36, 90}},
                                  {245 * kTickUs, {0x93, 36, 0}}};
  EXPECT_EQ(h.sink.sent, want);
  EXPECT_EQ(std::count(h.requests.begin(), h.requests.end(), 2), 0) << "inactive track asked";
  ASSERT_EQ(h.allEndTimes.size(), 1u);
  EXPECT_EQ(h.allEndTimes[0], 260 * kTickUs) << "when the last active track ends";
}

TEST(Mpu401Play, MessagesKeepTheirTickTimesWhenTheWaitPointComesLate) {
  MpuTestHost h;
  h.StartUp();
  // An odd start time shows that tick times are measured from the start of play and not from time
  // 0.
  h.clock.AdvanceTo(777);
  for (int i = 0; i < 20; ++i) {
    // The waits 7 and 3 make a period of 10 ticks: note i starts at tick i * 10 and ends at i * 10
    // + 3.
    h.streams[0].push_back({static_cast<uint8_t>(i == 0 ? 0 : 7), 0x90, 60, 100});
    h.streams[0].push_back({3, 0x90, 60, 0});
  }
  h.streams[0].push_back({0, 0xFC});
  h.streams[1] = {{5, 0x91, 50, 100}, {100, 0x91, 50, 0}, {0, 0xFC}};
  h.StartPlay(3, 120);
  // One wait point, long after everything was due.
  h.RunTo(5'000'000);
  // One start byte, 20 * 2 messages from track 0 and 2 from track 1.
  ASSERT_EQ(h.sink.sent.size(), 43u);
  // A tick at 120 beats is 500000 / 120 = 4166.67 microseconds. Multiplying before dividing avoids
  // a growing error, and the added 119 rounds up: tick 5 is 20833.3, so it falls at 777 + 20834.
  auto at = [](int64_t ticks) { return 777 + (ticks * 500000 + 119) / 120; };
  std::vector<Sent> want = {{777, {0xFA}}};
  for (int i = 0; i < 20; ++i) {
    want.push_back({at(i * 10), {0x90, 60, 100}});
    want.push_back({at(i * 10 + 3), {0x90, 60, 0}});
    // Track 1's events lie between two notes of track 0: tick 5 after tick 3, and tick 105 after
    // tick 103.
    if (i == 0) want.push_back({at(5), {0x91, 50, 100}});
    if (i == 10) want.push_back({at(105), {0x91, 50, 0}});
  }
  EXPECT_EQ(h.sink.sent, want);
  ASSERT_EQ(h.allEndTimes.size(), 1u);
}

TEST(Mpu401Play, NextEventTellsWhenTheNextMessageIsDue) {
  MpuTestHost h;
  h.StartUp();
  h.Command(0x94);
  h.streams[0] = {{0, 0x90, 60, 100}, {50, 0x90, 60, 0}, {0, 0xFC}};
  h.Command(0xEC, 1);
  h.Command(0x0A);
  // No time can be given yet, because the wait is the first byte of an answer the host still owes.
  EXPECT_EQ(h.mpu.NextEventUs(), INT64_MAX) << "waiting for the host's answer";
  h.Serve();
  EXPECT_EQ(h.mpu.NextEventUs(), 50 * kTickUs);
  // One microsecond early just the start byte and the note-on are out; the note-off must leave
  // exactly at the time announced.
  h.RunTo(50 * kTickUs - 1);
  EXPECT_EQ(h.sink.sent.size(), 2u);
  h.RunTo(50 * kTickUs);
  EXPECT_EQ(h.sink.sent.size(), 3u);
}

// Stops at tick 100, before the note-offs due at tick 200. The interface ends both notes itself
// and sends the stop byte 0xFC after them.
TEST(Mpu401Play, StopPlaySilencesSendsMidiStopAndAsksNoMore) {
  MpuTestHost h;
  h.StartUp();
  h.streams[0] = {
      {0, 0x90, 60, 100}, {0, 0x90, 64, 100}, {200, 0x90, 60, 0}, {0, 0x90, 64, 0}, {0, 0xFC}};
  h.StartPlay(1, 100);
  h.RunThrough(100 * kTickUs);
  ASSERT_TRUE(h.mpu.Playing());
  // Counted before the stop, so that a request made afterwards would show as a difference.
  const size_t requests = h.requests.size();
  h.Command(0x05);
  h.Command(0xEC, 0);
  h.Command(0x94);
  EXPECT_FALSE(h.mpu.Playing());
  h.RunThrough(10'000'000);
  const std::vector<Sent> want = {{0, {0xFA}},
                                  {0, {0x90, 60, 100}},
                                  {0, {0x90, 64, 100}},
                                  {100 * kTickUs, {0x90, 60, 0}},
                                  {100 * kTickUs, {0x90, 64, 0}},
                                  {100 * kTickUs, {0xFC}}};
  EXPECT_EQ(h.sink.sent, want);
  EXPECT_EQ(h.requests.size(), requests);
  EXPECT_TRUE(h.allEndTimes.empty()) << "a stopped play does not end by itself";
}

TEST(Mpu401Play, StopWithARequestWaitingDropsTheRequest) {
  MpuTestHost h;
  h.StartUp();
  h.Command(0xEC, 1);
  h.Command(0x0A);
  ASSERT_TRUE(h.CanRead());
  h.Command(0x05);
  // If the request byte stayed readable, the host would go on to answer for a play that has ended.
  EXPECT_FALSE(h.CanRead()) << "the unanswered request is withdrawn";
  EXPECT_TRUE(h.lostDuringCommand.empty());
}

// A command in the middle of an answer discards the bytes received so far. The host must then send
// the whole record again, wait included, and the note plays once at tick 3.
TEST(Mpu401Play, ACommandInsideAnAnswerAsksForTheEventAgain) {
  MpuTestHost h;
  h.StartUp();
  h.Command(0xEC, 1);
  h.Command(0x0A);
  ASSERT_EQ(h.ReadData(), 0xF0);
  h.WriteData(0);
  h.WriteData(0x90);  // the answer breaks off here
  EXPECT_TRUE(h.Command(0x94));
  ASSERT_TRUE(h.CanRead());
  EXPECT_EQ(h.ReadData(), 0xF0) << "asked again";
  for (uint8_t b : {3, 0x90, 60, 100}) h.WriteData(b);
  h.RunThrough(3 * kTickUs);  // the stream ends there
  const std::vector<Sent> want = {
      {0, {0xFA}}, {3 * kTickUs, {0x90, 60, 100}}, {3 * kTickUs, {0x90, 60, 0}}};
  EXPECT_EQ(h.sink.sent, want);
}

// With an empty mask there is nothing to wait for, so the all-end mark comes without any request
// and the host is not left waiting.
TEST(Mpu401Play, StartWithNoActiveTrackEndsAtOnce) {
  MpuTestHost h;
  h.StartUp();
  h.StartPlay(0, 100);
  h.Serve();
  EXPECT_EQ(h.allEndTimes.size(), 1u);
  EXPECT_FALSE(h.mpu.Playing());
  EXPECT_TRUE(h.requests.empty());
}

// The first play is stopped at tick 100 inside the 240-tick wait, so the interface ends the note
// at 500000 microseconds. The second play begins with the first record again and carries nothing
// over.
TEST(Mpu401Play, ReplayAfterStopStartsFromTheTop) {
  MpuTestHost h;
  h.StartUp();
  h.streams[0] = {{0, 0x90, 60, 100}, {0xF8}, {0, 0x90, 60, 0}, {0, 0xFC}};
  h.StartPlay(1, 100);
  h.RunThrough(100 * kTickUs);
  h.Command(0x05);
  h.Command(0xEC, 0);
  h.clock.AdvanceTo(2'000'000);
  h.StartPlay(1, 200);
  h.RunThrough(10'000'000);
  const std::vector<Sent> want = {{0, {0xFA}},
                                  {0, {0x90, 60, 100}},
                                  {500000, {0x90, 60, 0}},
                                  {500000, {0xFC}},
                                  {2'000'000, {0xFA}},
                                  {2'000'000, {0x90, 60, 100}},
                                  {2'000'000 + 240 * 2500, {0x90, 60, 0}}};
  EXPECT_EQ(h.sink.sent, want);
  // Just the second play reached its end; the stopped one gives no mark.
  EXPECT_EQ(h.allEndTimes.size(), 1u);
}

// A new tempo applies from the present tick on. The note-off at tick 200 falls at 100 * 5000 + 100
// * 2500 = 750000; applying 2500 to all 200 ticks would put it at 500000, the very moment of the
// change.
TEST(Mpu401Play, TempoChangeWhilePlayingKeepsTheTicksPlayed) {
  MpuTestHost h;
  h.StartUp();
  h.streams[0] = {{0, 0x90, 60, 100}, {200, 0x90, 60, 0}, {0, 0xFC}};
  h.StartPlay(1, 100);
  h.RunThrough(100 * kTickUs);  // tick 100
  h.Command(0xE0, 200);         // the other 100 ticks at 2500 us
  h.RunThrough(10'000'000);
  ASSERT_EQ(h.sink.sent.size(), 3u);
  EXPECT_EQ(h.sink.sent[2], (Sent{100 * kTickUs + 100 * 2500, {0x90, 60, 0}}));
}

TEST(Mpu401Play, SilenceAllEndsPlaybackAndEverySoundingNote) {
  MpuTestHost h;
  h.StartUp();
  h.streams[0] = {{0, 0x90, 60, 100}, {200, 0x90, 60, 0}, {0, 0xFC}};
  h.StartPlay(1, 100);
  // Sent directly by the host on channel 5, outside the track data, so silence must also reach
  // notes that playback did not start.
  h.Immediate({0x95, 40, 90});
  h.RunThrough(50 * kTickUs);
  h.mpu.SilenceAll();
  EXPECT_FALSE(h.mpu.Playing());
  h.RunThrough(10'000'000);
  std::vector<Sent> tail(h.sink.sent.end() - 2, h.sink.sent.end());
  const std::vector<Sent> want = {{50 * kTickUs, {0x90, 60, 0}}, {50 * kTickUs, {0x95, 40, 0}}};
  EXPECT_EQ(tail, want);
  // Start byte, two note-ons and two note-offs. Unlike the stop command 0x05, SilenceAll sends no
  // 0xFC.
  EXPECT_EQ(h.sink.sent.size(), 5u) << "nothing after the silence";
}

}  // namespace
}  // namespace hv::pc::test
