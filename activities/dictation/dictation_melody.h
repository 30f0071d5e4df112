// The dictation problems: the rhythm codes of a beat, the melody of Melodic Dictation with its
// generator and range normalisation, and the two event streams (melody and click) the interface
// plays it from. Rhythmic Dictation keeps its rhythm in the same five-beat table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "midi/voices.h"

namespace hv {

// --- the rhythm of one beat --------------------------------------------------------------------
constexpr int DICTATION_BEATS = 5;         // a 4/4 measure and the downbeat of the next
constexpr int DICTATION_JUDGED_BEATS = 4;  // the closing note's value is never judged
constexpr int MAX_BEAT_NOTES = 4;
constexpr int MAX_DICTATION_NOTES = DICTATION_BEATS * MAX_BEAT_NOTES;
constexpr int BEAT_RHYTHM_CODES = 7;  // BeatRhythmCode 1..7

// What a BeatRhythmCode holds: its notes, each note's division of the beat (ticks = 120 /
// division), NoteCode, and x offset in the melodic answer display.
struct BeatRhythm {
  int noteCount = 0;
  std::array<int, MAX_BEAT_NOTES> division{};
  std::array<int16_t, MAX_BEAT_NOTES> noteCode{};
  std::array<int, MAX_BEAT_NOTES> answerOffset{};
};
// Index = BeatRhythmCode; element 0 is a beat without notes.
extern const std::array<BeatRhythm, BEAT_RHYTHM_CODES + 1> BEAT_RHYTHMS;
// The entry of `code`; any code outside 1..7 is a beat without notes.
const BeatRhythm& BeatRhythmOf(int code);

// --- the melody --------------------------------------------------------------------------------
// StaffPosition of each key's tonic on the upper staff (index = key 1..12).
constexpr std::array<int16_t, 13> TONIC_POSITIONS = {0,  21, 20, 20, 19, 19, 18,
                                                     18, 17, 16, 16, 15, 15};
// Rows 1..16 (element row - 1) of five scale degrees: 1 the tonic, 8 the octave above, 0 the
// leading note below, -1 and -2 the sixth and fifth below.
constexpr int SKELETON_ROWS = 16;
constexpr int8_t MELODY_SKELETONS[SKELETON_ROWS][DICTATION_BEATS] = {
    {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {1, 3, 2, 4, 1},  {1, -2, -1, 0, 1},
    {1, 3, 5, 7, 8}, {1, 4, 6, 7, 8}, {1, -1, 0, 2, 1}, {5, 1, 3, 2, 1},
    {6, 5, 3, 2, 1}, {8, 7, 6, 5, 4}, {5, 3, 4, 2, 1},  {-2, -1, 0, 2, 1},
    {8, 6, 4, 2, 1}, {5, 2, 7, 6, 5}, {8, 5, 3, 2, 1},  {2, 4, 5, 7, 8},
};

// The fixed problem of this edition: D major, skeleton row 12, quarter, two eighths, quarter,
// quarter (the fifth beat is always a quarter); normalised it is F major, C4 D4 C4 E4 G4 F4.
constexpr int16_t DICTATION_KEY = 3;
constexpr int DICTATION_SKELETON_ROW = 12;
constexpr std::array<uint8_t, DICTATION_JUDGED_BEATS> DICTATION_RHYTHM = {1, 2, 1, 1};
// The rhythm of Rhythmic Dictation: two eighths; eighth and two sixteenths; four sixteenths;
// two eighths; quarter.
constexpr std::array<uint8_t, DICTATION_BEATS> RHYTHMIC_DICTATION_RHYTHM = {2, 5, 4, 2, 1};

// The melody range the normaliser keeps a melody in.
constexpr int DICTATION_HIGHEST_PITCH = 79;
constexpr int DICTATION_LOWEST_PITCH = 60;

struct DictationMelody {
  int16_t tonicPosition = 0;                            // StaffPosition of the tonic, upper staff
  std::array<int16_t, DICTATION_BEATS + 1> skeleton{};  // 1..5: the note on each beat
  // The rhythm of beats 1..5 (element beat - 1), in the form the rhythm player reads.
  std::array<RhythmBeat, DICTATION_BEATS> beatRhythm{};
  int16_t melodyLength = 0;
  // 1..melodyLength: StaffPosition (upper-staff numbering) and MIDI note of each note.
  std::array<int16_t, MAX_DICTATION_NOTES + 1> notePosition{};
  std::array<uint8_t, MAX_DICTATION_NOTES + 1> notePitch{};

  uint8_t BeatCode(int beat) const { return beatRhythm[static_cast<std::size_t>(beat - 1)].code; }
  void SetBeatCode(int beat, uint8_t code) {
    beatRhythm[static_cast<std::size_t>(beat - 1)].code = code;
  }
};

// The one melody of the running problem (also the rhythm table of Rhythmic Dictation); it stays
// set after the activity returns.
inline DictationMelody dictationMelody;

// The MIDI note of a position without accidental: the staff's own pitch for 10..32, and the
// same diatonic steps continued beyond them.
int16_t DictationNaturalPitch(int position);

// The fixed problem: ComposeDictationMelody with the constants above.
void GenerateDictationMelody();
// Builds `melody` from a key (1..12), a skeleton row (1..16) and the rhythm codes of beats 1..4
// (only 1 and 2 add notes), spells it in the key's major scale, then normalises its range.
// Sets currentKey. The added notes of two-eighth beats draw from the program's generator.
void ComposeDictationMelody(DictationMelody& melody, int key, int skeletonRow,
                            const std::array<uint8_t, DICTATION_JUDGED_BEATS>& rhythm);
// The draws (1..100) that choose the added note of each beat of two eighths, beats 1..4
// (element beat - 1); 0 where no draw is made (quarters; skeleton notes a fourth or fifth apart).
using AddedNoteDraws = std::array<uint8_t, DICTATION_JUDGED_BEATS>;
// ComposeDictationMelody with the added notes chosen by `draws` instead of the program's
// generator: the same arguments always give the same melody.
void ComposeDictationMelody(DictationMelody& melody, int key, int skeletonRow,
                            const std::array<uint8_t, DICTATION_JUDGED_BEATS>& rhythm,
                            const AddedNoteDraws& draws);
// A draw from the program's generator for the added note of every beat of two eighths, each
// the smallest draw that adds the same note (two melodies differ exactly when their draws do).
AddedNoteDraws DrawAddedNotes(int skeletonRow,
                              const std::array<uint8_t, DICTATION_JUDGED_BEATS>& rhythm);
// Moves a melody that reaches above MIDI 79 or below MIDI 60 into that span, changing
// currentKey with it (the pitches move by semitones, the positions by staff steps).
void NormaliseDictationRange(DictationMelody& melody);
// Sets dictationMelody's rhythm to Rhythmic Dictation's.
void SetRhythmicDictationRhythm();

// --- the streams -------------------------------------------------------------------------------
// Tracks 1 (melody) and 2 (click) are built in the activities' record array from these records.
constexpr int MELODY_TRACK_RECORD = 1;
constexpr int CLICK_TRACK_RECORD = 100;
constexpr uint8_t MELODY_TRACK_BLOCK = 1;
constexpr uint8_t CLICK_TRACK_BLOCK = 2;
constexpr uint8_t DICTATION_TRACK_MASK = 0x03;
constexpr uint8_t DICTATION_END_DELAY = 60;  // ticks from the last note's end to the end mark
constexpr int CLICK_INSTRUMENT = 14;         // the Bass Drum row of the instrument table
// Sounding lengths by division 1..4 before articulation.
constexpr std::array<int, 5> DICTATION_BASE_LENGTHS = {0, 59, 29, 19, 14};

// Ticks a note of division 1..4 sounds with articulation 1..4: Trunc(articulation x L / 2).
int DictationSoundingLength(int articulation, int division);
// Writes tracks 1 and 2 from dictationMelody with the current articulation, currentInstrument
// and the click's instrument row; sets the track table's start pointers of tracks 1 and 2.
void BuildDictationStreams();
// (125 - speedSetting) x 2.
uint8_t DictationTempo(int16_t speedSetting);
// The interface plays tracks 1 and 2 at DictationTempo(speed).
void StartDictationPlayback();
// MpuStopPlay when the interface is playing or has just finished.
void StopDictationPlayback();

}  // namespace hv
