// A scripted stand-in for the MIDI interface card, mapped on the machine's ports in place of the
// emulated one: it plays the card's side of the protocol as a test tells it to, raises the
// interrupt line while it has bytes for the host, and logs everything the program writes.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <vector>

#include "headless_machine.h"
#include "platform/devices/io_bus.h"
#include "platform/host/machine.h"

namespace hv::test {

class FakeMpu final : public pc::IoDevice {
 public:
  explicit FakeMpu(pc::Machine& machine, uint16_t dataPort = 0x330, int irq = 2);

  // --- how the card behaves ------------------------------------------------------------------
  int resetsIgnored = 0;                // resets that get no answer before one is acknowledged
  std::optional<uint8_t> resetAnswer;   // answer every reset with this byte instead of 0xFE
  bool acknowledgeCommands = true;      // other commands get 0xFE
  bool neverReady = false;              // status bit 6 stays set
  std::vector<uint8_t> extraBeforeAck;  // bytes the card sends ahead of each command's ack

  // --- what the program did ------------------------------------------------------------------
  struct Write {
    int64_t ms;
    bool command;  // written to the status port
    uint8_t value;
    uint8_t picMask;  // the interrupt controller's mask at that moment
  };
  std::vector<Write> writes;
  std::vector<uint8_t> Commands() const;   // bytes written to the status port
  std::vector<uint8_t> DataBytes() const;  // bytes written to the data port
  // Immediate messages (after 0xD6), each with the program time it was complete.
  struct Message {
    int64_t ms;
    std::vector<uint8_t> bytes;
  };
  std::vector<Message> messages;
  int resets = 0;
  int statusReads = 0;
  // The interrupt controller's in-service register at each read of the data port that found a
  // byte.
  std::vector<uint8_t> inServiceAtReads;

  // --- the card's side ---------------------------------------------------------------------
  // Queues bytes for the host (the line rises) and lets the machine serve the interrupt.
  void SendToHost(std::initializer_list<uint8_t> bytes);
  void Queue(std::initializer_list<uint8_t> bytes);
  bool HostHasRead() const { return toHost_.empty(); }
  void ClearLog();

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

 private:
  void UpdateLine();
  pc::Machine& machine_;
  uint16_t dataPort_;
  int irq_;
  std::deque<uint8_t> toHost_;
  bool messageExpected_ = false;
  std::vector<uint8_t> message_;
};

// A headless machine without the emulated interface, with a FakeMpu on 0x330/0x331 and IRQ 2,
// and the program's interface state reset.
struct FakeMpuRig {
  FakeMpuRig();
  ~FakeMpuRig();
  HeadlessMachine machine;
  FakeMpu mpu;
};

// Resets every variable of the driver to its start value and the setup to its defaults.
void ResetMidiState();

}  // namespace hv::test
