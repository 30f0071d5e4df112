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

}  // namespace hv
