// The interface driver against a scripted card: reset and detection, command writes, the
// interrupt routine's input ring, track requests and counters, playback control.
#include <gtest/gtest.h>

#include "fake_mpu.h"
#include "midi/mpu_driver.h"
#include "midi/playback.h"
#include "platform/pc.h"
#include "state/setup_record.h"

namespace hv {
namespace {

using test::FakeMpuRig;

using Bytes = std::vector<uint8_t>;

// --- reset and detection -------------------------------------------------------------------

TEST(MpuDetect, AcknowledgeOnTheSecondResetIsAccepted) {
  FakeMpuRig rig;
  // The first reset goes unanswered, so only a second attempt can find the card.
  rig.mpu.resetsIgnored = 1;
  bool responding = false;
  MpuDetect(responding);
  EXPECT_TRUE(responding);
  EXPECT_EQ(rig.mpu.resets, 2);
}

TEST(MpuDetect, FirstAcknowledgeEndsDetection) {
  FakeMpuRig rig;
  // Starts as the opposite of the expected result, so the check fails if MpuDetect leaves the flag
  // alone. The tests that expect false start from true.
  bool responding = false;
  MpuDetect(responding);
  EXPECT_TRUE(responding);
  EXPECT_EQ(rig.mpu.resets, 1);
  EXPECT_EQ(rig.mpu.Commands(), Bytes{0xFF});
}

TEST(MpuDetect, AnAnswerOtherThanAcknowledgeIsNotResponding) {
  FakeMpuRig rig;
  rig.mpu.resetAnswer = 0x55;
  bool responding = true;
  MpuDetect(responding);
  EXPECT_FALSE(responding);
  EXPECT_EQ(rig.mpu.resets, 2);  // both attempts made
}

TEST(MpuDetect, SilentCardIsNotResponding) {
  FakeMpuRig rig;
  // Detection makes two attempts, so two ignored resets use them up.
  rig.mpu.resetsIgnored = 2;
  bool responding = true;
  const uint32_t before = pc::TickCount();
  MpuDetect(responding);
  EXPECT_FALSE(responding);
  EXPECT_EQ(rig.mpu.resets, 2);
  // Each attempt waits about four ticks for the answer.
  EXPECT_GE(pc::TickCount() - before, 8u);
}

TEST(MpuDetect, CardThatNeverTakesAByteGetsNoReset) {
  FakeMpuRig rig;
  // A card that never reports ready is not written to, so not even the reset byte goes out.
  rig.mpu.neverReady = true;
  bool responding = true;
  MpuDetect(responding);
  EXPECT_FALSE(responding);
  EXPECT_TRUE(rig.mpu.writes.empty());
}

TEST(MpuDetect, NoCardAtThePortsIsNotResponding) {
  test::HeadlessOptions options;
  options.mpu = false;
  test::HeadlessMachine machine(options);
  test::ResetMidiState();
  bool responding = true;
  MpuDetect(responding);
  EXPECT_FALSE(responding);
}

// --- commands and data ---------------------------------------------------------------------

TEST(MpuCommand, CommandThatNeverGetsReadyIsDropped) {
  FakeMpuRig rig;
  rig.mpu.neverReady = true;
  // Kept to show that giving up on a command leaves the interrupt mask as it was.
  const uint8_t maskBefore = rig.machine.Machine().GetPic().Mask();
  MpuCommand(0x94);
  EXPECT_TRUE(rig.mpu.writes.empty());
  // The wait for ready is bounded by this many polls, and a dropped command does not go on to wait
  // for an acknowledge.
  EXPECT_EQ(rig.mpu.statusReads, MPU_READY_POLLS);
  EXPECT_EQ(rig.machine.Machine().GetPic().Mask(), maskBefore);
}

// With the line open, the interrupt routine could read the acknowledge first and the command would
// wait for it in vain. IRQ 2 is bit 2 of the mask, 0x04.
TEST(MpuCommand, LineIsMaskedFromTheWriteUntilTheAcknowledge) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  MpuCommand(0x95);
  ASSERT_EQ(rig.mpu.writes.size(), 1u);
  EXPECT_TRUE(rig.mpu.writes[0].command);
  EXPECT_EQ(rig.mpu.writes[0].value, 0x95);
  EXPECT_NE(rig.mpu.writes[0].picMask & 0x04, 0);  // IRQ 2 masked while the command is written
  EXPECT_EQ(rig.machine.Machine().GetPic().Mask() & 0x04, 0);  // and enabled again
  EXPECT_TRUE(rig.mpu.HostHasRead());  // the acknowledge was read by the command, not lost
}

TEST(MpuCommand, BytesAheadOfTheAcknowledgeAreDiscarded) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  // Four bytes, within the six that a command reads past while it looks for the acknowledge.
  // Handled by the interrupt routine they would have made a whole event.
  rig.mpu.extraBeforeAck = {0x00, 0x90, 0x3C, 0x40};  // a note arriving during the command
  MpuCommand(0x8B);
  EXPECT_TRUE(rig.mpu.HostHasRead());
  EXPECT_EQ(writeIndex, 1);  // nothing reached the ring
}

