// The generators of the staff-entry activities and the dictations. Every generator draws again
// (rejection) until the problem fits the staff and differs from the one before it.
#include "activities/practice/staff_problems.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "activities/answer_boxes/four_note_chords.h"
#include "activities/frame/frame.h"
#include "activities/practice/practice.h"
#include "activities/practice/spelling.h"
#include "activities/staff_entry/melodic_intervals.h"
#include "activities/staff_entry/missing_notes.h"
#include "notation/staff.h"
#include "platform/pc.h"

namespace hv {

namespace {

bool OnStaff(int position) {
  return position >= FIRST_STAFF_POSITION && position <= LAST_PITCHED_POSITION;
}

// A draw from `pool`, each element as often as its weight.
int DrawWeighted(const std::vector<std::pair<int, int>>& pool) {
  int total = 0;
  for (const auto& [value, weight] : pool) total += weight;
  int draw = pc::Random(total);
  for (const auto& [value, weight] : pool) {
    if (draw < weight) return value;
    draw -= weight;
  }
  return pool.back().first;
}

// Both ends can be drawn, hence the + 1; `low` must not exceed `high`.
int Between(int low, int high) {
  return low + pc::Random(high - low + 1);
}

// --- Hi-Lo ---------------------------------------------------------------------------------
constexpr int kHiLoLowest = 43;
constexpr int kHiLoHighest = 77;
// Level 4 thus takes its first note from 43..49 or 71..77.
constexpr int kHiLoNearEnd = 6;

// The three ranges do not overlap. Levels 3 and 4 share the default; they differ in where
// DrawHiLoProblem puts the first note.
void HiLoStepRange(int level, int& low, int& high) {
  switch (level) {
    case 1:
      low = 7, high = 12;
      break;
    case 2:
      low = 3, high = 6;
      break;
    default:
      low = 1, high = 2;
      break;
  }
}

// Both notes are read in the key of the lower one, whichever sounds first. Only the rows matter
// here, so the second call may overwrite `accidental`.
bool HiLoFits(const HiLoDraw& d) {
  const int key = KeyOfNote(std::min(d.firstNote, d.secondNote));
  int16_t first = -1;
  int16_t second = -1;
  int16_t accidental = 0;
  MidiNoteToStaff(d.firstNote, key, first, accidental);
  MidiNoteToStaff(d.secondNote, key, second, accidental);
  if (!OnStaff(first) || !OnStaff(second)) return false;
  // A row for the student's note on the side the melody went to.
  return d.secondNote > d.firstNote ? first > FIRST_STAFF_POSITION : first < LAST_PITCHED_POSITION;
}

// --- intervals -----------------------------------------------------------------------------
constexpr int kLowestIntervalNote = 41;
// This bounds the upper note: DrawIntervalProblem subtracts the interval's size before it draws
// the lower one.
constexpr int kHighestIntervalNote = 79;

// Pairs of interval index and weight for DrawWeighted. The weights govern the draws, not the
// accepted problems, since intervals that fail IntervalFits more often are redrawn more often.
std::vector<std::pair<int, int>> IntervalPool(bool harmonic, int level) {
  std::vector<std::pair<int, int>> pool;
  auto add = [&pool](int index, int weight) { pool.emplace_back(index, weight); };
  auto isSecond = [](int index) { return IntervalSteps(index) == 1; };
  auto isSimple = [](int index) { return IntervalSteps(index) <= 7; };
  switch (level) {
    case 1:
      for (const int index : {11, 10, 6, 2}) add(index, 1);  // octave, fifth, M3, m3
      break;
    case 2:
      for (int index = 1; index <= INTERVAL_COUNT; ++index) {
        if (isSimple(index) && !(harmonic && isSecond(index))) add(index, 1);
      }
      break;
    case 3:
      for (int index = 1; index <= INTERVAL_COUNT; ++index) {
        if (!isSimple(index)) continue;
        const int steps = IntervalSteps(index);
        // Six rows are a seventh; six semitones catch the tritone by its sound, whichever size
        // word its name carries.
        const bool weighted = steps == 6 || Interval(index).semitones == 6;
        add(index, weighted ? 3 : 1);
      }
      break;
    default: {
      // The compound intervals as often as the simple ones together.
      int simple = 0;
      int compound = 0;
      for (int index = 1; index <= INTERVAL_COUNT; ++index) (isSimple(index) ? simple : compound)++;
      for (int index = 1; index <= INTERVAL_COUNT; ++index) {
        // Each group gets the other's count as its weight, so both totals are equal: 12 simple and
        // 5 compound intervals, say, would give 12 * 5 and 5 * 12, 60 each.
        add(index, isSimple(index) ? compound : simple);
      }
      break;
    }
  }
  return pool;
}

// The limit of one accidental also rejects kNoInterval (99), which SpellInterval leaves in place
// when the lower note gets no position.
bool IntervalFits(const IntervalDraw& d) {
  return OnStaff(d.lowerPosition) && OnStaff(d.upperPosition) && std::abs(d.upperAccidental) <= 1;
}

// --- Missing Notes -------------------------------------------------------------------------
constexpr int kLowestChordRoot = 41;
constexpr int kHighestChordRoot = 69;

// The member (2..4) that is the chord's third, 0 when it has none.
int ThirdMember(const FourNoteChordType& chord) {
  // The root is not in `members`, so member 2 is at index 0. Two steps above the root make a
  // third, major or minor alike.
  for (int member = 2; member <= 4; ++member) {
    if (chord.members[static_cast<size_t>(member - 2)].steps == 2) return member;
  }
  return 0;
}

// The chord is built twice, once as written members and once as sounding notes. It fits when each
// written row, with its accidental, gives exactly the note that sounds.
bool ChordFits(const MissingNotesDraw& d) {
  const FourNoteChordType& chord = FourNoteChordOf(d.chordType);
  const std::array<ChordMember, 4> members =
      BuildChordMembers(chord, d.rootNote, KeyOfNote(d.rootNote), d.missingMember);
  int16_t notes[4] = {};
  BuildFourNoteChord(d.chordType, d.rootNote, notes);
  // The root decides which staff the other members must share.
  const bool treble = members[0].position <= LAST_TREBLE_POSITION;
  for (size_t k = 0; k < members.size(); ++k) {
    const ChordMember& m = members[k];
    if (!OnStaff(m.position) || AccidentalToSound(m.position, notes[k]) != m.accidental) {
      return false;
    }
    // One staff for the whole chord.
    if ((m.position <= LAST_TREBLE_POSITION) != treble) return false;
  }
  return true;
}

// --- dictation -----------------------------------------------------------------------------
std::vector<int> RhythmPool(int level) {
  // Each level keeps the codes of the level below. A code stands once in its list, so the codes of
  // a level are equally likely.
  switch (level) {
    case 1:
      return {1, 2};
    case 2:
      return {1, 2, 4};
    case 3:
      return {1, 2, 4, 5, 6};
    default:
      return {1, 2, 3, 4, 5, 6, 7};
  }
}

constexpr int kSmallLeap = 2;         // steps and thirds, in staff rows
// The limit keeps DrawMelodyProblem from staying with a key in which acceptable melodies are rare
// or do not exist.
constexpr int kMelodyKeyTries = 200;  // draws of a row and rhythm in one key before another key

// Sharps (+) or flats (-) of the major keys C, D flat, D, ..., B (keys 1..12).
constexpr int kMelodyKeySignature[12] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};

// The largest distance in staff rows between neighbouring notes of a melody.
int LargestNeighbourDistance(const DictationMelody& melody) {
  // Notes count from 1, so the first pair is 1 and 2; a melody of fewer than two notes gives 0.
  int largest = 0;
  for (int k = 2; k <= melody.melodyLength; ++k) {
    largest = std::max(largest, std::abs(melody.notePosition[static_cast<size_t>(k)] -
                                         melody.notePosition[static_cast<size_t>(k - 1)]));
  }
  return largest;
}

// differs: practice-levels-keep-word
// Whether the melody keeps the level's promise about its leaps.
bool MelodyKeepsLevel(int level, const DictationMelody& melody, int skeletonLeap) {
  // The skeleton and the finished melody are both tested, because added notes change the
  // distances. A skeleton leap of 4 rows filled by a note halfway leaves 2 and 2, which level 4
  // rejects.
  const int largest = LargestNeighbourDistance(melody);
  if (level <= 2) return skeletonLeap <= kSmallLeap && largest <= kSmallLeap;
  if (level == 3) return true;
  return skeletonLeap > kSmallLeap && largest > kSmallLeap;
}

// The key to compose `d` in so that it is written in `writtenKey`: the key itself when its range
// keeps it, else the first key whose range moves it there; 0 when none does.
int KeyComposedFor(int writtenKey, MelodyDraw d, DictationMelody& melody) {
  // Keys are tried upward from `writtenKey`, wrapping after 12: for 11 the order is 11, 12, 1, ..
  // 10. Each try overwrites `melody` and currentKey. On success `melody` holds the composition in
  // the returned key; after a 0 it holds merely the last try.
  for (int k = 0; k < 12; ++k) {
    d.key = (writtenKey - 1 + k) % 12 + 1;
    ComposeDrawnMelody(melody, d);
    if (currentKey == writtenKey) return d.key;
  }
  return 0;
}

}  // namespace

