// The MPU-401 driver: detection and reset, the interrupt routine, command and data writes,
// track playback fed from event streams in memory, and timed MIDI input into a ring.
//
// The interface stays in its reset timebase of 120 ticks per quarter note. Everything the
// interrupt routine shares with the main program (the ring, the flags, the counters, the track
// table) is a plain variable below; the routine only runs at the machine's wait points.
#pragma once

#include <array>
#include <cstdint>

#include "state/state.h"

namespace hv {

// --- fixed tables --------------------------------------------------------------------------
// Data bytes that follow a status byte, by its high nibble (0..7 are data bytes, not statuses).
constexpr uint8_t MIDI_DATA_BYTES[16] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 2, 0};
// Interrupt-controller masks by IRQ line 0..7: ANDed in to enable, ORed in to disable.
constexpr uint8_t IRQ_ENABLE_MASK[8] = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F};
constexpr uint8_t IRQ_DISABLE_MASK[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
constexpr uint16_t PIC_COMMAND_PORT = 0x20;
constexpr uint16_t PIC_MASK_PORT = 0x21;
constexpr uint8_t PIC_END_OF_INTERRUPT = 0x20;

// Status port bits.
constexpr uint8_t MPU_NOTHING_TO_READ = 0x80;  // bit 7 set: no byte waiting
constexpr uint8_t MPU_CANNOT_WRITE = 0x40;     // bit 6 set: the interface cannot take a byte

// Bytes the interface sends.
constexpr uint8_t MPU_ACK = 0xFE;
constexpr uint8_t MPU_TIMING_OVERFLOW = 0xF8;  // also the timing byte of an overflow record
constexpr uint8_t MPU_ALL_END = 0xFC;          // also the status of a track's last record
constexpr uint8_t MPU_CLOCK_TO_HOST = 0xFD;
constexpr uint8_t MPU_SYSTEM_MESSAGE = 0xFF;

// Commands the program sends.
constexpr uint8_t MPU_RESET = 0xFF;
constexpr uint8_t MPU_WANT_TO_SEND_DATA = 0xD6;
constexpr uint8_t MPU_STOP_PLAY = 0x05;
constexpr uint8_t MPU_START_PLAY = 0x0A;
constexpr uint8_t MPU_ACTIVE_TRACKS = 0xEC;
constexpr uint8_t MPU_CLEAR_PLAY_COUNTERS = 0xB8;
constexpr uint8_t MPU_SET_TEMPO = 0xE0;
constexpr uint8_t MPU_CLOCK_TO_HOST_ON = 0x95;
constexpr uint8_t MPU_CLOCK_TO_HOST_OFF = 0x94;
constexpr uint8_t MPU_DATA_IN_STOP_MODE_ON = 0x8B;
constexpr uint8_t MPU_DATA_IN_STOP_MODE_OFF = 0x8A;
constexpr uint8_t MPU_TIMING_BYTE_IN_STOP_MODE = 0x34;
constexpr uint8_t MPU_MIDI_THRU_OFF = 0x88;
constexpr uint8_t MPU_MIDI_THRU_ON = 0x89;
constexpr uint8_t MPU_REAL_TIME_AFFECTION_OFF = 0x90;
constexpr uint8_t MPU_CLOCK_TO_HOST_RATE = 0xE7;
constexpr uint8_t MPU_CLOCKS_PER_BEAT = 0xE4;
constexpr uint8_t MPU_BEATS_PER_MEASURE = 0xE6;

// Polling budgets of a command write.
constexpr int MPU_READY_POLLS = 16383;      // polls for bit 6 clear before a command is dropped
constexpr int MPU_ACK_EMPTY_POLLS = 16384;  // polls that find nothing to read
constexpr int MPU_ACK_OTHER_BYTES = 6;      // bytes read that are not the acknowledge
// Bound of every other wait on the status port (a byte inside the interrupt routine, a data
// write): an interface that stops answering cannot hang the program.
constexpr int MPU_WAIT_POLLS = 65536;

// --- MIDI input ring -------------------------------------------------------------------------
struct MidiEvent {
  uint8_t timing = 0;  // ticks since the previous event, or 0xF8 for a timing-overflow entry
  uint8_t status = 0;  // running status already resolved
  uint8_t data1 = 0;   // note number of a note on or off
  uint8_t data2 = 0;   // velocity of a note on; written only for two-data-byte statuses
};

constexpr int MIDI_EVENT_COUNT = 512;

// Entries are numbered 1..512.
struct MidiEventBuffer {
  std::array<MidiEvent, MIDI_EVENT_COUNT> events{};
  MidiEvent& Entry(int number) { return events[number - 1]; }
  const MidiEvent& Entry(int number) const { return events[number - 1]; }
};

// The number of the newest entry: writeIndex - 1, or 512 when writeIndex is 1.
int NewestMidiEventNumber();

// --- event streams ---------------------------------------------------------------------------
// One record of a stream that the interface plays itself. Eight bytes.
struct EventRecord {
  uint8_t linkBlock = 0;      // memory block of the next record; 0 = no next record
  uint8_t linkOffsetLow = 0;  // offset of the next record in that block, low byte first
  uint8_t linkOffsetHigh = 0;
  uint8_t spare = 0;   // never read
  uint8_t timing = 0;  // ticks 0..239, or 0xF8 = timing overflow (240 ticks)
  uint8_t status = 0;  // status byte with channel, or 0xFC = end of track
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};
static_assert(sizeof(EventRecord) == 8);

// Where a record lives: a memory block number (0 = none) and a byte offset in that block.
struct RecordPointer {
  uint8_t block = 0;
  uint16_t offset = 0;
};

uint16_t LinkOffset(const EventRecord& record);
RecordPointer Link(const EventRecord& record);
void SetLink(EventRecord& record, RecordPointer next);

// The memory blocks of the streams: blocks 1..4 all denote the one event area in which the
// program builds its streams (64 KB, so that every offset fits 16 bits).
constexpr int EVENT_BLOCK_COUNT = 4;
constexpr int EVENT_AREA_RECORDS = 8192;
constexpr int EVENT_AREA_BYTES = EVENT_AREA_RECORDS * 8;

// The record a pointer names; null for block 0, an unknown block or an offset past the area.
EventRecord* RecordAt(RecordPointer pointer);
// The pointer to record `index` (0-based) of the event area, in `block`.
RecordPointer AreaRecordPointer(uint8_t block, int index);

// Regions of the event area (record indices, 0-based). The built-in music is laid out from 0;
// score replay and the activities' own streams have regions of their own.
constexpr int MUSIC_REGION_FIRST = 0;
constexpr int MUSIC_REGION_RECORDS = 4096;
constexpr int REPLAY_REGION_FIRST = 4096;
constexpr int REPLAY_REGION_RECORDS = 2048;
constexpr int ACTIVITY_REGION_FIRST = 6144;
constexpr int ACTIVITY_REGION_RECORDS = 2048;

// The record array of the activities' own streams (ACTIVITY_REGION_RECORDS records numbered
// from 1). A record's link to record n is ActivityRecordPointer(its block, n).
EventRecord& ActivityRecord(int number);
RecordPointer ActivityRecordPointer(uint8_t block, int number);

// Per track 1..8 a start pointer and a current pointer (index 0 is track 1).
struct TrackPointers {
  RecordPointer start;
  RecordPointer current;
};
struct TrackTable {
  std::array<TrackPointers, 8> tracks{};
  TrackPointers& Track(int track) { return tracks[track - 1]; }
  const TrackPointers& Track(int track) const { return tracks[track - 1]; }
};

// --- the driver's variables ------------------------------------------------------------------
// The MIDI input ring, the event area, the track table and the handler state (shared with the
// interrupt routine). playing and playEnded, which the layers above test too, are in the program
// state (state/state.h).
struct MpuDriverRecord {
  MidiEventBuffer midiEventBuffer;
  uint16_t writeIndex = 1;  // the entry the next event fills, 1..512
  std::array<EventRecord, EVENT_AREA_RECORDS> eventArea{};
  TrackTable trackTable;
  bool handlerBusy = false;
  uint8_t runningStatus = 0x90;
  uint8_t runningDataCount = 2;
  bool mpuResponding = false;
  uint8_t clockCount = 0;
  uint8_t beatCount = 1;
  uint16_t measureCount = 1;
  uint8_t beatsPerMeasure = 4;
  uint8_t clocksPerBeat = 2;
};
inline MpuDriverRecord mpuState;

// The names the program uses, bound to the record's fields (reset in one assignment by
// ResetProgramState).
inline MidiEventBuffer& midiEventBuffer = mpuState.midiEventBuffer;
inline uint16_t& writeIndex = mpuState.writeIndex;
inline std::array<EventRecord, EVENT_AREA_RECORDS>& eventArea = mpuState.eventArea;
inline TrackTable& trackTable = mpuState.trackTable;
inline bool& handlerBusy = mpuState.handlerBusy;
inline uint8_t& runningStatus = mpuState.runningStatus;
inline uint8_t& runningDataCount = mpuState.runningDataCount;
inline bool& mpuResponding = mpuState.mpuResponding;
inline uint8_t& clockCount = mpuState.clockCount;
inline uint8_t& beatCount = mpuState.beatCount;
inline uint16_t& measureCount = mpuState.measureCount;
inline uint8_t& beatsPerMeasure = mpuState.beatsPerMeasure;
inline uint8_t& clocksPerBeat = mpuState.clocksPerBeat;

// The memory blocks 1..4 of the streams, all the one event area (a fixed map, not reset).
inline std::array<EventRecord*, EVENT_BLOCK_COUNT + 1> eventBlocks{
    nullptr, eventArea.data(), eventArea.data(), eventArea.data(), eventArea.data()};

// --- operations ------------------------------------------------------------------------------
// Immediate messages, playback and MIDI input go to the interface only while mpuResponding:
// before the interface has answered a reset (or when it no longer does) they are skipped, so an
// absent interface cannot stall the program command by command. The raw command and data
// writes, detection and the handler are not affected.
// Resets the interface (at most two attempts, timed by the BIOS ticks) and reports whether it
// acknowledged the reset.
void MpuDetect(bool& responding);
// Points vector irq + 8 at MpuInterruptHandler (the old vector is remembered).
void MpuInstallHandler(uint8_t irq);
// Puts the remembered vector back (nothing when no handler was installed).
void MpuRemoveHandler();
// Writes a command byte and waits for its acknowledge with the line masked.
void MpuCommand(uint8_t command);
// Writes one data byte (bytes waiting to be read meanwhile are discarded).
void MpuWriteData(uint8_t value);
// Sends the meter commands for beatUnit 1, 2, 4, 8, 16 or 32 and stores the counters' limits.
void MpuSetMeter(uint8_t beats, uint8_t beatUnit);
// Waits 100 ms, then centres the pitch bend and switches modulation and sustain off on
// every channel.
void MpuResetControllers();
// Sends one immediate MIDI message: the want-to-send-data command and its bytes.
void MpuSendMessage(uint8_t status, uint8_t data1, uint8_t data2);
void MpuSendMessage(uint8_t status, uint8_t data1);  // one data byte (program change)
void EnableMidiInput();
void DisableMidiInput();
// Starts the interface playing the tracks of trackMask (bit 0 = track 1) from their start
// pointers at `tempo` beats per minute.
void MpuStartPlay(uint8_t trackMask, uint8_t tempo);
// Stops playback, deactivates every track, resets the controllers, clock to host off.
void MpuStopPlay();
// The interface's interrupt routine.
void MpuInterruptHandler();

// The start-up of the interface: MpuDetect with the current port settings and, when the
// interface answered, installing the handler, timing bytes in stop mode, the 4/4 meter,
// MIDI thru off when the settings say so, and real-time affection off. Returns mpuResponding.
// Start-up calls it once and, after the interface setup screen, once more.
bool MpuStartUpSequence();
// The interface at exit: playback stopped, the interface reset, the handler removed, MIDI thru
// off when the settings say so. ShutDown calls it; FatalStop only when mpuResponding.
void MpuExitSequence();

}  // namespace hv