TEST(MpuCommand, GivesUpAfterSixOtherBytes) {
  FakeMpuRig rig;
  // With no acknowledge to find, the command reads six bytes and returns, so a steady stream of
  // input cannot hold it for ever.
  rig.mpu.acknowledgeCommands = false;
  rig.mpu.extraBeforeAck = {1, 2, 3, 4, 5, 6, 7};
  MpuCommand(0x8B);
  EXPECT_FALSE(rig.mpu.HostHasRead());  // the seventh byte is still waiting
}

TEST(MpuWriteData, WritesToTheDataPort) {
  FakeMpuRig rig;
  MpuWriteData(0x42);
  ASSERT_EQ(rig.mpu.writes.size(), 1u);
  EXPECT_FALSE(rig.mpu.writes[0].command);
  EXPECT_EQ(rig.mpu.writes[0].value, 0x42);
}

// midiClocks is 96 / unit: a quarter note (unit 4) has 24 MIDI clocks and an eighth has 12. Up to
// unit 4 the rate stays at 240 and longer beats take more clocks to the host (2, 4, 8). From unit
// 8 on the rate halves with the beat, which keeps clocksPerBeat at 2.
struct MeterCase {
  uint8_t unit, rate, midiClocks, clocksPerBeat;
};

TEST(MpuSetMeter, SendsTheThreeCommandsOfEachBeatUnit) {
  const MeterCase cases[] = {{1, 240, 96, 8}, {2, 240, 48, 4}, {4, 240, 24, 2},
                             {8, 120, 12, 2}, {16, 60, 6, 2},  {32, 30, 3, 2}};
  for (const MeterCase& c : cases) {
    FakeMpuRig rig;
    MpuSetMeter(3, c.unit);
    EXPECT_EQ(rig.mpu.Commands(), (Bytes{0xE7, 0xE4, 0xE6})) << int(c.unit);
    // Each command takes one data byte, in the same order: the rate for 0xE7, the MIDI clocks for
    // 0xE4 and the beats per measure for 0xE6.
    EXPECT_EQ(rig.mpu.DataBytes(), (Bytes{c.rate, c.midiClocks, 3})) << int(c.unit);
    EXPECT_EQ(clocksPerBeat, c.clocksPerBeat);
    EXPECT_EQ(beatsPerMeasure, 3);
  }
}

// --- the interrupt routine: MIDI input -------------------------------------------------------

TEST(MpuInterrupt, NoteUnderRunningStatusBeforeAnyStatusIsANoteOn) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  rig.mpu.SendToHost({0x05, 0x3C, 0x40});  // timing 5, then two data bytes
  // writeIndex is the entry to be filled next and counts from 1, so 2 means that one event is
  // stored.
  EXPECT_EQ(writeIndex, 2);
  const MidiEvent& e = midiEventBuffer.Entry(1);
  EXPECT_EQ(e.timing, 5);
  EXPECT_EQ(e.status, 0x90);
  EXPECT_EQ(e.data1, 0x3C);
  EXPECT_EQ(e.data2, 0x40);
}

TEST(MpuInterrupt, RunningStatusKeepsTheLastChannelStatus) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  rig.mpu.SendToHost({0x00, 0x93, 60, 100});
  // No status byte here: 0x10 is the timing and 62 is already data, so the status 0x93 carries
  // over. The velocity 0 is stored as it came and not turned into a note off.
  rig.mpu.SendToHost({0x10, 62, 0});
  EXPECT_EQ(writeIndex, 3);
  EXPECT_EQ(midiEventBuffer.Entry(2).status, 0x93);
  EXPECT_EQ(midiEventBuffer.Entry(2).data1, 62);
  EXPECT_EQ(midiEventBuffer.Entry(2).data2, 0);
  EXPECT_EQ(NewestMidiEventNumber(), 2);
}

