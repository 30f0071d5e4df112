// The MIDI byte-stream parser, the note tracker, the fan-out and the MIDI log.
#include "platform/midi/midi_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mpu_test_host.h"
#include "platform/midi/midi_bytes.h"

namespace hv::pc::test {
namespace {

// One parser takes the whole sequence, so running status carries from message to message. Each
// finished message is copied out as soon as Feed returns true, before the next byte goes in.
std::vector<std::vector<uint8_t>> Parse(std::vector<uint8_t> bytes) {
  MidiStreamParser p;
  std::vector<std::vector<uint8_t>> out;
  for (uint8_t b : bytes) {
    if (p.Feed(b)) out.emplace_back(p.Message().begin(), p.Message().end());
  }
  return out;
}

using Messages = std::vector<std::vector<uint8_t>>;

// A repeated status is filled in, so every output starts with its status byte. Program change
// takes one data byte, which makes 5 and 6 two messages.
TEST(MidiStreamParser, RunningStatusAndLengths) {
  EXPECT_EQ(Parse({0x90, 60, 100, 62, 100, 0xC3, 5, 6, 0xE0, 0, 64}),
            (Messages{{0x90, 60, 100}, {0x90, 62, 100}, {0xC3, 5}, {0xC3, 6}, {0xE0, 0, 64}}));
}

// The one-byte messages come out at once, ahead of the note they interrupt, and the note still
// completes.
TEST(MidiStreamParser, RealTimeBytesInterleaveWithoutBreakingAMessage) {
  EXPECT_EQ(Parse({0x90, 0xF8, 60, 0xFA, 100}), (Messages{{0xF8}, {0xFA}, {0x90, 60, 100}}));
}

// After the SysEx the data byte 61 has no status to belong to and is dropped. The last 3 is
// dropped as well, since 0xF2 takes two bytes and sets no running status.
TEST(MidiStreamParser, SystemMessagesCancelRunningStatus) {
  EXPECT_EQ(Parse({0x90, 60, 100, 0xF0, 1, 2, 0xF7, 61, 0xF6, 0xF2, 1, 2, 3}),
            (Messages{{0x90, 60, 100}, {0xF0, 1, 2, 0xF7}, {0xF6}, {0xF2, 1, 2}}));
}

// The status 0x91 abandons the open SysEx, so the late 0xF7 closes nothing and yields no message.
TEST(MidiStreamParser, StrayDataAndUnfinishedSysExAreDropped) {
  EXPECT_EQ(Parse({1, 2, 0xF0, 1, 2, 0x91, 3, 4, 0xF7}), (Messages{{0x91, 3, 4}}));
}

// Note 60 ends by velocity 0 and channel 5's note by controller 123, so two notes remain. Channel
// 7 sent just a program change and is still reset.
TEST(NoteTracker, SilencesWhatSoundsAndEveryChannelThatPlayed) {
  NoteTracker t;
  const std::vector<std::vector<uint8_t>> in = {{0x90, 60, 100}, {0x90, 64, 100}, {0x90, 60, 0},
                                                {0x93, 40, 1},   {0x83, 41, 0},   {0x95, 50, 90},
                                                {0xB5, 123, 0},  {0xC7, 3}};
  for (const auto& m : in) t.Send(0, m);
  EXPECT_TRUE(t.AnySounding());
  Messages want = {{0x90, 64, 0}, {0x93, 40, 0}};
  // After the note-offs each used channel gets sound off, pedal up, bend centred and modulation
  // zero, in channel order. The bend bytes 0, 0x40 mean 64 * 128 = 8192, the centre.
  for (uint8_t ch : {0, 3, 5, 7}) {
    const auto status = static_cast<uint8_t>(0xB0 | ch);
    const auto bend = static_cast<uint8_t>(0xE0 | ch);
    want.insert(want.end(), {{status, 120, 0}, {status, 64, 0}, {bend, 0, 0x40}, {status, 1, 0}});
  }
  EXPECT_EQ(t.SilenceMessages(), want);
  // Both forms of note-off must count: status 0x80 here and velocity 0 below.
  const uint8_t off[] = {0x80, 64, 0};
  t.Send(0, off);
  const uint8_t off2[] = {0x93, 40, 0};
  t.Send(0, off2);
  EXPECT_FALSE(t.AnySounding());
}

TEST(MidiFanOut, EverySinkGetsEveryMessage) {
  RecordingSink a, b;
  MidiFanOut fan;
  fan.Add(a);
  fan.Add(b);
  const uint8_t m[] = {0x90, 1, 2};
  fan.Send(7, m);
  EXPECT_EQ(a.sent, (std::vector<Sent>{{7, {0x90, 1, 2}}}));
  EXPECT_EQ(b.sent, a.sent);
}

TEST(MidiLog, WholeMillisecondsAndUpperCaseHex) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("hv_midilog_" + std::to_string(getpid())))
          .string();
  {
    // Lives in an inner block so that the log is destroyed, and its output written, before the
    // file is read.
    MidiLog log(path);
    ASSERT_TRUE(log.Ok());
    const uint8_t a[] = {0x90, 0x40, 0x50};
    const uint8_t b[] = {0xFA};
    const uint8_t c[] = {0xCA, 0x0B};
    // Microseconds are cut to milliseconds, not rounded: 1200999 gives 1200, and 999 gives 0.
    log.Send(1200999, a);
    log.Send(0, b);
    log.Send(999, c);
  }
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_EQ(s.str(), "1200 90 40 50\n0 FA\n0 CA 0B\n");
  std::filesystem::remove(path);
  EXPECT_FALSE(MidiLog("/nonexistent-dir/x/log").Ok());
}

TEST(MidiLog, TheInterfaceLogsWhatLeavesMidiOut) {
  // The interface's MIDI OUT through a fan-out into a log, as the machine wires it.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("hv_midilog2_" + std::to_string(getpid())))
          .string();
  {
    VirtualClock clock;
    Pic pic;
    IoBus bus;
    MidiLog log(path);
    NoteTracker tracker;
    MidiFanOut fan;
    fan.Add(tracker);
    fan.Add(log);
    Mpu401 mpu(clock, pic, 2, 0x330, fan);
    bus.Map(0x330, 2, mpu);
    bus.Out(0x331, 0xFF);
    clock.AdvanceTo(1200000);
    // Port 0x331 takes commands and 0x330 data. After this command the three data bytes leave at
    // once as one message, without playback.
    bus.Out(0x331, 0xD6);
    for (uint8_t b : {0x90, 0x40, 0x50}) bus.Out(0x330, b);
    EXPECT_TRUE(tracker.AnySounding());
    clock.AdvanceTo(1500400);
    // The silence passes through the fan-out as well, so the tracker sees the note end and the log
    // gains a velocity-0 line at 1500400 / 1000 = 1500.
    mpu.SilenceAll();
    EXPECT_FALSE(tracker.AnySounding());
  }
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_EQ(s.str(), "1200 90 40 50\n1500 90 40 00\n");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace hv::pc::test
