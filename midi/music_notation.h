// The written form of the built-in music and its translation into source tables.
//
// A voice is written as text, one string per bar, tokens separated by blanks:
//   C5:q        a note (C4 is middle C, 60) for the length q; lengths are w h q e s (whole to
//               sixteenth), a trailing "." dots it, "t" makes it a triplet, or a number of ticks
//   C5+E5+G5:h  a chord (notes struck in the order written)
//   C5=67+G5:e  a note of the chord with its own sounding length in ticks
//   r:e         a rest
//   flags after the length: ^ scoop up into the note, ~ vibrato, > accent, ' short, _ full
//   vNN         velocity of the following notes      gNN  their gate (sounding %) of the length
//   P+ P-       sustain pedal down / up here         |    bar line (checked against 480 ticks)
// A drum part is written as step patterns of sixteen sixteenths per bar, one row per drum:
//   'X' accent, 'x' normal, 'o' soft, 'g' ghost, '.' silent.
//
// Events at the same tick are ordered: note offs (the latest struck first), pedal up, pitch
// bends, note ons (in the order written), pedal down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "midi/playback.h"

namespace hv {

struct TimedEvent {
  int32_t time = 0;  // ticks from the start
  int order = 0;     // class at equal times (see above)
  int32_t sequence = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

// How a voice is played.
struct VoiceStyle {
  int velocity = 90;
  int gatePercent = 90;
  int accent = 14;         // added to the velocity by ">"
  int scoopDepth = 1400;   // pitch bend units below centre where a scoop starts
  int scoopTicks = 36;     // length of the scoop
  int vibratoDepth = 360;  // pitch bend units either side of centre
  int vibratoPeriod = 40;  // ticks per cycle
  int vibratoStep = 5;     // ticks between bend messages
  int vibratoDelay = 60;   // ticks after the note on before the vibrato starts
};

// One row of a drum pattern: the source note and sixteen steps.
struct DrumRow {
  uint8_t note;
  const char* steps;
};
struct DrumBar {
  std::vector<DrumRow> rows;
};

struct MusicWriting {
  std::vector<TimedEvent> events;
  std::string error;  // the first problem found in the written form; empty when none
  int32_t sequence = 0;
  int32_t endTime = 0;  // the end of the last bar written
};

// Adds a voice written one bar per string, starting at `startTime`.
void WriteVoice(MusicWriting& writing, const std::vector<const char*>& bars,
                const VoiceStyle& style, int32_t startTime = 0);
// Adds drum bars; each hit sounds `hitTicks`. A normal step ('x') has `velocity`, an accent
// ('X') 20 more, a soft step ('o') 70% and a ghost ('g') 45% of it.
void WriteDrums(MusicWriting& writing, const std::vector<DrumBar>& bars, int hitTicks,
                int velocity = 92, int32_t startTime = 0);
// Adds one event as it stands.
void AddEvent(MusicWriting& writing, int32_t time, int order, uint8_t status, uint8_t data1,
              uint8_t data2);

// The events in playing order as a source table: timings relative to the previous event, gaps
// of 240 ticks or more written as overflow events, then `tail` as it stands (its first event
// timed from the last of the others).
SourceTrack ToSourceTrack(MusicWriting& writing, const std::vector<SourceEvent>& tail);

// The first problem of the written form of the title music or the auditions (empty: none).
std::string TitleMusicProblem();
std::string AuditionMusicProblem();

// Event order classes.
constexpr int ORDER_NOTE_OFF = 0;
constexpr int ORDER_PEDAL_UP = 1;
constexpr int ORDER_BEND = 2;
constexpr int ORDER_NOTE_ON = 3;
constexpr int ORDER_PEDAL_DOWN = 4;

}  // namespace hv