TEST(MpuInterrupt, ProgramChangeKeepsData2) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  // A mark to show that the routine leaves data2 alone, because a program change has only one data
  // byte.
  midiEventBuffer.Entry(1).data2 = 77;
  rig.mpu.SendToHost({0x00, 0xC3, 5});
  rig.mpu.SendToHost({0x00, 7});  // running status with one data byte
  const MidiEvent& e = midiEventBuffer.Entry(1);
  EXPECT_EQ(e.status, 0xC3);
  EXPECT_EQ(e.data1, 5);
  EXPECT_EQ(e.data2, 77);
  EXPECT_EQ(midiEventBuffer.Entry(2).status, 0xC3);
  EXPECT_EQ(midiEventBuffer.Entry(2).data1, 7);
  EXPECT_TRUE(rig.mpu.HostHasRead());
  // Running status has to remember the message length too. Waiting for a second data byte after
  // the 7 would have left this at 2.
  EXPECT_EQ(writeIndex, 3);
}

TEST(MpuInterrupt, RingWrapsAt512) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  for (int k = 1; k <= 512; ++k)
    rig.mpu.SendToHost({0x00, 0x90, static_cast<uint8_t>(k & 0x7F), 1});
  EXPECT_EQ(writeIndex, 1);
  // With writeIndex back at 1 the newest event is number 512, not 0.
  EXPECT_EQ(NewestMidiEventNumber(), 512);
  EXPECT_EQ(midiEventBuffer.Entry(512).data1, 512 & 0x7F);
  rig.mpu.SendToHost({0x00, 0x90, 99, 1});
  EXPECT_EQ(midiEventBuffer.Entry(1).data1, 99);  // the 513th event overwrote entry 1
  EXPECT_EQ(writeIndex, 2);
}

TEST(MpuInterrupt, TimingOverflowAt512WrapsLikeAnEvent) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  // Puts the ring at its last entry, so that the single overflow byte has to make it wrap.
  writeIndex = 512;
  midiEventBuffer.Entry(512).status = 0x90;
  rig.mpu.SendToHost({0xF8});
  EXPECT_EQ(midiEventBuffer.Entry(512).timing, 0xF8);
  EXPECT_EQ(midiEventBuffer.Entry(512).status, 0x90);  // stale
  EXPECT_EQ(writeIndex, 1);
}

// 0xFF announces a system message, and each kind has its own length: a system exclusive runs to
// 0xF7, song position has two data bytes, song select one and active sensing none. A wrong length
// would shift the bytes that follow, which the note at the end would show.
TEST(MpuInterrupt, SystemMessagesAreSkipped) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  rig.mpu.SendToHost({0xFF, 0xF0, 0x43, 0x12, 0x00, 0xF7});  // a system exclusive
  rig.mpu.SendToHost({0xFF, 0xF2, 0x01, 0x02});              // song position
  rig.mpu.SendToHost({0xFF, 0xF3, 0x04});                    // song select
  rig.mpu.SendToHost({0xFF, 0xFE});                          // active sensing
  EXPECT_EQ(writeIndex, 1);
  rig.mpu.SendToHost({0x00, 0x90, 64, 90});
  EXPECT_EQ(midiEventBuffer.Entry(1).data1, 64);
  EXPECT_TRUE(rig.mpu.HostHasRead());
}

TEST(MpuInterrupt, InterfaceMarkAfterATimingByteIsStoredAlone) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  rig.mpu.SendToHost({0x20, 0xF9});
  // 0xF9 stands where a status would, but no data bytes follow it, so the entry is complete at
  // once.
  EXPECT_EQ(midiEventBuffer.Entry(1).status, 0xF9);
  EXPECT_EQ(writeIndex, 2);
  // Running status is untouched by it.
  rig.mpu.SendToHost({0x00, 61, 70});
  EXPECT_EQ(midiEventBuffer.Entry(2).status, 0x90);
}

// Without the end of interrupt the controller would keep the line in service and hold back further
// interrupts from it, so even a byte that is otherwise ignored must send one.
TEST(MpuInterrupt, EndOfInterruptIsSentEveryTime) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  rig.mpu.SendToHost({0xFD});
  rig.mpu.SendToHost({0xFA});  // ignored byte
  EXPECT_EQ(rig.machine.Machine().GetPic().InService(), 0);
}

