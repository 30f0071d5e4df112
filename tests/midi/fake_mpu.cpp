/*
 * Keeps one queue of bytes for the host and drives the interrupt line from it: each change to the
 * queue is followed by UpdateLine, so the line is up only while a byte waits. A write is logged
 * before it is acted on, and a command puts its answer in the queue for In to hand back byte by
 * byte. Data bytes are gathered into a message only after command 0xD6.
 */
#include "fake_mpu.h"

#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "midi/voices.h"
#include "platform/pc.h"
#include "setup/setup_defaults.h"
#include "shell/startup.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv::test {

namespace {

HeadlessOptions WithoutInterface() {
  HeadlessOptions options;
  options.mpu = false;
  return options;
}

}  // namespace

FakeMpu::FakeMpu(pc::Machine& machine, uint16_t dataPort, int irq)
    : machine_(machine), dataPort_(dataPort), irq_(irq) {
  machine_.Io().Map(dataPort_, 2, *this);
}

std::vector<uint8_t> FakeMpu::Commands() const {
  std::vector<uint8_t> out;
  for (const Write& w : writes) {
    if (w.command) out.push_back(w.value);
  }
  return out;
}

std::vector<uint8_t> FakeMpu::DataBytes() const {
  std::vector<uint8_t> out;
  for (const Write& w : writes) {
    if (!w.command) out.push_back(w.value);
  }
  return out;
}

void FakeMpu::Queue(std::initializer_list<uint8_t> bytes) {
  toHost_.insert(toHost_.end(), bytes.begin(), bytes.end());
  UpdateLine();
}

void FakeMpu::SendToHost(std::initializer_list<uint8_t> bytes) {
  Queue(bytes);
  pc::Delay(1);  // a wait point: the machine serves the raised line
}

// Zeroing resets also restarts the count that resetsIgnored is compared with; queued bytes and a
// half-gathered message stay.
void FakeMpu::ClearLog() {
  writes.clear();
  messages.clear();
  resets = 0;
  statusReads = 0;
  inServiceAtReads.clear();
}

void FakeMpu::UpdateLine() {
  machine_.GetPic().SetLine(irq_, !toHost_.empty());
}

uint8_t FakeMpu::In(uint16_t port) {
  if (port == dataPort_ + 1) {
    ++statusReads;
    // Bit 7 is set when nothing waits: 0xBF on an empty queue, 0x3F with a byte ready. neverReady
    // adds 0x40 to either.
    uint8_t status = 0x3F;
    if (toHost_.empty()) status |= 0x80;
    if (neverReady) status |= 0x40;
    return status;
  }
  if (toHost_.empty()) return 0xFF;
  inServiceAtReads.push_back(machine_.GetPic().InService());
  const uint8_t b = toHost_.front();
  toHost_.pop_front();
  UpdateLine();
  return b;
}

void FakeMpu::Out(uint16_t port, uint8_t value) {
  const int64_t ms = machine_.GetClock().NowUs() / 1000;
  const bool command = port == dataPort_ + 1;
  writes.push_back({ms, command, value, machine_.GetPic().Mask()});
  if (command) {
    messageExpected_ = false;
    if (value == 0xFF) {
      ++resets;
      toHost_.clear();
      // The count already includes this reset: with resetsIgnored at 2, the first and second stay
      // silent and the third is answered.
      if (resets <= resetsIgnored) {
        // no answer
      } else if (resetAnswer) {
        toHost_.push_back(*resetAnswer);
      } else {
        toHost_.push_back(0xFE);
      }
    } else {
      toHost_.insert(toHost_.end(), extraBeforeAck.begin(), extraBeforeAck.end());
      if (acknowledgeCommands) toHost_.push_back(0xFE);
      if (value == 0xD6) {
        messageExpected_ = true;
        message_.clear();
      }
    }
    UpdateLine();
    return;
  }
  if (!messageExpected_) return;
  message_.push_back(value);
  // The status byte plus its data bytes; status 0x91 looks up entry 9 of the table.
  const size_t needed = 1 + MIDI_DATA_BYTES[message_[0] >> 4];
  if (message_.size() >= needed) {
    messages.push_back({ms, message_});
    messageExpected_ = false;
  }
}

void ResetMidiState() {
  ResetProgramState();
  SetDefaultInstruments(setup);
  setup.Instrument(1).channel = 0;  // as start-up leaves it
  SetDefaultInstrumentNames(setup);
}

FakeMpuRig::FakeMpuRig() : machine(WithoutInterface()), mpu(machine.Machine()) {
  ResetMidiState();
}

// The body runs before the members are destroyed, so the handler is removed while the machine and
// the card still exist.
FakeMpuRig::~FakeMpuRig() {
  MpuRemoveHandler();
  ResetMidiState();
}

}  // namespace hv::test
