// The interface's interrupt routine: track-data requests answered from the track table, timed
// MIDI input stored in the ring, clock-to-host counted into beats and measures, end of play.
// It runs with interrupts disabled, never enables them and calls nothing of the program but
// the data write.
#include "midi/mpu_driver.h"
#include "platform/pc.h"
#include "state/setup_record.h"

namespace hv {

namespace {

// Waits for a byte from the interface. False when none came within the bound (the message
// is then abandoned).
bool ReadByte(uint8_t& value) {
  const uint16_t statusPort = setup.midi.statusPort;
  for (int poll = 0; poll < MPU_WAIT_POLLS; ++poll) {
    if ((pc::InPort(statusPort) & MPU_NOTHING_TO_READ) == 0) {
      value = pc::InPort(setup.midi.dataPort);
      return true;
    }
  }
  return false;
}

void AdvanceWriteIndex() {
  ++writeIndex;
  if (writeIndex > MIDI_EVENT_COUNT) writeIndex = 1;
}

// A timed MIDI message passed on from the interface's input: the timing byte has been read.
void StoreTimedMessage(uint8_t timing) {
  MidiEvent& entry = midiEventBuffer.Entry(writeIndex);
  entry.timing = timing;
  uint8_t byte = 0;
  if (!ReadByte(byte)) return;
  entry.status = byte;
  const uint8_t nibble = byte >> 4;
  if (nibble < 8) {
    // A data byte under running status.
    entry.data1 = byte;
    entry.status = runningStatus;
    if (runningDataCount == 2 && !ReadByte(entry.data2)) return;
  } else if (nibble < 15) {
    runningDataCount = MIDI_DATA_BYTES[nibble];
    runningStatus = byte;
    if (!ReadByte(entry.data1)) return;
    if (runningDataCount == 2 && !ReadByte(entry.data2)) return;
  }
  // A system status or an interface mark after the timing byte: nothing more follows.
  AdvanceWriteIndex();
}

// The interface asks for the next record of `track` (1..8).
void AnswerTrackRequest(int track) {
  TrackPointers& pointers = trackTable.Track(track);
  const EventRecord* record = RecordAt(pointers.current);
  if (record == nullptr) {
    // differs: track-request-past-end
    // Past the end of the chain: answer with an end of track rather than with stray memory.
    MpuWriteData(0);
    MpuWriteData(MPU_ALL_END);
    return;
  }
  MpuWriteData(record->timing);
  if (record->timing != MPU_TIMING_OVERFLOW) {
    MpuWriteData(record->status);
    const uint8_t count = MIDI_DATA_BYTES[record->status >> 4];
    if (count >= 1) MpuWriteData(record->data1);
    if (count == 2) MpuWriteData(record->data2);
  }
  pointers.current = Link(*record);
}

void CountClock() {
  ++clockCount;
  if (clockCount != clocksPerBeat) return;
  clockCount = 0;
  ++beatCount;
  if (beatCount > beatsPerMeasure) {
    beatCount = 1;
    ++measureCount;
  }
}

// A system message arrived at the interface's input: skip its bytes.
void SkipSystemMessage() {
  uint8_t status = 0;
  if (!ReadByte(status)) return;
  uint8_t byte = 0;
  switch (status) {
    case 0xF0:
      while (ReadByte(byte) && byte != 0xF7) {
      }
      break;
    case 0xF2:
      if (ReadByte(byte)) ReadByte(byte);
      break;
    case 0xF3:
      ReadByte(byte);
      break;
    default:
      break;
  }
}

}  // namespace

void MpuInterruptHandler() {
  if (handlerBusy) return;
  handlerBusy = true;
  // The end of interrupt goes to the controller before the byte is read; interrupts stay off
  // until the routine returns, so nothing nests.
  pc::OutPort(PIC_COMMAND_PORT, PIC_END_OF_INTERRUPT);
  uint8_t byte = 0;
  if (ReadByte(byte)) {
    if (byte <= 0xEF) {
      StoreTimedMessage(byte);
    } else if (byte <= 0xF7) {
      AnswerTrackRequest((byte & 7) + 1);
    } else if (byte == MPU_TIMING_OVERFLOW) {
      midiEventBuffer.Entry(writeIndex).timing = MPU_TIMING_OVERFLOW;
      AdvanceWriteIndex();
    } else if (byte == MPU_ALL_END) {
      playEnded = true;
      playing = false;
    } else if (byte == MPU_CLOCK_TO_HOST) {
      CountClock();
    } else if (byte == MPU_SYSTEM_MESSAGE) {
      SkipSystemMessage();
    }
    // 0xF9, 0xFA, 0xFB, 0xFE: ignored.
  }
  handlerBusy = false;
}

}  // namespace hv