TEST(MpuInterrupt, EndOfInterruptComesBeforeTheFirstByteIsRead) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  // Drops the reads made so far, so that the four counted below are the four bytes of this event.
  rig.mpu.ClearLog();
  rig.mpu.SendToHost({0x10, 0x90, 60, 70});
  ASSERT_EQ(rig.mpu.inServiceAtReads.size(), 4u);
  for (uint8_t inService : rig.mpu.inServiceAtReads) EXPECT_EQ(inService, 0);
  EXPECT_EQ(writeIndex, 2);
}

// --- the interrupt routine: playback ---------------------------------------------------------

// A chain of records in the activity region, linked in block 1.
RecordPointer Chain(std::initializer_list<SourceEvent> events) {
  StreamWriter writer;
  BeginStream(writer, 1, ACTIVITY_REGION_FIRST, 64);
  for (const SourceEvent& e : events) AppendRecord(writer, e.timing, e.status, e.data1, e.data2);
  // Gives the first record of the chain. Following the chain past its last record leads to block
  // 0.
  return FinishStream(writer);
}

TEST(MpuInterrupt, TrackRequestSendsTheRecordAndAdvances) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  // The records send 4, 3 and 2 bytes: the 99 is dropped because a program change has one data
  // byte, and the end mark 0xFC goes out with its timing alone.
  const RecordPointer start = Chain({{12, 0x91, 60, 100}, {0, 0xC2, 7, 99}, {5, 0xFC, 0, 0}});
  trackTable.Track(2).current = start;
  // Requests run from 0xF0 for track 1, so 0xF1 asks for track 2. Each one sends a single record.
  rig.mpu.SendToHost({0xF1});  // track 2
  rig.mpu.SendToHost({0xF1});
  rig.mpu.SendToHost({0xF1});
  EXPECT_EQ(rig.mpu.DataBytes(), (Bytes{12, 0x91, 60, 100, 0, 0xC2, 7, 5, 0xFC}));
  EXPECT_EQ(trackTable.Track(2).current.block, 0);  // the end of the chain
}

TEST(MpuInterrupt, FirstRecordWithTimingOverflowSendsOnlyThatByte) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  // The 0x90, 1, 2 after the timing 0xF8 must not be sent: an overflow only passes time and has no
  // event.
  const RecordPointer start = Chain({{0xF8, 0x90, 1, 2}, {30, 0x90, 60, 80}});
  trackTable.Track(1).current = start;
  rig.mpu.SendToHost({0xF0});
  EXPECT_EQ(rig.mpu.DataBytes(), Bytes{0xF8});
  // A record takes 8 bytes, so the track has moved on by exactly one.
  EXPECT_EQ(trackTable.Track(1).current.offset, start.offset + 8);
  rig.mpu.SendToHost({0xF0});
  EXPECT_EQ(rig.mpu.DataBytes(), (Bytes{0xF8, 30, 0x90, 60, 80}));
}

TEST(MpuInterrupt, RequestPastTheEndOfAChainIsAnsweredWithAnEnd) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  // An empty pointer is what a track holds after its last record. The request still gets an
  // answer, timing 0 and the end mark, so the interface is not left waiting.
  trackTable.Track(3).current = RecordPointer{};
  rig.mpu.SendToHost({0xF2});
  EXPECT_EQ(rig.mpu.DataBytes(), (Bytes{0, 0xFC}));
}

TEST(MpuInterrupt, ClockToHostCountsBeatsAndMeasures) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  clocksPerBeat = 2;
  beatsPerMeasure = 4;
  // A measure has 2 * 4 = 8 clocks here. Beats and measures count from 1 and clocks from 0, so
  // seven clocks are three full beats and one clock: beat 4, clock 1. The eighth completes beat
  // and measure together.
  for (int k = 0; k < 7; ++k) rig.mpu.SendToHost({0xFD});
  EXPECT_EQ(measureCount, 1);
  EXPECT_EQ(beatCount, 4);
  EXPECT_EQ(clockCount, 1);
  rig.mpu.SendToHost({0xFD});
  EXPECT_EQ(measureCount, 2);
  EXPECT_EQ(beatCount, 1);
  EXPECT_EQ(clockCount, 0);
}

