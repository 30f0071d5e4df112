// The SetupRecord: instrument table and names, colour scheme, performance defaults and the MIDI
// interface parameters. Saved in the setup file and embedded in every student file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace hv {

constexpr int kInstrumentCount = 16;
// The drum rows the rhythm activities give their programs: the snare and the open hi-hat.
constexpr int kSnareInstrument = 13;
constexpr int kOpenHiHatInstrument = 16;
constexpr int kNamedInstruments = 11;
constexpr int kColorSlots = 18;
constexpr uint8_t NOT_SET_UP_CHANNEL = 16;  // row 1 channel of a table never set up

struct InstrumentEntry {
  uint8_t channel = 0;  // 0..15 (16 in row 1: not set up)
  uint8_t program = 0;  // 0..127
  uint8_t velocity = 80;
  uint8_t note = 0;  // drum rows 13..16
};

struct MidiInterfaceSettings {
  uint8_t irq = 2;
  uint16_t dataPort = 0x330;
  uint16_t statusPort = 0x331;
  uint16_t programChangeDelay = 0;  // milliseconds, 0..1000
  bool midiThruWhileRunning = true;
  bool midiThruAfterExit = true;
};

struct SetupRecord {
  // Index 0 is row 1. Helpers taking a row number (1..16) subtract one.
  std::array<InstrumentEntry, kInstrumentCount> instruments{};
  std::array<std::string, kNamedInstruments> instrumentNames{};  // 16 characters each
  std::array<uint8_t, kColorSlots> colorScheme{};                // index 0 is slot 1
  bool voiceRotate = true;
  uint8_t articulation = 2;  // 1 Staccato, 2 Legato, 3 Slurred, 4 Tied
  uint8_t defaultInstrument = 1;
  uint8_t replayCount = 2;
  MidiInterfaceSettings midi;

  InstrumentEntry& Instrument(int row) { return instruments[row - 1]; }
  const InstrumentEntry& Instrument(int row) const { return instruments[row - 1]; }
  uint8_t& ColorSlot(int slot) { return colorScheme[slot - 1]; }
  uint8_t ColorSlot(int slot) const { return colorScheme[slot - 1]; }
};

// The one setup record of the run.
inline SetupRecord setup;

}  // namespace hv
