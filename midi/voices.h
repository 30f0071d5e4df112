// Immediate sound: program changes, voice rotation, the small players the activities sound
// their examples with, and the three signal sounds. Every note goes out at once through the
// interface's want-to-send-data command and is timed with millisecond waits; a note is ended by
// a note on with velocity 0.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace hv {

struct VoicesRecord {
  // Velocity of the signal sounds: the mean velocity of instruments 1..12 (set at start-up).
  uint8_t effectsVelocity = 80;
  // Four chords of four MIDI notes (0 = no note), filled by Chord Progressions before it calls
  // the progression players. Chords and notes are numbered from 1 (index 0 is chord 1).
  std::array<std::array<int16_t, 4>, 4> progressionChords{};
};
inline VoicesRecord voicesState;
// The names the program uses, bound to the record's fields (reset in one assignment by
// ResetProgramState).
inline uint8_t& effectsVelocity = voicesState.effectsVelocity;
inline std::array<std::array<int16_t, 4>, 4>& progressionChords = voicesState.progressionChords;

// Semitone offsets from the tonic, eight going up and seven coming down, rows 1..8: major,
// natural minor, harmonic minor, melodic minor, dorian, phrygian, lydian, mixolydian.
constexpr int SCALE_ROWS = 8;
constexpr int SCALE_STEPS = 15;
constexpr int8_t SCALE_TABLE[SCALE_ROWS][SCALE_STEPS] = {
    {0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2, 0},
    {0, 2, 3, 5, 7, 8, 10, 12, 10, 8, 7, 5, 3, 2, 0},
    {0, 2, 3, 5, 7, 8, 11, 12, 11, 8, 7, 5, 3, 2, 0},
    {0, 2, 3, 5, 7, 9, 11, 12, 10, 8, 7, 5, 3, 2, 0},
    {0, 2, 3, 5, 7, 9, 10, 12, 10, 9, 7, 5, 3, 2, 0},
    {0, 1, 3, 5, 7, 8, 10, 12, 10, 8, 7, 5, 3, 1, 0},
    {0, 2, 4, 6, 7, 9, 11, 12, 11, 9, 7, 6, 4, 2, 0},
    {0, 2, 4, 5, 7, 9, 10, 12, 10, 9, 7, 5, 4, 2, 0},
};

// One beat of a rhythm pattern: the first byte is its BeatRhythmCode.
struct RhythmBeat {
  uint8_t code = 0;
  uint8_t spare[3] = {0, 0, 0};
};
// One step of a melodic shape: the first byte is a pitch index (MIDI note = 82 - index).
struct ShapeStep {
  uint8_t pitchIndex = 0;
  uint8_t spare[3] = {0, 0, 0};
};
constexpr int SHAPE_STEPS = 100;

// BeatRhythmCode values (the rhythm of one beat).
constexpr uint8_t BEAT_QUARTER = 1;
constexpr uint8_t BEAT_TWO_EIGHTHS = 2;
constexpr uint8_t BEAT_TRIPLET = 3;
constexpr uint8_t BEAT_FOUR_SIXTEENTHS = 4;
constexpr uint8_t BEAT_EIGHTH_TWO_SIXTEENTHS = 5;
constexpr uint8_t BEAT_TWO_SIXTEENTHS_EIGHTH = 6;
constexpr uint8_t BEAT_SIXTEENTH_EIGHTH_SIXTEENTH = 7;
constexpr uint8_t BEAT_EIGHTH_REST_EIGHTH = 8;
constexpr uint8_t BEAT_TWO_SIXTEENTHS_THREE_SIXTHS = 9;
constexpr uint8_t BEAT_THREE_SIXTHS_TWO_SIXTEENTHS = 10;
constexpr uint8_t BEAT_SEXTUPLET = 11;
constexpr uint8_t BEAT_QUINTUPLET = 12;

// --- messages --------------------------------------------------------------------------------
// Note on (0x90 + channel, note, velocity); velocity 0 ends the note.
void SendNoteOn(uint8_t channel, uint8_t note, uint8_t velocity);
// Note on and off on the channel of currentInstrument (the off is a note on with velocity 0).
void NoteOn(int note, uint8_t velocity);
void NoteOn(int note);  // the velocity of currentInstrument
void NoteOff(int note);

// Program change of instrument 1..16 on its channel, then programChangeDelay milliseconds.
void ProgramChange(int instrument);
// The next example's instrument: the next user sound (11 wraps to 1) with voice rotation on,
// the default instrument with it off; then its program change.
void NextVoice();

// --- players (notes on the channel of currentInstrument, mouse cursor hidden meanwhile) ------
void PlayTwoNotes(int first, int second);
void PlayTogether(int first, int second);
void PlayChord(int count, const int16_t notes[4]);
void PlayArpeggio(int count, const int16_t notes[4]);
void PlayProgression();
void PlayBrokenProgression();
void PlayArpeggioOctaves(int count, int octaves, const int16_t notes[4]);
void PlayShape(const ShapeStep pattern[SHAPE_STEPS]);
// direction 0: up and down (15 notes), 1: up (8), 2: down from the octave (8). scaleRow 1..8.
void PlayScale(int tonic, int scaleRow, int direction);
void HitSnare();     // instrument 13, on and at once off; the cursor is left alone
void HitBassDrum();  // instrument 14
void PlayRhythm(const RhythmBeat* pattern, int beats);

// --- signals ---------------------------------------------------------------------------------
void PlayCorrectSignal();
void PlayWrongSignal();
// Four two-note buzzes; silent while the interface plays a stream.
void PlayBuzz();

// The notes of a question as the student hears it, for the answer history: while the capture
// is on, every note the example players start (not the signals) is kept, in the order heard,
// one group per sounding (notes started together, with no wait or note end between them).
void StartNoteCapture();
void StopNoteCapture();
bool NoteCaptureOn();
const std::vector<std::vector<int>>& CapturedNotes();

// The mean velocity of instruments 1..12 (integer division), for effectsVelocity.
uint8_t MeanInstrumentVelocity();

}  // namespace hv