HiLoDraw DrawHiLoProblem(int level, const HiLoDraw& previous) {
  int low = 1;
  int high = 12;
  HiLoStepRange(level, low, high);
  HiLoDraw d;
  // A rejected draw is dropped whole: direction, step and first note are all drawn afresh.
  do {
    const bool up = pc::Random(2) == 1;
    const int step = Between(low, high);
    if (level >= PRACTICE_LEVELS) {
      // Near the bottom or the top of the range.
      const bool top = pc::Random(2) == 1;
      d.firstNote = top ? Between(kHiLoHighest - kHiLoNearEnd, kHiLoHighest)
                        : Between(kHiLoLowest, kHiLoLowest + kHiLoNearEnd);
    } else {
      d.firstNote = Between(kHiLoLowest, kHiLoHighest);
    }
    d.secondNote = up ? d.firstNote + step : d.firstNote - step;
  } while (!HiLoFits(d) || d == previous);
  return d;
}

// The size is read from the end of the interval's name, so words before it do not matter. A name
// without a size word gives 0.
int IntervalSteps(int index) {
  const std::string_view name = Interval(index).name;
  static constexpr std::pair<std::string_view, int> kSizes[] = {
      {"Second", 1}, {"Third", 2}, {"Fourth", 3}, {"Fifth", 4},     {"Sixth", 5},   {"Seventh", 6},
      {"Octave", 7}, {"Ninth", 8}, {"Tenth", 9},  {"Eleventh", 10}, {"Twelfth", 11}};
  for (const auto& [word, steps] : kSizes) {
    // The length test must come first: for a shorter name the unsigned subtraction would wrap and
    // substr would throw.
    if (name.size() >= word.size() && name.substr(name.size() - word.size()) == word) return steps;
  }
  return 0;
}

