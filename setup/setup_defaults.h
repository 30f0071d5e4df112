// The built-in defaults of the instrument table and the instrument names.
#pragma once

#include "state/setup_record.h"

namespace hv {

// Rows 1..16 of the default instrument table (index 0 is row 1). Row 1 carries
// NOT_SET_UP_CHANNEL so that a first start leads to the instrument setup screen.
extern const InstrumentEntry DEFAULT_INSTRUMENTS[kInstrumentCount];
// "User Sound      ": the default name of instruments 1..11.
extern const char DEFAULT_INSTRUMENT_NAME[];

// The instrument table and names for a General MIDI synthesizer (the built-in one): sounds
// 1..11 suited to ear training (piano first), a bass program for Bass, and the drum rows on
// channel 10 with the General MIDI snare, bass drum, closed and open hi-hat. Row 1 carries
// NOT_SET_UP_CHANNEL as in the default table.
extern const InstrumentEntry GENERAL_MIDI_INSTRUMENTS[kInstrumentCount];
extern const char* const GENERAL_MIDI_INSTRUMENT_NAMES[kNamedInstruments];

// Sets the 16 instrument rows from their default table.
void SetDefaultInstruments(SetupRecord& record);
// Sets the names of instruments 1..11 to the default name.
void SetDefaultInstrumentNames(SetupRecord& record);
// Sets the instrument rows and names from the General MIDI table.
void SetGeneralMidiInstruments(SetupRecord& record);

}  // namespace hv