TEST(MpuInterrupt, AllEndSetsPlayEnded) {
  FakeMpuRig rig;
  MpuInstallHandler(2);
  playing = true;
  rig.mpu.SendToHost({0xFC});
  EXPECT_TRUE(playEnded);
  EXPECT_FALSE(playing);
}

// --- playback control ------------------------------------------------------------------------

TEST(MpuStartPlay, SendsItsCommandsAndRewindsTheTracks) {
  FakeMpuRig rig;
  // Set by hand, as the start-up sequence that normally finds the interface has not run.
  mpuResponding = true;
  trackTable.Track(1).start = AreaRecordPointer(1, 10);
  trackTable.Track(1).current = AreaRecordPointer(1, 20);
  measureCount = 7;
  playEnded = true;
  // Bit 0 is track 1, so 0x05 makes tracks 1 and 3 active; 120 is the tempo.
  MpuStartPlay(0x05, 120);
  // Only 0xEC (the tracks) and 0xE0 (the tempo) take a data byte. The start, 0x0A, comes last,
  // when the rest is in place.
  EXPECT_EQ(rig.mpu.Commands(), (Bytes{0xEC, 0xB8, 0xE0, 0x95, 0x0A}));
  EXPECT_EQ(rig.mpu.DataBytes(), (Bytes{0x05, 120}));
  // Back from record 20 (offset 160) to the start at record 10, with 8 bytes to a record.
  EXPECT_EQ(trackTable.Track(1).current.offset, 80);
  EXPECT_TRUE(playing);
  EXPECT_FALSE(playEnded);
  EXPECT_EQ(measureCount, 1);
  EXPECT_EQ(beatCount, 1);
}

TEST(MpuStopPlay, WhenNothingPlaysStillSendsEverything) {
  FakeMpuRig rig;
  mpuResponding = true;
  const int64_t start = rig.machine.NowMs();
  MpuStopPlay();
  const Bytes commands = rig.mpu.Commands();
  // Stop and track mask first, then three messages on each of 16 channels with one command apiece,
  // then 0x94.
  ASSERT_EQ(commands.size(), 2u + 48u + 1u);
  EXPECT_EQ(commands[0], 0x05);
  EXPECT_EQ(commands[1], 0xEC);
  EXPECT_EQ(commands.back(), 0x94);
  ASSERT_EQ(rig.mpu.messages.size(), 48u);
  // For each channel: pitch bend to its centre (0x00, 0x40), modulation to 0 and the sustain pedal
  // up. Channel index 4 has messages 12 to 14.
  for (int ch = 0; ch < 16; ++ch) {
    const auto u = [](int v) { return static_cast<uint8_t>(v); };
    EXPECT_EQ(rig.mpu.messages[3 * ch].bytes, (Bytes{u(0xE0 + ch), 0x00, 0x40}));
    EXPECT_EQ(rig.mpu.messages[3 * ch + 1].bytes, (Bytes{u(0xB0 + ch), 0x01, 0x00}));
    EXPECT_EQ(rig.mpu.messages[3 * ch + 2].bytes, (Bytes{u(0xB0 + ch), 0x40, 0x00}));
  }
  EXPECT_GE(rig.mpu.messages[0].ms - start, 100);  // the controllers wait 100 ms first
  EXPECT_EQ(rig.mpu.DataBytes()[0], 0);            // no active track
  EXPECT_FALSE(playing);
  EXPECT_FALSE(playEnded);
}

// mpuResponding is not set here, so nothing may be written, yet both flags must still end up
// false.
TEST(MpuStopPlay, WithoutAnAnsweringInterfaceOnlyClearsTheFlags) {
  FakeMpuRig rig;
  playing = true;
  playEnded = true;
  MpuStopPlay();
  EXPECT_TRUE(rig.mpu.writes.empty());
  EXPECT_FALSE(playing);
  EXPECT_FALSE(playEnded);
}

TEST(MidiInput, EnableResetsTheRingAndSwitchesDataInStopModeOn) {
  FakeMpuRig rig;
  mpuResponding = true;
  // A stale position, to show that enabling input starts the ring again at entry 1.
  writeIndex = 77;
  EnableMidiInput();
  DisableMidiInput();
  EXPECT_EQ(writeIndex, 1);
  EXPECT_EQ(rig.mpu.Commands(), (Bytes{0x8B, 0x8A}));
}