IntervalDraw SpellInterval(int index, int lowerNote) {
  IntervalDraw d;
  d.index = index;
  d.lowerNote = lowerNote;
  d.upperNote = lowerNote + Interval(index).semitones;
  MidiNoteToStaff(lowerNote, KeyOfNote(lowerNote), d.lowerPosition, d.lowerAccidental);
  if (d.lowerPosition == -1) return d;
  // Higher notes have lower row numbers, hence the minus. A minor third on middle C (row 21, note
  // 60) goes to row 19, whose letter E sounds 64; note 63 then needs accidental -1.
  d.upperPosition = static_cast<int16_t>(d.lowerPosition - IntervalSteps(index));
  const int accidental = AccidentalToSound(d.upperPosition, d.upperNote);
  d.upperAccidental =
      static_cast<int16_t>(accidental == kNoSpelling ? IntervalDraw::kNoInterval : accidental);
  return d;
}

IntervalDraw DrawIntervalProblem(bool harmonic, int level, const IntervalDraw& previous) {
  const std::vector<std::pair<int, int>> pool = IntervalPool(harmonic, level);
  IntervalDraw d;
  do {
    const int index = DrawWeighted(pool);
    const int size = Interval(index).semitones;
    // Taking `size` off the upper limit keeps the upper note at 79 or below: an octave draws its
    // lower note from 41..67.
    d = SpellInterval(index, Between(kLowestIntervalNote, kHighestIntervalNote - size));
  } while (!IntervalFits(d) || d == previous);
  return d;
}

MissingNotesDraw DrawMissingNotesProblem(int level, const MissingNotesDraw& previous) {
  // Major M7, Minor m7 and Major m7 (the dominant seventh).
  static constexpr int kSeventhChords[] = {7, 2, 1};
  MissingNotesDraw d;
  do {
    switch (level) {
      case 1:
        d.chordType = kSeventhChords[pc::Random(3)];
        d.missingMember = 4;
        break;
      case 2:
        // Every type has a third.
        d.chordType = Between(1, FOUR_NOTE_CHORD_TYPES);
        d.missingMember = ThirdMember(FourNoteChordOf(d.chordType));
        break;
      case 3:
        d.chordType = Between(1, FOUR_NOTE_CHORD_TYPES);
        // The missing member is part of the comparison with `previous`, so the same chord may
        // follow with another note missing.
        d.missingMember = Between(1, 4);
        break;
      default:
        d.chordType = Between(1, FOUR_NOTE_CHORD_TYPES);
        d.missingMember = 1;
        break;
    }
    d.rootNote = Between(kLowestChordRoot, kHighestChordRoot);
  } while (!ChordFits(d) || d == previous);
  return d;
}

