// The generators of Hi-Lo Game, Melodic and Harmonic Intervals, Missing Notes and the two
// dictations: for every level, problems drawn from 2,000 seeds, each checked against music
// theory (what the written notes sound, the size and quality of the interval, the chord's
// notes, the key signature), against the staff, and against the activity's own grader.
#include "activities/practice/staff_problems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "activities/answer_boxes/four_note_chords.h"
#include "activities/dictation/dictation_grading.h"
#include "activities/dictation/dictation_melody.h"
#include "activities/frame/frame.h"
#include "activities/practice/practice.h"
#include "activities/staff_entry/hi_lo_game.h"
#include "activities/staff_entry/melodic_intervals.h"
#include "activities/staff_entry/missing_notes.h"
#include "headless_machine.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/host/machine.h"
#include "state/state.h"

namespace hv {
namespace {

constexpr int kSeeds = 2000;

// --- music theory, independent of the program's tables ------------------------------------
constexpr int kLetterSemis[7] = {0, 2, 4, 5, 7, 9, 11};  // C D E F G A B

int FloorDiv7(int n) {
  return n >= 0 ? n / 7 : -((6 - n) / 7);
}
// Staff row 21 is middle C (MIDI 60); each row up is the next letter.
int LetterOfRow(int position) {
  const int steps = 21 - position;
  return steps - 7 * FloorDiv7(steps);
}
int Sound(int position, int accidental) {
  const int steps = 21 - position;
  const int octave = FloorDiv7(steps);
  return 60 + 12 * octave + kLetterSemis[steps - 7 * octave] + accidental;
}

struct IntervalTheory {
  int steps;  // letters from the lower note to the upper, 1 a second
  int semitones;
};
// Interval names and what they mean.
const std::map<std::string, IntervalTheory> kIntervals = {
    {"Minor Second", {1, 1}},      {"Major Second", {1, 2}},   {"Minor Third", {2, 3}},
    {"Major Third", {2, 4}},       {"Perfect Fourth", {3, 5}}, {"Augmented Fourth", {3, 6}},
    {"Diminished Fifth", {4, 6}},  {"Perfect Fifth", {4, 7}},  {"Minor Sixth", {5, 8}},
    {"Major Sixth", {5, 9}},       {"Minor Seventh", {6, 10}}, {"Major Seventh", {6, 11}},
    {"Perfect Octave", {7, 12}},   {"Minor Ninth", {8, 13}},   {"Major Ninth", {8, 14}},
    {"Minor Tenth", {9, 15}},      {"Major Tenth", {9, 16}},   {"Perfect Eleventh", {10, 17}},
    {"Perfect Twelfth", {11, 19}},
};

struct ChordTheory {
  std::array<int, 3> steps;  // letters above the root of notes 2..4
  std::array<int, 3> semitones;
};
const std::map<std::string, ChordTheory> kChords = {
    {"Major m7", {{2, 4, 6}, {4, 7, 10}}},  // dominant seventh
    {"Minor m7", {{2, 4, 6}, {3, 7, 10}}}, {"Dim. d7", {{2, 4, 6}, {3, 6, 9}}},
    {"Aug. m7", {{2, 4, 6}, {4, 8, 10}}},  {"Maj sus2", {{1, 2, 4}, {2, 4, 7}}},
    {"Maj sus6", {{2, 4, 5}, {4, 7, 9}}},  {"Major M7", {{2, 4, 6}, {4, 7, 11}}},
    {"Min sus2", {{1, 2, 4}, {2, 3, 7}}},  {"Min sus4", {{2, 3, 4}, {3, 5, 7}}},
    {"Dim. m7", {{2, 4, 6}, {3, 6, 10}}},
};

// The accidental of each letter in the major key with tonic pitch class key - 1, its tonic
// named with a flat for D flat, E flat, F, A flat and B flat, F sharp with a sharp.
std::array<int, 7> KeySignature(int key) {
  // Tonic letter and accidental of keys 1..12.
  static constexpr int kTonic[12][2] = {{0, 0}, {1, -1}, {1, 0},  {2, -1}, {2, 0},  {3, 0},
                                        {3, 1}, {4, 0},  {5, -1}, {5, 0},  {6, -1}, {6, 0}};
  static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
  std::array<int, 7> signature{};
  const int tonicLetter = kTonic[key - 1][0];
  const int tonicPc = key - 1;
  for (int degree = 0; degree < 7; ++degree) {
    const int letter = (tonicLetter + degree) % 7;
    const int pc = (tonicPc + kMajor[degree]) % 12;
    signature[static_cast<size_t>(letter)] = (pc - kLetterSemis[letter] + 18) % 12 - 6;
  }
  return signature;
}

// Note values of the beat rhythm codes (quarter, two eighths, triplet, four sixteenths, eighth
// and two sixteenths, two sixteenths and an eighth, sixteenth eighth sixteenth).
const std::map<int, std::vector<int16_t>> kBeatNotes = {
    {1, {QUARTER_NOTE}},
    {2, {EIGHTH_NOTE, EIGHTH_NOTE}},
    {3, {EIGHTH_NOTE, EIGHTH_NOTE, EIGHTH_NOTE}},
    {4, {SIXTEENTH_NOTE, SIXTEENTH_NOTE, SIXTEENTH_NOTE, SIXTEENTH_NOTE}},
    {5, {EIGHTH_NOTE, SIXTEENTH_NOTE, SIXTEENTH_NOTE}},
    {6, {SIXTEENTH_NOTE, SIXTEENTH_NOTE, EIGHTH_NOTE}},
    {7, {SIXTEENTH_NOTE, EIGHTH_NOTE, SIXTEENTH_NOTE}},
};

bool OnStaff(int position) {
  return position >= 10 && position <= 32;
}

// --- the program's own reading of a written answer ----------------------------------------
// The pitch the program reads from an answer note written with its accidental before it.
int ReadWrittenPitch(int position, int accidental) {
  ClearScoreBuffer();
  int count = 0;
  if (accidental != 0) {
    ScoreBuffer[++count] =
        ScoreEntry{static_cast<int16_t>(position), 300, AccidentalIcon(accidental)};
  }
  ScoreBuffer[++count] = ScoreEntry{static_cast<int16_t>(position), 320, WHOLE_NOTE};
  entryCount = static_cast<int16_t>(count);
  const int pitch = EnteredPitch(0);
  ClearScoreBuffer();
  return pitch;
}

// Each problem of a test comes from its own seed of the program's generator.
void SeedGenerator(int level, int k) {
  pc::CurrentMachine().Rng().Seed(static_cast<uint32_t>(level * 100003 + k * 7919));
}

class Generators : public ::testing::Test {
 protected:
  test::HeadlessMachine machine_;
};

TEST_F(Generators, HiLoGame) {
  const int stepLow[5] = {0, 7, 3, 1, 1};
  const int stepHigh[5] = {0, 12, 6, 2, 2};
  for (int level = 1; level <= PRACTICE_LEVELS; ++level) {
    std::set<int> firstNotes;
    for (int k = 0; k < kSeeds; ++k) {
      SeedGenerator(level, k);
      const HiLoDraw first = DrawHiLoProblem(level, HiLoDraw{});
      const HiLoDraw second = DrawHiLoProblem(level, first);
      ASSERT_NE(first, second);
      for (const HiLoDraw& d : {first, second}) {
        SCOPED_TRACE("level " + std::to_string(level) + ": " + std::to_string(d.firstNote) +
                     " then " + std::to_string(d.secondNote));
        ASSERT_GE(d.firstNote, 43);
        ASSERT_LE(d.firstNote, 77);
        const int step = std::abs(d.secondNote - d.firstNote);
        ASSERT_GE(step, stepLow[level]);
        ASSERT_LE(step, stepHigh[level]);
        if (level == 4) {
          ASSERT_TRUE(d.firstNote <= 49 || d.firstNote >= 71);
        }
        firstNotes.insert(d.firstNote);
        // Both notes as the activity writes them (in the lower note's key) sound their pitch.
        const int key = KeyOfNote(std::min(d.firstNote, d.secondNote));
        int16_t p1 = -1, a1 = 0, p2 = -1, a2 = 0;
        MidiNoteToStaff(d.firstNote, key, p1, a1);
        MidiNoteToStaff(d.secondNote, key, p2, a2);
        ASSERT_TRUE(OnStaff(p1) && OnStaff(p2));
        ASSERT_EQ(Sound(p1, a1), d.firstNote);
        ASSERT_EQ(Sound(p2, a2), d.secondNote);
        // A row for the answer on the melody's side.
        ASSERT_TRUE(d.secondNote > d.firstNote ? p1 > 10 : p1 < 32);
        // The grader: the second note is right, a note on the other side is wrong.
        ASSERT_TRUE(HiLoAnswerRight(d.firstNote, d.secondNote, d.secondNote));
        const int otherSide = d.secondNote > d.firstNote ? d.firstNote - 1 : d.firstNote + 1;
        ASSERT_FALSE(HiLoAnswerRight(d.firstNote, d.secondNote, otherSide));
      }
    }
    EXPECT_GE(firstNotes.size(), level == 4 ? 10u : 30u) << "level " << level;
  }
}

void CheckIntervals(bool harmonic, int level, int k, const IntervalDraw& d,
                    std::set<std::string>& names) {
  const std::string name(Interval(d.index).name);
  SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(k) + ": " + name +
               " up from " + std::to_string(d.lowerNote));
  ASSERT_TRUE(kIntervals.contains(name));
  names.insert(name);
  const IntervalTheory theory = kIntervals.at(name);
  // The level's intervals.
  switch (level) {
    case 1:
      ASSERT_TRUE(name == "Perfect Octave" || name == "Perfect Fifth" || name == "Major Third" ||
                  name == "Minor Third");
      break;
    case 2:
      ASSERT_LE(theory.steps, 7);
      if (harmonic) {
        ASSERT_NE(theory.steps, 1);
      }
      break;
    case 3:
      ASSERT_LE(theory.steps, 7);
      break;
    default:
      // Simple and compound, up to the perfect twelfth.
      ASSERT_LE(theory.steps, 11);
      ASSERT_LE(theory.semitones, 19);
      break;
  }
  ASSERT_GE(d.lowerNote, 41);
  ASSERT_LE(d.lowerNote + theory.semitones, 79);
  ASSERT_EQ(d.upperNote, d.lowerNote + theory.semitones);
  // On the staff, sounding what is played, the upper note on the letter the interval names.
  ASSERT_TRUE(OnStaff(d.lowerPosition) && OnStaff(d.upperPosition));
  ASSERT_EQ(Sound(d.lowerPosition, d.lowerAccidental), d.lowerNote);
  ASSERT_EQ(Sound(d.upperPosition, d.upperAccidental), d.upperNote);
  ASSERT_EQ(d.lowerPosition - d.upperPosition, theory.steps);
  ASSERT_LE(std::abs(d.upperAccidental), 1);
  // The grader compares the pitch the program reads from the written answer.
  ASSERT_EQ(ReadWrittenPitch(d.upperPosition, d.upperAccidental), d.upperNote);
  ASSERT_NE(ReadWrittenPitch(d.upperPosition - 1, d.upperAccidental), d.upperNote);
}

void RunIntervalGenerator(bool harmonic) {
  for (int level = 1; level <= PRACTICE_LEVELS; ++level) {
    std::set<std::string> names;
    for (int k = 0; k < kSeeds; ++k) {
      SeedGenerator(level, k);
      const IntervalDraw first = DrawIntervalProblem(harmonic, level, IntervalDraw{});
      const IntervalDraw second = DrawIntervalProblem(harmonic, level, first);
      ASSERT_FALSE(first == second);
      CheckIntervals(harmonic, level, k, first, names);
      CheckIntervals(harmonic, level, k, second, names);
      if (::testing::Test::HasFatalFailure()) return;
    }
    // Every interval of the level turns up.
    const size_t expected[5] = {0, 4, harmonic ? 11u : 13u, 13, 19};
    EXPECT_EQ(names.size(), expected[level]) << "level " << level;
  }
}

TEST_F(Generators, MelodicIntervals) {
  RunIntervalGenerator(false);
}

TEST_F(Generators, HarmonicIntervals) {
  RunIntervalGenerator(true);
}

// Level 4 mixes the compound intervals up to the perfect twelfth with the simple ones: over 600
// problems each kind is between a third and two thirds of them, and every compound interval of
// a ninth to a twelfth (minor and major ninth and tenth, perfect eleventh and twelfth) comes.
TEST_F(Generators, IntervalLevelFourMixesCompoundAndSimpleIntervals) {
  const std::set<std::string> compounds = {"Minor Ninth", "Major Ninth",      "Minor Tenth",
                                           "Major Tenth", "Perfect Eleventh", "Perfect Twelfth"};
  for (const bool harmonic : {false, true}) {
    SCOPED_TRACE(harmonic ? "harmonic" : "melodic");
    pc::CurrentMachine().Rng().Seed(harmonic ? 44u : 4u);
    std::map<std::string, int> drawn;
    int compound = 0;
    IntervalDraw previous;
    for (int k = 0; k < 600; ++k) {
      previous =
          DrawIntervalProblem(harmonic, 4, k % PRACTICE_PROBLEMS != 0 ? previous : IntervalDraw{});
      // Measured between the notes: more than an octave is compound.
      const int semitones = previous.upperNote - previous.lowerNote;
      const int rows = previous.lowerPosition - previous.upperPosition;
      ASSERT_LE(semitones, 19);
      ASSERT_LE(rows, 11);
      if (semitones > 12) ++compound;
      ++drawn[std::string(Interval(previous.index).name)];
    }
    EXPECT_GE(compound, 200);
    EXPECT_LE(compound, 400);
    for (const std::string& name : compounds) EXPECT_GT(drawn[name], 0) << name;
  }
}

// A minor second above A is B flat, an augmented fourth above F is B, a diminished fifth above
// F is C flat, a minor ninth above E is F: the letter comes from the interval's size.
TEST_F(Generators, IntervalsAreSpelledByTheirSize) {
  const struct {
    const char* name;
    int lower;
    int upperPosition, upperAccidental;
  } cases[] = {
      {"Minor Second", 69, 15, -1},      // A4 -> B-flat4
      {"Augmented Fourth", 65, 15, 0},   // F4 -> B4
      {"Diminished Fifth", 65, 14, -1},  // F4 -> C-flat5
      {"Minor Ninth", 64, 11, 0},        // E4 -> F5
      {"Major Seventh", 66, 12, 1},      // F-sharp4 -> E-sharp5
  };
  for (const auto& c : cases) {
    int index = 0;
    for (int i = 1; i <= INTERVAL_COUNT; ++i) {
      if (Interval(i).name == c.name) index = i;
    }
    const IntervalDraw d = SpellInterval(index, c.lower);
    EXPECT_EQ(d.upperPosition, c.upperPosition) << c.name;
    EXPECT_EQ(d.upperAccidental, c.upperAccidental) << c.name;
  }
}

void CheckChord(int level, const MissingNotesDraw& d) {
  const FourNoteChordType& chord = FourNoteChordOf(d.chordType);
  const std::string name(chord.name);
  SCOPED_TRACE("level " + std::to_string(level) + ": " + name + " on " +
               std::to_string(d.rootNote) + " without member " + std::to_string(d.missingMember));
  ASSERT_TRUE(kChords.contains(name));
  const ChordTheory& theory = kChords.at(name);
  ASSERT_GE(d.rootNote, 41);
  ASSERT_LE(d.rootNote, 69);
  switch (level) {
    case 1:
      ASSERT_EQ(d.missingMember, 4);
      ASSERT_TRUE(name == "Major M7" || name == "Minor m7" || name == "Major m7");
      break;
    case 2:
      ASSERT_GE(d.missingMember, 2);
      ASSERT_EQ(theory.steps[static_cast<size_t>(d.missingMember - 2)], 2);  // the third
      break;
    case 3:
      ASSERT_GE(d.missingMember, 1);
      ASSERT_LE(d.missingMember, 4);
      break;
    default:
      ASSERT_EQ(d.missingMember, 1);
      break;
  }
  // The notes as the activity writes them.
  const std::array<ChordMember, 4> members =
      BuildChordMembers(chord, d.rootNote, KeyOfNote(d.rootNote), d.missingMember);
  int16_t notes[4] = {};
  BuildFourNoteChord(d.chordType, d.rootNote, notes);
  const bool treble = members[0].position <= 21;
  for (int m = 0; m < 4; ++m) {
    const ChordMember& member = members[static_cast<size_t>(m)];
    const int expectedNote =
        m == 0 ? d.rootNote : d.rootNote + theory.semitones[static_cast<size_t>(m - 1)];
    ASSERT_EQ(notes[m], expectedNote) << "member " << m + 1;
    ASSERT_TRUE(OnStaff(member.position)) << "member " << m + 1;
    ASSERT_EQ(member.position <= 21, treble) << "one staff";
    ASSERT_EQ(Sound(member.position, member.accidental), expectedNote) << "member " << m + 1;
    if (m > 0) {
      ASSERT_EQ(members[0].position - member.position, theory.steps[static_cast<size_t>(m - 1)]);
    }
  }
  // The missing note, written as the chord spells it, is read as the missing pitch.
  const ChordMember& missing = members[static_cast<size_t>(d.missingMember - 1)];
  const int missingNote = notes[d.missingMember - 1];
  ASSERT_EQ(ReadWrittenPitch(missing.position, missing.accidental), missingNote);
  ASSERT_NE(ReadWrittenPitch(missing.position + 1, missing.accidental), missingNote);
}

TEST_F(Generators, MissingNotes) {
  for (int level = 1; level <= PRACTICE_LEVELS; ++level) {
    std::set<int> types;
    for (int k = 0; k < kSeeds; ++k) {
      SeedGenerator(level, k);
      const MissingNotesDraw first = DrawMissingNotesProblem(level, MissingNotesDraw{});
      const MissingNotesDraw second = DrawMissingNotesProblem(level, first);
      ASSERT_NE(first, second);
      CheckChord(level, first);
      CheckChord(level, second);
      if (HasFatalFailure()) return;
      types.insert(first.chordType);
    }
    EXPECT_EQ(types.size(), level == 1 ? 3u : 10u) << "level " << level;
  }
}

// The student's answer written from the theory table: one note a note value, left to right.
ScoreRecords WrittenRhythm(const std::vector<int>& codes, int position, int& count) {
  ScoreRecords score{};
  count = 0;
  for (const int code : codes) {
    for (const int16_t value : kBeatNotes.at(code)) {
      ++count;
      score[count] =
          ScoreEntry{static_cast<int16_t>(position), static_cast<int16_t>(100 + 20 * count), value};
    }
  }
  return score;
}

TEST_F(Generators, RhythmicDictation) {
  const std::vector<std::set<int>> pools = {
      {}, {1, 2}, {1, 2, 4}, {1, 2, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7}};
  for (int level = 1; level <= PRACTICE_LEVELS; ++level) {
    std::set<int> seen;
    for (int k = 0; k < kSeeds; ++k) {
      SeedGenerator(level, k);
      const DictationRhythm first = DrawDictationRhythm(level, DictationRhythm{});
      const DictationRhythm second = DrawDictationRhythm(level, first);
      ASSERT_NE(first, second);
      for (const DictationRhythm& r : {first, second}) {
        ASSERT_EQ(r[4], 1) << "the closing beat is a quarter";
        std::vector<int> codes;
        for (int beat = 0; beat < 4; ++beat) {
          ASSERT_TRUE(pools[static_cast<size_t>(level)].contains(r[static_cast<size_t>(beat)]));
          codes.push_back(r[static_cast<size_t>(beat)]);
          seen.insert(r[static_cast<size_t>(beat)]);
        }
        SetDictationRhythm(r);
        int count = 0;
        const ScoreRecords right = WrittenRhythm(codes, 28, count);
        ASSERT_TRUE(GradeRhythmicDictation(right, count, dictationMelody.beatRhythm));
        // The first note one value longer or shorter is wrong.
        ScoreRecords wrong = right;
        wrong[1].code =
            static_cast<int16_t>(wrong[1].code == QUARTER_NOTE ? EIGHTH_NOTE : QUARTER_NOTE);
        ASSERT_FALSE(GradeRhythmicDictation(wrong, count, dictationMelody.beatRhythm));
      }
    }
    EXPECT_EQ(seen, pools[static_cast<size_t>(level)]) << "level " << level;
  }
}

// Sharps or flats in the signature of major key `key` (1..12).
int Accidentals(int key) {
  const std::array<int, 7> signature = KeySignature(key);
  return static_cast<int>(
      std::count_if(signature.begin(), signature.end(), [](int a) { return a != 0; }));
}

int Leap(int row) {
  int leap = 0;
  for (int k = 1; k < 5; ++k) {
    leap =
        std::max(leap, std::abs(MELODY_SKELETONS[row - 1][k] - MELODY_SKELETONS[row - 1][k - 1]));
  }
  return leap;
}

void CheckMelody(int level, const MelodyDraw& d) {
  SCOPED_TRACE("level " + std::to_string(level) + ": key " + std::to_string(d.key) + " row " +
               std::to_string(d.skeletonRow));
  const int eighths = static_cast<int>(std::count(d.rhythm.begin(), d.rhythm.end(), 2));
  ASSERT_EQ(static_cast<int>(std::count(d.rhythm.begin(), d.rhythm.end(), 1)) + eighths, 4);
  switch (level) {
    case 1:
      ASSERT_LE(Leap(d.skeletonRow), 2);
      ASSERT_EQ(eighths, 0);
      break;
    case 2:
      ASSERT_LE(Leap(d.skeletonRow), 2);
      ASSERT_EQ(eighths, 1);
      break;
    case 3:
      break;
    case 4:
      ASSERT_GE(Leap(d.skeletonRow), 3);
      break;
    default:  // no level: any problem
      break;
  }
  ASSERT_GE(d.key, 1);
  ASSERT_LE(d.key, 12);
  DictationMelody melody;
  ComposeDrawnMelody(melody, d);
  const int key = currentKey;  // the key it is written in after the range is normalised
  const std::array<int, 7> signature = KeySignature(key);
  // Levels 1 to 3 write in the keys of at most two, three or four sharps or flats.
  const int mostAccidentals[5] = {7, 2, 3, 4, 7};
  ASSERT_LE(Accidentals(key), mostAccidentals[level]) << "key " << key;
  ASSERT_EQ(melody.melodyLength, 5 + eighths);
  for (int n = 1; n <= melody.melodyLength; ++n) {
    const int position = melody.notePosition[static_cast<size_t>(n)];
    const int pitch = melody.notePitch[static_cast<size_t>(n)];
    ASSERT_GE(position, 10) << "note " << n;
    ASSERT_LE(position, 21) << "note " << n;
    ASSERT_GE(pitch, 60);
    ASSERT_LE(pitch, 79);
    // The written note with the key signature's accidental sounds the melody's pitch.
    ASSERT_EQ(Sound(position, signature[static_cast<size_t>(LetterOfRow(position))]), pitch)
        << "note " << n << " in key " << key;
  }
  // The melody written as it is played is right; one note a row higher is a pitch error.
  ScoreRecords score{};
  int count = 0;
  int n = 0;
  for (int beat = 1; beat <= 5; ++beat) {
    for (const int16_t value : kBeatNotes.at(melody.BeatCode(beat))) {
      ++n;
      ++count;
      score[count] = ScoreEntry{melody.notePosition[static_cast<size_t>(n)],
                                static_cast<int16_t>(100 + 20 * count), value};
    }
  }
  ASSERT_EQ(n, melody.melodyLength);
  ASSERT_EQ(GradeMelodicDictation(score, count, melody), DICTATION_RIGHT);
  score[2].position = static_cast<int16_t>(score[2].position - 1);
  ASSERT_EQ(GradeMelodicDictation(score, count, melody), DICTATION_PITCH_ERROR);
}

TEST_F(Generators, MelodicDictation) {
  for (int level = 1; level <= PRACTICE_LEVELS; ++level) {
    std::set<int> keys;
    std::set<int> rows;
    for (int k = 0; k < kSeeds; ++k) {
      SeedGenerator(level, k);
      const MelodyDraw first = DrawMelodyProblem(level, MelodyDraw{});
      const MelodyDraw second = DrawMelodyProblem(level, first);
      ASSERT_FALSE(first == second);
      CheckMelody(level, first);
      CheckMelody(level, second);
      if (HasFatalFailure()) return;
      DictationMelody melody;
      ComposeDrawnMelody(melody, first);
      keys.insert(currentKey);  // the key it is written in
      rows.insert(first.skeletonRow);
    }
    const size_t levelKeys[5] = {0, 5, 7, 9, 12};
    EXPECT_EQ(keys.size(), levelKeys[level]) << "level " << level;
    EXPECT_GE(rows.size(), 6u) << "level " << level;
  }
}

// What each level of Melodic Dictation promises, measured between the notes of 600 melodies as
// they are played: the written keys (every key of up to `accidentals` sharps or flats, none more
// than twice as often as another), the largest interval between neighbouring notes, and for
// level 4 a leap of a fourth or more between two neighbouring notes (the eighths do not fill it).
TEST_F(Generators, MelodicDictationLevelsKeepTheirWord) {
  const struct {
    int level;
    int accidentals;
    size_t keys;
    int widestStep;  // semitones between neighbouring notes, at most
    int leastLeap;   // the melody's widest interval between neighbours, at least
  } cases[] = {
      {1, 2, 5, 4, 0},    // steps and thirds: C, G, D, F, B flat
      {2, 3, 7, 4, 0},    // steps and thirds, adding A and E flat
      {3, 4, 9, 24, 0},   // adding E and A flat
      {4, 6, 12, 24, 5},  // a fourth or more
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    pc::CurrentMachine().Rng().Seed(static_cast<uint32_t>(300 + c.level));
    std::map<int, int> keys;
    std::set<std::vector<int>> different;  // the pitches and note values played
    MelodyDraw previous;
    for (int k = 0; k < 600; ++k) {
      previous = DrawMelodyProblem(c.level, k % PRACTICE_PROBLEMS != 0 ? previous : MelodyDraw{});
      DictationMelody melody;
      ComposeDrawnMelody(melody, previous);
      ++keys[currentKey];
      ASSERT_LE(Accidentals(currentKey), c.accidentals);
      std::vector<int> played(melody.notePitch.begin(), melody.notePitch.end());
      for (int beat = 1; beat <= 4; ++beat) played.push_back(melody.BeatCode(beat));
      different.insert(played);
      std::string notes;
      int widest = 0;
      for (int n = 1; n <= melody.melodyLength; ++n) {
        notes += " " + std::to_string(melody.notePitch[static_cast<size_t>(n)]);
        if (n == 1) continue;
        widest = std::max(widest, std::abs(melody.notePitch[static_cast<size_t>(n)] -
                                           melody.notePitch[static_cast<size_t>(n - 1)]));
      }
      ASSERT_LE(widest, c.widestStep) << "melody" << notes;
      ASSERT_GE(widest, c.leastLeap) << "melody" << notes;
    }
    EXPECT_EQ(keys.size(), c.keys);
    // Enough different melodies for a launch of ten without a repeat.
    EXPECT_GE(different.size(), 10u);
    const auto [least, most] = std::minmax_element(
        keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_LE(most->second, 2 * least->second)
        << "key " << most->first << " " << most->second << " times, key " << least->first << " "
        << least->second << " times";
  }
}

// The melody of a draw is the same every time it is composed, whatever the program's generator
// draws in between: the added eighths are part of the draw.
TEST_F(Generators, AMelodyDrawAlwaysGivesTheSameMelody) {
  pc::CurrentMachine().Rng().Seed(7u);
  for (int k = 0; k < 200; ++k) {
    const MelodyDraw d = DrawMelodyProblem(3, MelodyDraw{});
    DictationMelody first;
    ComposeDrawnMelody(first, d);
    const int firstKey = currentKey;
    for (int n = 0; n < 1 + k % 5; ++n) pc::Random(100);
    DictationMelody again;
    ComposeDrawnMelody(again, d);
    ASSERT_EQ(currentKey, firstKey);
    ASSERT_EQ(again.melodyLength, first.melodyLength);
    ASSERT_EQ(again.notePitch, first.notePitch);
    ASSERT_EQ(again.notePosition, first.notePosition);
  }
}

// Every key, skeleton row and rhythm of quarters and eighths gives a melody on the upper staff
// that the key signature spells.
TEST_F(Generators, EveryMelodyStaysOnTheStaffInItsKey) {
  for (int key = 1; key <= 12; ++key) {
    for (int row = 1; row <= SKELETON_ROWS; ++row) {
      for (int eighths = 0; eighths < 16; ++eighths) {
        MelodyDraw d;
        d.key = key;
        d.skeletonRow = row;
        for (int beat = 0; beat < 4; ++beat) {
          d.rhythm[static_cast<size_t>(beat)] = static_cast<uint8_t>((eighths >> beat) & 1 ? 2 : 1);
        }
        SeedGenerator(key, row * 16 + eighths);
        d.addedNotes = DrawAddedNotes(row, d.rhythm);
        CheckMelody(0, d);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Under the same seed a launch's problems are the same.
TEST_F(Generators, TheSameSeedGivesTheSameProblems) {
  std::vector<IntervalDraw> runs[2];
  for (auto& run : runs) {
    SeedGenerator(4, 1);
    IntervalDraw previous;
    for (int k = 0; k < PRACTICE_PROBLEMS; ++k)
      run.push_back(previous = DrawIntervalProblem(false, 4, previous));
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace hv
