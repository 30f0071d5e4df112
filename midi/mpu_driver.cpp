// The MPU-401 driver: reset, command and data writes, playback control and the start-up and exit
// sequences. The interrupt routine is in mpu_interrupt.cpp.
#include "midi/mpu_driver.h"

#include "platform/pc.h"
#include "state/setup_record.h"

namespace hv {

namespace {

// Drives the interface by polling its status port, with every wait bounded, so an operation that
// gets no answer gives up without reporting an error. MpuStartUpSequence detects the interface and
// installs the interrupt routine before any other command goes out; playback and immediate
// messages are then built from MpuCommand and MpuWriteData. The event-record helpers convert
// between block-and-offset links and records in the shared event area. MpuExitSequence undoes the
// set-up in the opposite direction.
pc::InterruptHandler savedVector = nullptr;
bool handlerInstalled = false;
// Remembered apart from setup.midi.irq, so that removal restores the vector that was really hooked
// even if the setting has changed since.
uint8_t installedIrq = 2;

uint16_t DataPort() {
  return setup.midi.dataPort;
}
uint16_t StatusPort() {
  return setup.midi.statusPort;
}
uint8_t Irq() {
  return setup.midi.irq & 7;
}

void DisableIrqLine(uint8_t irq) {
  // Only this line's bit changes: IRQ 2 ORs in 0x04 here and ANDs with 0xFB in EnableIrqLine,
  // leaving the other lines as they were.
  pc::OutPort(PIC_MASK_PORT, pc::InPort(PIC_MASK_PORT) | IRQ_DISABLE_MASK[irq & 7]);
}
void EnableIrqLine(uint8_t irq) {
  pc::OutPort(PIC_MASK_PORT, pc::InPort(PIC_MASK_PORT) & IRQ_ENABLE_MASK[irq & 7]);
}

// Ticks elapsed since `start`, robust to the counter wrapping.
uint32_t TicksSince(uint32_t start) {
  return pc::TickCount() - start;
}

}  // namespace

int NewestMidiEventNumber() {
  return writeIndex <= 1 ? MIDI_EVENT_COUNT : writeIndex - 1;
}

uint16_t LinkOffset(const EventRecord& record) {
  // Low byte 0x08 and high byte 0x01 give 0x0108 = 264, the offset of record 33.
  return static_cast<uint16_t>(record.linkOffsetLow | (record.linkOffsetHigh << 8));
}

RecordPointer Link(const EventRecord& record) {
  return {record.linkBlock, LinkOffset(record)};
}

void SetLink(EventRecord& record, RecordPointer next) {
  record.linkBlock = next.block;
  record.linkOffsetLow = static_cast<uint8_t>(next.offset & 0xFF);
  record.linkOffsetHigh = static_cast<uint8_t>(next.offset >> 8);
}

EventRecord* RecordAt(RecordPointer pointer) {
  if (pointer.block == 0 || pointer.block > EVENT_BLOCK_COUNT) return nullptr;
  EventRecord* base = eventBlocks[pointer.block];
  // An offset that is not a multiple of 8 would point into the middle of a record, so it is
  // refused as well.
  if (base == nullptr || pointer.offset % sizeof(EventRecord) != 0) return nullptr;
  const size_t index = pointer.offset / sizeof(EventRecord);
  if (index >= EVENT_AREA_RECORDS) return nullptr;
  return base + index;
}

RecordPointer AreaRecordPointer(uint8_t block, int index) {
  // The index must be 0..8191: 8191 gives 65528, the last offset that fits 16 bits, and 8192 would
  // wrap to 0.
  return {block, static_cast<uint16_t>(index * static_cast<int>(sizeof(EventRecord)))};
}

EventRecord& ActivityRecord(int number) {
  // Number 1 is element 6144 of the area. The number is not checked and must be 1..2048.
  return eventArea[static_cast<size_t>(ACTIVITY_REGION_FIRST + number - 1)];
}

RecordPointer ActivityRecordPointer(uint8_t block, int number) {
  return AreaRecordPointer(block, ACTIVITY_REGION_FIRST + number - 1);
}

void MpuDetect(bool& responding) {
  responding = false;
  // differs: reset-at-exit-masked
  // With the interrupt routine installed (the exit sequence) the line is masked meanwhile, as
  // a command write does, so that the routine cannot swallow the reset's acknowledge.
  const bool masked = handlerInstalled;
  if (masked) DisableIrqLine(installedIrq);
  // Each wait looks at the status port before it looks at the clock: a tick-count read is a
  // point where time may move on, and a byte already waiting must not be missed for it.
  for (int attempt = 1; attempt <= 2 && !responding; ++attempt) {
    // Wait up to 10 ticks for the interface to take a byte.
    const uint32_t readyStart = pc::TickCount();
    bool ready = false;
    for (;;) {
      if ((pc::InPort(StatusPort()) & MPU_CANNOT_WRITE) == 0) {
        ready = true;
        break;
      }
      if (TicksSince(readyStart) > 10) break;
    }
    // A wait that runs out uses up an attempt without sending the reset.
    if (!ready) continue;
    pc::OutPort(StatusPort(), MPU_RESET);
    const uint32_t resetStart = pc::TickCount();
    for (;;) {
      // A byte other than the acknowledge is read and thrown away, and the wait goes on until the
      // clock ends it.
      if ((pc::InPort(StatusPort()) & MPU_NOTHING_TO_READ) == 0 &&
          pc::InPort(DataPort()) == MPU_ACK) {
        responding = true;
        break;
      }
      if (TicksSince(resetStart) > 4) break;
    }
  }
  if (masked) EnableIrqLine(installedIrq);
}

void MpuInstallHandler(uint8_t irq) {
  irq &= 7;
  // Saved on the first install only: a repeated start-up on the same line would otherwise record
  // this driver's own routine as the old vector. IRQ 0..7 map to vectors 8..15, so IRQ 2 uses
  // vector 10.
  if (!handlerInstalled) savedVector = pc::GetIntVec(static_cast<uint8_t>(irq + 8));
  handlerBusy = false;
  runningStatus = 0x90;
  runningDataCount = 2;
  pc::SetCtrlBreakCheck(false);
  // Masked while the vector changes, so the line cannot interrupt until the new routine is in
  // place.
  DisableIrqLine(irq);
  pc::SetIntVec(static_cast<uint8_t>(irq + 8), &MpuInterruptHandler);
  handlerInstalled = true;
  installedIrq = irq;
  EnableIrqLine(irq);
}

void MpuRemoveHandler() {
  handlerBusy = false;
  if (!handlerInstalled) return;
  DisableIrqLine(installedIrq);
  pc::SetIntVec(static_cast<uint8_t>(installedIrq + 8), savedVector);
  handlerInstalled = false;
  EnableIrqLine(installedIrq);
  pc::SetCtrlBreakCheck(true);
}

// differs: driver-waits-bounded
void MpuCommand(uint8_t command) {
  bool ready = false;
  for (int poll = 0; poll < MPU_READY_POLLS; ++poll) {
    if ((pc::InPort(StatusPort()) & MPU_CANNOT_WRITE) == 0) {
      ready = true;
      break;
    }
  }
  if (!ready) return;  // dropped silently
  const uint8_t irq = Irq();
  // Unmasked, the interrupt routine could read the acknowledge that the loop below is waiting for.
  DisableIrqLine(irq);
  pc::OutPort(StatusPort(), command);
  int emptyPolls = 0;
  int otherBytes = 0;
  // Ends on the acknowledge, after 16384 empty polls or at the sixth other byte; the caller is not
  // told which.
  while (emptyPolls < MPU_ACK_EMPTY_POLLS && otherBytes < MPU_ACK_OTHER_BYTES) {
    if (pc::InPort(StatusPort()) & MPU_NOTHING_TO_READ) {
      ++emptyPolls;
      continue;
    }
    if (pc::InPort(DataPort()) == MPU_ACK) break;
    ++otherBytes;  // MIDI input or a request arriving during a command is lost
  }
  EnableIrqLine(irq);
}

// differs: driver-waits-bounded
void MpuWriteData(uint8_t value) {
  for (int poll = 0; poll < MPU_WAIT_POLLS; ++poll) {
    const uint8_t status = pc::InPort(StatusPort());
    if ((status & MPU_NOTHING_TO_READ) == 0) pc::InPort(DataPort());  // discarded
    // Tests the status read before the discard above, so room freed by that read is noticed on the
    // next poll.
    if ((status & MPU_CANNOT_WRITE) == 0) {
      pc::OutPort(DataPort(), value);
      return;
    }
  }
  // The interface never became ready: the byte is dropped.
}

void MpuSendMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  // differs: driver-waits-bounded
  if (!mpuResponding) return;
  MpuCommand(MPU_WANT_TO_SEND_DATA);
  MpuWriteData(status);
  MpuWriteData(data1);
  MpuWriteData(data2);
}