DictationRhythm DrawDictationRhythm(int level, const DictationRhythm& previous) {
  const std::vector<int> pool = RhythmPool(level);
  DictationRhythm rhythm{};
  do {
    for (int beat = 0; beat < DICTATION_JUDGED_BEATS; ++beat) {
      rhythm[static_cast<size_t>(beat)] = static_cast<uint8_t>(
          pool[static_cast<size_t>(pc::Random(static_cast<int>(pool.size())))]);
    }
    // The last beat is fixed, so two rhythms differ only in the judged beats.
    rhythm[DICTATION_BEATS - 1] = BEAT_QUARTER;
  } while (rhythm == previous);
  return rhythm;
}

void SetDictationRhythm(const DictationRhythm& rhythm) {
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) {
    // The beat is reset before its code is set, so that nothing of the former rhythm stays in it.
    // Beats count from 1 in SetBeatCode, from 0 in the arrays.
    dictationMelody.beatRhythm[static_cast<size_t>(beat - 1)] = RhythmBeat{};
    dictationMelody.SetBeatCode(beat, rhythm[static_cast<size_t>(beat - 1)]);
  }
}

int SkeletonLeap(int row) {
  // Row 0, the value of an undrawn MelodyDraw, gives 0 instead of reading before the table.
  if (row < 1 || row > SKELETON_ROWS) return 0;
  const int8_t* degrees = MELODY_SKELETONS[row - 1];
  int leap = 0;
  for (int k = 1; k < DICTATION_BEATS; ++k)
    leap = std::max(leap, std::abs(degrees[k] - degrees[k - 1]));
  return leap;
}

void ComposeDrawnMelody(DictationMelody& melody, const MelodyDraw& draw) {
  ComposeDictationMelody(melody, draw.key, draw.skeletonRow, draw.rhythm, draw.addedNotes);
}

bool MelodyKeyAtLevel(int level, int key) {
  if (key < 1 || key > 12) return false;
  // The limit of 6 is the largest count in kMelodyKeySignature, so level 4 admits every key. D
  // flat, with five flats, first appears there.
  const int most = level <= 1 ? 2 : (level == 2 ? 3 : (level == 3 ? 4 : 6));
  return std::abs(kMelodyKeySignature[key - 1]) <= most;
}

MelodyDraw DrawMelodyProblem(int level, const MelodyDraw& previous) {
  std::vector<int> keys;
  for (int key = 1; key <= 12; ++key) {
    if (MelodyKeyAtLevel(level, key)) keys.push_back(key);
  }
  // Composing sets currentKey, and many trial melodies are composed here; the caller's key is put
  // back at the end.
  const int16_t keptKey = currentKey;
  DictationMelody melody;
  MelodyDraw d;
  for (;;) {
    // The key first, so that every key of the level comes as often, whatever its rows.
    const int writtenKey = keys[static_cast<size_t>(pc::Random(static_cast<int>(keys.size())))];
    bool found = false;
    for (int attempt = 0; attempt < kMelodyKeyTries && !found; ++attempt) {
      d = MelodyDraw{};
      d.skeletonRow = Between(1, SKELETON_ROWS);
      d.rhythm.fill(BEAT_QUARTER);
      switch (level) {
        case 1:
          break;
        case 2:
          d.rhythm[static_cast<size_t>(pc::Random(DICTATION_JUDGED_BEATS))] = BEAT_TWO_EIGHTHS;
          break;
        default:
          // Each judged beat is decided separately, so anything from no eighths to eighths on all
          // of them can come up.
          for (uint8_t& code : d.rhythm) {
            code = pc::Random(2) == 1 ? BEAT_TWO_EIGHTHS : BEAT_QUARTER;
          }
          break;
      }
      // The added notes depend on the row and the rhythm, so both must be final by now.
      d.addedNotes = DrawAddedNotes(d.skeletonRow, d.rhythm);
      d.key = KeyComposedFor(writtenKey, d, melody);
      // The key is tested first, since after a 0 `melody` is not written in `writtenKey` and its
      // leaps say nothing about this draw.
      found = d.key != 0 && MelodyKeepsLevel(level, melody, SkeletonLeap(d.skeletonRow)) &&
              !(d == previous);
    }
    if (found) break;
  }
  currentKey = keptKey;
  return d;
}

}  // namespace hv
