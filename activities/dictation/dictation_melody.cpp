// The rhythm codes of a beat and the melody of Melodic Dictation: skeleton, added notes,
// spelling in the key's major scale and range normalisation.
#include "activities/dictation/dictation_melody.h"

#include <algorithm>
#include <cstdlib>

#include "activities/frame/frame.h"
#include "notation/staff.h"
#include "notation/theory.h"
#include "platform/pc.h"

namespace hv {

const std::array<BeatRhythm, BEAT_RHYTHM_CODES + 1> BEAT_RHYTHMS = {{
    {0, {}, {}, {}},
    {1, {1}, {QUARTER_NOTE}, {0}},
    {2, {2, 2}, {EIGHTH_NOTE, EIGHTH_NOTE}, {0, 40}},
    {3, {3, 3, 3}, {EIGHTH_NOTE, EIGHTH_NOTE, EIGHTH_NOTE}, {0, 27, 53}},
    {4,
     {4, 4, 4, 4},
     {SIXTEENTH_NOTE, SIXTEENTH_NOTE, SIXTEENTH_NOTE, SIXTEENTH_NOTE},
     {0, 20, 40, 60}},
    {3, {2, 4, 4}, {EIGHTH_NOTE, SIXTEENTH_NOTE, SIXTEENTH_NOTE}, {0, 40, 60}},
    {3, {4, 4, 2}, {SIXTEENTH_NOTE, SIXTEENTH_NOTE, EIGHTH_NOTE}, {0, 20, 40}},
    {3, {4, 2, 4}, {SIXTEENTH_NOTE, EIGHTH_NOTE, SIXTEENTH_NOTE}, {0, 20, 60}},
}};

const BeatRhythm& BeatRhythmOf(int code) {
  if (code < 1 || code > BEAT_RHYTHM_CODES) return BEAT_RHYTHMS[0];
  return BEAT_RHYTHMS[static_cast<size_t>(code)];
}

namespace {

int FloorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

void Append(DictationMelody& melody, int position) {
  if (melody.melodyLength >= MAX_DICTATION_NOTES) return;
  ++melody.melodyLength;
  melody.notePosition[static_cast<size_t>(melody.melodyLength)] = static_cast<int16_t>(position);
}

// The note added between S and T in a beat of two eighths (positions grow downwards: S + 1 is
// the step below S). `r` is 1..100.
int AddedNote(int s, int t, int r) {
  const int d = std::abs(s - t);
  const bool targetLower = t > s;
  switch (d) {
    case 0:
      if (r <= 30) return s + 1;
      if (r <= 50) return s + 3;
      if (r <= 80) return s - 1;
      return s - 2;
    case 1:
      return s + 1;
    case 2:
      if (targetLower) return r <= 34 ? s + 3 : s + 1;
      return r <= 34 ? s + 1 : s - 1;
    case 3:
    case 4:
      return targetLower ? s + 2 : s - 2;
    case 5:
    case 6:
      if (targetLower) return r <= 50 ? s + 1 : s;
      return r <= 50 ? s - 1 : s;
    default:  // 7 or 8; no skeleton leaps farther
      if (targetLower) return r <= 50 ? s + 3 : s + 1;
      return r <= 50 ? s - 4 : s - 1;
  }
}

// Degree 1..7 of a position in the scale whose tonic stands at tonicPosition.
int ScaleDegreeOf(int tonicPosition, int position) {
  int n = tonicPosition + 1 - position;
  while (n < 1) n += 7;
  while (n > 7) n -= 7;
  return n;
}

}  // namespace

int16_t DictationNaturalPitch(int position) {
  if (position >= FIRST_STAFF_POSITION && position <= LAST_PITCHED_POSITION) {
    return NaturalPitch(position);
  }
  // Letter steps above middle C (position 21).
  const int steps = LAST_TREBLE_POSITION - position;
  const int octave = FloorDiv(steps, 7);
  const int letter = steps - 7 * octave;
  return static_cast<int16_t>(60 + 12 * octave + kLetterSemitones[letter]);
}

void NormaliseDictationRange(DictationMelody& melody) {
  if (melody.melodyLength < 1) return;
  int highest = 0;
  int lowest = 255;
  for (int k = 1; k <= melody.melodyLength; ++k) {
    highest = std::max<int>(highest, melody.notePitch[static_cast<size_t>(k)]);
    lowest = std::min<int>(lowest, melody.notePitch[static_cast<size_t>(k)]);
  }
  int pitchShift = 0;
  int positionShift = 0;
  if (highest > DICTATION_HIGHEST_PITCH) {
    const int u = highest - DICTATION_HIGHEST_PITCH;
    int key = currentKey - u;
    while (key < 1) key += 12;
    currentKey = static_cast<int16_t>(key);
    int shift = (u + 1) / 2;
    // Flat keys write the lowered notes on the letter above: one step less.
    if (KEY_SPELLING[static_cast<size_t>(key)] == FLAT_SPELLING &&
        (u == 1 || u == 3 || u == 6 || u == 8)) {
      --shift;
    }
    pitchShift = -u;
    positionShift = shift;
  } else if (lowest < DICTATION_LOWEST_PITCH) {
    const int u = DICTATION_LOWEST_PITCH - lowest;
    int key = currentKey + u;
    while (key > 12) key -= 12;
    currentKey = static_cast<int16_t>(key);
    pitchShift = u;
    positionShift = -((u + 1) / 2);
  } else {
    return;
  }
  melody.tonicPosition = static_cast<int16_t>(melody.tonicPosition + positionShift);
  for (int k = 1; k <= melody.melodyLength; ++k) {
    auto& pitch = melody.notePitch[static_cast<size_t>(k)];
    pitch = static_cast<uint8_t>(pitch + pitchShift);
    auto& position = melody.notePosition[static_cast<size_t>(k)];
    position = static_cast<int16_t>(position + positionShift);
  }
}

namespace {

// The staff positions of a row's skeleton notes on beats 1..5 (element beat - 1), for the tonic
// at `tonicPosition`.
std::array<int, DICTATION_BEATS> SkeletonPositions(int tonicPosition, int skeletonRow) {
  const int8_t* degrees = MELODY_SKELETONS[skeletonRow - 1];
  std::array<int, DICTATION_BEATS> positions{};
  for (int k = 0; k < DICTATION_BEATS; ++k)
    positions[static_cast<size_t>(k)] = tonicPosition - (degrees[k] - 1);
  return positions;
}

// Beats of two eighths between skeleton notes this far apart add the same note whatever the draw.
bool DrawDecidesNothing(int distance) {
  return distance == 3 || distance == 4;
}

// The melody of a key, row and rhythm; `draw(beat, s, t)` gives the draw (1..100) for the added
// note of a beat of two eighths from position s to t.
template <class Draw>
void Compose(DictationMelody& melody, int key, int skeletonRow,
             const std::array<uint8_t, DICTATION_JUDGED_BEATS>& rhythm, Draw draw) {
  melody = DictationMelody{};
  key = std::clamp(key, 1, 12);
  skeletonRow = std::clamp(skeletonRow, 1, SKELETON_ROWS);
  currentKey = static_cast<int16_t>(key);
  melody.tonicPosition = TONIC_POSITIONS[static_cast<size_t>(key)];
  melody.melodyLength = 1;
  for (int beat = 1; beat <= DICTATION_JUDGED_BEATS; ++beat) {
    melody.SetBeatCode(beat, rhythm[static_cast<size_t>(beat - 1)]);
  }

  const std::array<int, DICTATION_BEATS> skeleton =
      SkeletonPositions(melody.tonicPosition, skeletonRow);
  for (int k = 1; k <= DICTATION_BEATS; ++k) {
    melody.skeleton[static_cast<size_t>(k)] =
        static_cast<int16_t>(skeleton[static_cast<size_t>(k - 1)]);
  }
  melody.notePosition[1] = melody.skeleton[1];

  for (int beat = 1; beat <= DICTATION_JUDGED_BEATS; ++beat) {
    const int s = melody.skeleton[static_cast<size_t>(beat)];
    const int t = melody.skeleton[static_cast<size_t>(beat + 1)];
    switch (melody.BeatCode(beat)) {
      case BEAT_QUARTER:
        Append(melody, t);
        break;
      case BEAT_TWO_EIGHTHS:
        Append(melody, AddedNote(s, t, draw(beat, s, t)));
        Append(melody, t);
        break;
      default:
        break;  // the other codes add nothing here
    }
  }
  melody.SetBeatCode(DICTATION_BEATS, BEAT_QUARTER);

  for (int k = 1; k <= melody.melodyLength; ++k) {
    const int position = melody.notePosition[static_cast<size_t>(k)];
    const int degree = ScaleDegreeOf(melody.tonicPosition, position);
    const int pitch =
        DictationNaturalPitch(position) + ScaleDegreeAccidentals(key, MAJOR_MODE, degree);
    melody.notePitch[static_cast<size_t>(k)] = static_cast<uint8_t>(std::clamp(pitch, 0, 127));
  }
  NormaliseDictationRange(melody);
}

}  // namespace

void ComposeDictationMelody(DictationMelody& melody, int key, int skeletonRow,
                            const std::array<uint8_t, DICTATION_JUDGED_BEATS>& rhythm) {
  Compose(melody, key, skeletonRow, rhythm, [](int, int s, int t) {
    // The draw is made for every distance but 3 and 4, even where it decides nothing.
    return DrawDecidesNothing(std::abs(s - t)) ? 0 : pc::Random(100) + 1;
  });
}

void ComposeDictationMelody(DictationMelody& melody, int key, int skeletonRow,
                            const std::array<uint8_t, DICTATION_JUDGED_BEATS>& rhythm,
                            const AddedNoteDraws& draws) {
  Compose(melody, key, skeletonRow, rhythm,
          [&draws](int beat, int, int) { return draws[static_cast<size_t>(beat - 1)]; });
}

AddedNoteDraws DrawAddedNotes(int skeletonRow,
                              const std::array<uint8_t, DICTATION_JUDGED_BEATS>& rhythm) {
  AddedNoteDraws draws{};
  // The added note depends only on where the skeleton notes lie relative to each other.
  const std::array<int, DICTATION_BEATS> skeleton =
      SkeletonPositions(TONIC_POSITIONS[1], std::clamp(skeletonRow, 1, SKELETON_ROWS));
  for (int beat = 1; beat <= DICTATION_JUDGED_BEATS; ++beat) {
    if (rhythm[static_cast<size_t>(beat - 1)] != BEAT_TWO_EIGHTHS) continue;
    const int s = skeleton[static_cast<size_t>(beat - 1)];
    const int t = skeleton[static_cast<size_t>(beat)];
    if (DrawDecidesNothing(std::abs(s - t))) continue;
    const int added = AddedNote(s, t, pc::Random(100) + 1);
    int r = 1;
    while (AddedNote(s, t, r) != added) ++r;
    draws[static_cast<size_t>(beat - 1)] = static_cast<uint8_t>(r);
  }
  return draws;
}

void GenerateDictationMelody() {
  ComposeDictationMelody(dictationMelody, DICTATION_KEY, DICTATION_SKELETON_ROW, DICTATION_RHYTHM);
}

void SetRhythmicDictationRhythm() {
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) {
    dictationMelody.beatRhythm[static_cast<size_t>(beat - 1)] = RhythmBeat{};
    dictationMelody.SetBeatCode(beat, RHYTHMIC_DICTATION_RHYTHM[static_cast<size_t>(beat - 1)]);
  }
}

}  // namespace hv