// --- handler installation and the start-up and exit sequences ----------------------------------

void Dummy() {}

// The PC maps IRQ 0 to 7 to vectors 8 to 15, so IRQ 2 is vector 10. Dummy stands for whatever
// handler was there before and must come back.
TEST(MpuHandler, InstallPointsTheVectorAndRemovePutsItBack) {
  FakeMpuRig rig;
  pc::SetIntVec(10, &Dummy);
  MpuInstallHandler(2);
  EXPECT_EQ(pc::GetIntVec(10), &MpuInterruptHandler);
  EXPECT_EQ(rig.machine.Machine().GetPic().Mask() & 0x04, 0);
  MpuRemoveHandler();
  EXPECT_EQ(pc::GetIntVec(10), &Dummy);
}

TEST(MpuStartUpSequence, ResetsInstallsAndConfigures) {
  FakeMpuRig rig;
  EXPECT_TRUE(MpuStartUpSequence());
  EXPECT_TRUE(mpuResponding);
  EXPECT_EQ(pc::GetIntVec(10), &MpuInterruptHandler);
  EXPECT_EQ(rig.mpu.Commands(), (Bytes{0xFF, 0x34, 0xE7, 0xE4, 0xE6, 0x90}));
  // The meter of the start-up is four quarter beats: rate 240, 24 MIDI clocks and 4 beats, as in
  // the unit 4 row of the meter test.
  EXPECT_EQ(rig.mpu.DataBytes(), (Bytes{240, 24, 4}));
}

TEST(MpuStartUpSequence, ThruOffWhileRunningWhenTheSettingsSaySo) {
  FakeMpuRig rig;
  setup.midi.midiThruWhileRunning = false;
  EXPECT_TRUE(MpuStartUpSequence());
  // Same sequence as by default, with 0x88 added just before the last command.
  EXPECT_EQ(rig.mpu.Commands(), (Bytes{0xFF, 0x34, 0xE7, 0xE4, 0xE6, 0x88, 0x90}));
}

TEST(MpuStartUpSequence, SilentInterfaceInstallsNothing) {
  FakeMpuRig rig;
  // More than the two attempts of detection, so no reset is answered.
  rig.mpu.resetsIgnored = 5;
  pc::SetIntVec(10, &Dummy);
  EXPECT_FALSE(MpuStartUpSequence());
  EXPECT_FALSE(mpuResponding);
  EXPECT_EQ(pc::GetIntVec(10), &Dummy);
  EXPECT_EQ(rig.mpu.Commands(), (Bytes{0xFF, 0xFF}));
}

TEST(MpuExitSequence, StopsPlaybackResetsAndRestores) {
  FakeMpuRig rig;
  pc::SetIntVec(10, &Dummy);
  ASSERT_TRUE(MpuStartUpSequence());
  setup.midi.midiThruAfterExit = false;
  // A playback that has ended but was not stopped yet still makes the exit send the whole stop
  // sequence.
  playEnded = true;
  // Forgets the start-up's commands, so that index 0 is the first command of the exit.
  rig.mpu.ClearLog();
  MpuExitSequence();
  const Bytes commands = rig.mpu.Commands();
  // Guards the indexing from the end below, which would wrap round on a shorter list.
  ASSERT_GE(commands.size(), 4u);
  EXPECT_EQ(commands[0], 0x05);                    // playback stopped first
  EXPECT_EQ(commands[commands.size() - 2], 0xFF);  // then the reset
  EXPECT_EQ(commands.back(), 0x88);                // thru off after exit
  EXPECT_EQ(pc::GetIntVec(10), &Dummy);
  EXPECT_FALSE(playing);
  EXPECT_FALSE(playEnded);
}

TEST(MpuExitSequence, NothingPlayingMeansJustTheReset) {
  FakeMpuRig rig;
  ASSERT_TRUE(MpuStartUpSequence());
  rig.mpu.ClearLog();
  MpuExitSequence();
  // The line is masked while the interface is reset, so the routine cannot take the
  // acknowledge: the first reset is answered and the interface still counts as responding.
  EXPECT_EQ(rig.mpu.Commands(), Bytes{0xFF});
  EXPECT_EQ(rig.mpu.resets, 1);
  EXPECT_TRUE(mpuResponding);
  EXPECT_NE(pc::GetIntVec(10), &MpuInterruptHandler);
}

}  // namespace
}  // namespace hv