void MpuSendMessage(uint8_t status, uint8_t data1) {
  if (!mpuResponding) return;
  MpuCommand(MPU_WANT_TO_SEND_DATA);
  MpuWriteData(status);
  MpuWriteData(data1);
}

void MpuSetMeter(uint8_t beats, uint8_t beatUnit) {
  struct MeterRow {
    uint8_t unit, rate, midiClocks, clocksPerBeat;
  };
  // In each row rate times clocksPerBeat is four times the beat's ticks: a quarter has 120 ticks
  // and 240 * 2 = 480, an eighth 60 ticks and 120 * 2 = 240. midiClocks follows MIDI's 24 clocks
  // per quarter.
  static constexpr MeterRow METER_TABLE[] = {
      {1, 240, 96, 8}, {2, 240, 48, 4}, {4, 240, 24, 2},
      {8, 120, 12, 2}, {16, 60, 6, 2},  {32, 30, 3, 2},
  };
  const MeterRow* row = nullptr;
  for (const MeterRow& r : METER_TABLE) {
    if (r.unit == beatUnit) row = &r;
  }
  // Nothing is sent and the previous meter's limits stay in force.
  if (row == nullptr) return;  // not a note value
  MpuCommand(MPU_CLOCK_TO_HOST_RATE);
  MpuWriteData(row->rate);
  MpuCommand(MPU_CLOCKS_PER_BEAT);
  MpuWriteData(row->midiClocks);
  MpuCommand(MPU_BEATS_PER_MEASURE);
  MpuWriteData(beats);
  beatsPerMeasure = beats;
  clocksPerBeat = row->clocksPerBeat;
}

