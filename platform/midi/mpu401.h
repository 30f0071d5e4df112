// A software MPU-401 in intelligent mode behind two ports (data, status/command) and one
// interrupt line. Its clock runs at 120 ticks per quarter note at the set tempo; its MIDI OUT
// goes to a MidiSink. No statics: the clock, the interrupt controller and the sink are given.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/devices/io_bus.h"
#include "platform/devices/pic.h"
#include "platform/midi/midi_sink.h"

namespace hv::pc {

class Mpu401 final : public IoDevice {
 public:
  static constexpr int kTicksPerBeat = 120;

  Mpu401(const Clock& clock, Pic& pic, int irq, uint16_t dataPort, MidiSink& out);

  // Ports: data at dataPort, status (read) / command (write) at dataPort + 1.
  // Status bit 7 clear: a byte waits to be read; bit 6 clear: ready to take a byte.
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // Moves the interface's own time on to `nowUs`: due track events leave MIDI OUT (stamped
  // with their exact due time), track-data requests and clock-to-host bytes are queued for the
  // host and the interrupt line raised while bytes wait.
  void Run(int64_t nowUs);
  // Program time of the next thing the interface will do by itself (INT64_MAX when idle, and
  // while playback waits for the host to answer a track-data request).
  int64_t NextEventUs() const;

  // Bytes arriving at MIDI IN (any grouping; running status allowed).
  void MidiIn(std::span<const uint8_t> bytes);

  // For every way out: track playback ends quietly (nothing more is played or asked for), then
  // note-offs for whatever the interface left sounding, stamped now.
  void SilenceAll();

  // The host program's immediate messages from now on are an example it times by its own
  // waits (true) or sounds played in answer to input (false, as at power-on): MIDI OUT hands
  // the first kind on as timed messages (an output that buffers may hear them a little late,
  // keeping their distances) and the second, and MIDI thru always, as live ones. Not an
  // interface setting: no byte changes, and a reset keeps it. Returns what it was.
  bool SetImmediateOnOwnTime(bool onOwnTime);

  uint16_t DataPort() const { return dataPort_; }
  int Irq() const { return irq_; }
  bool Playing() const;
  int Tempo() const;

 private:
  struct Impl;
  const Clock& clock_;
  Pic& pic_;
  int irq_;
  uint16_t dataPort_;
  MidiSink& out_;
  std::shared_ptr<Impl> impl_;
};

}  // namespace hv::pc
