// The built-in instrument table.
#include "setup/setup_defaults.h"

namespace hv {

const InstrumentEntry DEFAULT_INSTRUMENTS[kInstrumentCount] = {
    {NOT_SET_UP_CHANNEL, 0, 80, 0},  // 1: a table never set up
    {0, 1, 80, 0},
    {0, 2, 80, 0},
    {0, 3, 80, 0},
    {0, 4, 80, 0},
    {0, 5, 80, 0},
    {0, 6, 80, 0},
    {0, 7, 80, 0},
    {0, 8, 80, 0},
    {0, 9, 80, 0},
    {0, 10, 80, 0},
    {0, 11, 80, 0},  // 12: Bass
    {0, 0, 80, 36},  // 13: Snare Drum
    {0, 0, 80, 34},  // 14: Bass Drum
    {0, 0, 80, 32},  // 15: Closed Hi Hat
    {0, 0, 80, 40},  // 16: Open Hi Hat
};

const char DEFAULT_INSTRUMENT_NAME[] = "User Sound      ";

// Programs are General MIDI's, counted from 0; channel 9 is the drum channel (10 to the user).
const InstrumentEntry GENERAL_MIDI_INSTRUMENTS[kInstrumentCount] = {
    {NOT_SET_UP_CHANNEL, 0, 80, 0},  // 1: Acoustic Grand Piano, a table never set up
    {0, 4, 80, 0},                   // 2: Electric Piano 1
    {0, 6, 80, 0},                   // 3: Harpsichord
    {0, 19, 80, 0},                  // 4: Church Organ
    {0, 24, 80, 0},                  // 5: Acoustic Guitar (nylon)
    {0, 40, 80, 0},                  // 6: Violin
    {0, 48, 80, 0},                  // 7: String Ensemble 1
    {0, 52, 80, 0},                  // 8: Choir Aahs
    {0, 56, 80, 0},                  // 9: Trumpet
    {0, 71, 80, 0},                  // 10: Clarinet
    {0, 73, 80, 0},                  // 11: Flute
    {0, 32, 80, 0},                  // 12: Bass: Acoustic Bass
    {9, 0, 80, 38},                  // 13: Snare Drum: Acoustic Snare
    {9, 0, 80, 36},                  // 14: Bass Drum: Bass Drum 1
    {9, 0, 80, 42},                  // 15: Closed Hi Hat
    {9, 0, 80, 46},                  // 16: Open Hi Hat
};

const char* const GENERAL_MIDI_INSTRUMENT_NAMES[kNamedInstruments] = {
    "Piano           ", "Electric Piano  ", "Harpsichord     ", "Organ           ",
    "Guitar          ", "Violin          ", "Strings         ", "Choir           ",
    "Trumpet         ", "Clarinet        ", "Flute           ",
};

void SetDefaultInstruments(SetupRecord& record) {
  for (int row = 1; row <= kInstrumentCount; ++row) {
    record.Instrument(row) = DEFAULT_INSTRUMENTS[row - 1];
  }
}

void SetDefaultInstrumentNames(SetupRecord& record) {
  for (auto& name : record.instrumentNames) {
    name = DEFAULT_INSTRUMENT_NAME;
  }
}

// differs: general-midi-first-run
void SetGeneralMidiInstruments(SetupRecord& record) {
  for (int row = 1; row <= kInstrumentCount; ++row) {
    record.Instrument(row) = GENERAL_MIDI_INSTRUMENTS[row - 1];
  }
  for (int i = 0; i < kNamedInstruments; ++i) {
    record.instrumentNames[i] = GENERAL_MIDI_INSTRUMENT_NAMES[i];
  }
}

}  // namespace hv