void MpuResetControllers() {
  pc::Delay(100);
  for (uint8_t channel = 0; channel < 16; ++channel) {
    // The bend value goes low seven bits first: 0x40 in the high part is 64 * 128 = 8192, the
    // middle of 0..16383.
    MpuSendMessage(static_cast<uint8_t>(0xE0 + channel), 0x00, 0x40);  // pitch bend centred
    MpuSendMessage(static_cast<uint8_t>(0xB0 + channel), 0x01, 0x00);  // modulation off
    MpuSendMessage(static_cast<uint8_t>(0xB0 + channel), 0x40, 0x00);  // sustain off
  }
}

void EnableMidiInput() {
  // New input starts at entry 1 again; the old entries are not cleared, only overwritten as events
  // arrive.
  writeIndex = 1;
  if (mpuResponding) MpuCommand(MPU_DATA_IN_STOP_MODE_ON);
}

void DisableMidiInput() {
  if (mpuResponding) MpuCommand(MPU_DATA_IN_STOP_MODE_OFF);
}

void MpuStartPlay(uint8_t trackMask, uint8_t tempo) {
  if (!mpuResponding) return;
  // Flags, counters and track pointers are all set before the start command, because the interrupt
  // routine may need them as soon as playback begins. The start pointers must already be filled in
  // by the caller.
  playEnded = false;
  playing = true;
  beatCount = 1;
  measureCount = 1;
  clockCount = 0;
  for (TrackPointers& track : trackTable.tracks) track.current = track.start;
  MpuCommand(MPU_ACTIVE_TRACKS);
  MpuWriteData(trackMask);
  MpuCommand(MPU_CLEAR_PLAY_COUNTERS);
  MpuCommand(MPU_SET_TEMPO);
  MpuWriteData(tempo);
  MpuCommand(MPU_CLOCK_TO_HOST_ON);
  MpuCommand(MPU_START_PLAY);
}

void MpuStopPlay() {
  if (mpuResponding) {
    MpuCommand(MPU_STOP_PLAY);
    MpuCommand(MPU_ACTIVE_TRACKS);
    MpuWriteData(0);
    MpuResetControllers();
    MpuCommand(MPU_CLOCK_TO_HOST_OFF);
  }
  // Cleared outside the test, so the program leaves the playing state even when the interface no
  // longer answers.
  playing = false;
  playEnded = false;
}

bool MpuStartUpSequence() {
  MpuDetect(mpuResponding);
  if (!mpuResponding) return false;
  // Reached only after an acknowledged reset, so an absent interface never gets its vector hooked
  // here.
  MpuInstallHandler(setup.midi.irq);
  MpuCommand(MPU_TIMING_BYTE_IN_STOP_MODE);
  MpuSetMeter(4, 4);
  if (!setup.midi.midiThruWhileRunning) MpuCommand(MPU_MIDI_THRU_OFF);
  MpuCommand(MPU_REAL_TIME_AFFECTION_OFF);
  return true;
}

void MpuExitSequence() {
  // A piece that has run to its end counts too, since its tracks and controllers still have to be
  // reset.
  if (playing || playEnded) MpuStopPlay();
  MpuDetect(mpuResponding);
  MpuRemoveHandler();
  // Sent after the reset, which puts the interface back to its defaults and would cancel an
  // earlier thru-off.
  if (!setup.midi.midiThruAfterExit) MpuCommand(MPU_MIDI_THRU_OFF);
}

}  // namespace hv
