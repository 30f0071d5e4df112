// Four Note Chords: a four-note chord written as a stack of whole notes and played as a chord;
// the student names it with one of four boxes, one holding its type and three holding other
// types drawn at random.
#include "activities/answer_boxes/four_note_chords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <string_view>
#include <utility>

#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "activities/frame/launch.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "activities/practice/spelling.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

const std::array<FourNoteChordType, FOUR_NOTE_CHORD_TYPES> FourNoteChordTable = {{
    {"Major m7", {{{2, 4, 0}, {4, 7, 0}, {6, 10, -1}}}},
    {"Minor m7", {{{2, 3, -1}, {4, 7, 0}, {6, 10, -1}}}},
    {"Dim. d7", {{{2, 3, -1}, {4, 6, -1}, {6, 9, -2}}}},
    {"Aug. m7", {{{2, 4, 0}, {4, 8, 1}, {6, 10, -1}}}},
    {"Maj sus2", {{{1, 2, 0}, {2, 4, 0}, {4, 7, 0}}}},
    {"Maj sus6", {{{2, 4, 0}, {4, 7, 0}, {5, 9, 0}}}},
    {"Major M7", {{{2, 4, 0}, {4, 7, 0}, {6, 11, 0}}}},
    {"Min sus2", {{{1, 2, 0}, {2, 3, -1}, {4, 7, 0}}}},
    {"Min sus4", {{{2, 3, -1}, {3, 5, 0}, {4, 7, 0}}}},
    {"Dim. m7", {{{2, 3, -1}, {4, 6, -1}, {6, 10, -1}}}},
}};

const FourNoteChordType& FourNoteChordOf(int type) {
  if (type < 1 || type > FOUR_NOTE_CHORD_TYPES) type = 1;
  return FourNoteChordTable[static_cast<size_t>(type - 1)];
}

std::array<int, 4> ChooseChordBoxes(int chordType, int correctBox) {
  std::array<int, 4> boxes{};
  boxes[static_cast<size_t>(correctBox - 1)] = chordType;
  // Every other box in turn: a type that is neither the right one nor in a box before it. At
  // least seven types stay open for the last box, so the drawing always ends.
  for (int d = 1; d <= ANSWER_BOX_COUNT; ++d) {
    if (d == correctBox) continue;
    int type = 0;
    bool taken = true;
    while (taken) {
      type = pc::Random(FOUR_NOTE_CHORD_TYPES) + 1;
      taken = type == chordType;
      for (int e = 1; e < d; ++e) {
        if (boxes[static_cast<size_t>(e - 1)] == type) taken = true;
      }
    }
    boxes[static_cast<size_t>(d - 1)] = type;
  }
  return boxes;
}

void BuildFourNoteChord(int type, int rootNote, int16_t chordNotes[4]) {
  const FourNoteChordType& t = FourNoteChordOf(type);
  chordNotes[0] = static_cast<int16_t>(rootNote);
  for (size_t i = 0; i < 3; ++i) {
    chordNotes[i + 1] = static_cast<int16_t>(rootNote + t.members[i].semitones);
  }
}

namespace {

// Columns in PlaceIcon's units: the note stack, the column a second steps out to, and the two
// accidental columns that neighbouring accidentals alternate between.
constexpr int kNoteX = 325;
constexpr int kSecondNoteX = 337;
constexpr int kAccidentalX = 310;
constexpr int kSecondAccidentalX = 298;

}  // namespace

void WriteFourNoteChord(int type, int rootNote, int key) {
  const FourNoteChordType& t = FourNoteChordOf(type);
  int16_t p = -1;
  int16_t rootAccidental = 0;
  MidiNoteToStaff(rootNote, key, p, rootAccidental);
  if (p < 0) return;
  int accidentalX = kAccidentalX;
  if (rootAccidental != 0) {
    PlaceIcon(p, kAccidentalX, AccidentalIcon(rootAccidental));
    accidentalX = kSecondAccidentalX;
  }
  int noteX = kNoteX;
  PlaceIcon(p, noteX, WHOLE_NOTE);

  int previousSteps = 0;
  for (size_t i = 0; i < 3; ++i) {
    const ChordMemberRecord& m = t.members[i];
    // The glyphs run from double flat to double sharp.
    const int accidental =
        std::clamp(m.adjustment + ScaleDegreeAccidentals(key, MAJOR_MODE, m.steps + 1), -2, 2);
    const int position = p - m.steps;
    if (accidental != 0) {
      PlaceIcon(position, accidentalX, AccidentalIcon(accidental));
      accidentalX = accidentalX == kSecondAccidentalX ? kAccidentalX : kSecondAccidentalX;
    } else {
      accidentalX = kAccidentalX;
    }
    // A second above the note below steps out of the stack so that the heads do not overlap.
    if (i == 0) {
      if (m.steps == 1) noteX = kSecondNoteX;
    } else if (m.steps - previousSteps == 1) {
      noteX = noteX == kSecondNoteX ? kNoteX : kSecondNoteX;
    }
    previousSteps = m.steps;
    PlaceIcon(position, noteX, WHOLE_NOTE);
  }
}

namespace {

// Arpegg is offered at chord levels below 3.
constexpr int kArpeggioLevels = 3;

// Practice roots: F2 (the lowest note written without a double accidental) to C5.
constexpr int kLowestRoot = 41;
constexpr int kHighestRoot = 72;

struct FourNoteChordProblem {
  int chordType = 5;
  int correctBox = 1;
  std::array<int, 4> boxTypes{};
  int rootNote = 63;
  int chordLevel = 2;
  int16_t chordNotes[4] = {0, 0, 0, 0};
};

FourNoteChordProblem chord;

void PlayQuestion() {
  PlayChord(4, chord.chordNotes);
}

// Every written note of `type` on `rootNote` lies on the staff.
bool Fits(int type, int rootNote) {
  int16_t p = -1;
  int16_t accidental = 0;
  MidiNoteToStaff(rootNote, KeyOfNote(rootNote), p, accidental);
  return p >= 0 && p <= 32 && p - FourNoteChordOf(type).members[2].steps >= 10;
}

// The semitones above the root of the four notes of a type, as a set of pitch classes.
unsigned PitchSet(int type) {
  unsigned set = 1;
  for (const ChordMemberRecord& m : FourNoteChordOf(type).members) set |= 1u << (m.semitones % 12);
  return set;
}

// The other boxes of a practice question, in box order.
std::array<int, 4> ChooseDistractors(int level, int chordType, int correctBox) {
  // Candidates in a random order, then (for the levels that ask it) by distance.
  std::array<int, FOUR_NOTE_CHORD_TYPES - 1> others{};
  size_t count = 0;
  for (int type = 1; type <= FOUR_NOTE_CHORD_TYPES; ++type) {
    if (type != chordType) others[count++] = type;
  }
  for (size_t i = others.size() - 1; i > 0; --i) {
    std::swap(others[i], others[static_cast<size_t>(pc::Random(static_cast<int>(i) + 1))]);
  }
  if (level >= 4) {
    std::stable_sort(others.begin(), others.end(), [chordType](int a, int b) {
      return ChordTypeDistance(chordType, a) < ChordTypeDistance(chordType, b);
    });
  } else if (level <= 1) {
    std::stable_partition(others.begin(), others.end(),
                          [chordType](int t) { return ChordTypeDistance(chordType, t) >= 2; });
  }
  std::array<int, 4> boxes{};
  size_t next = 0;
  for (size_t n = 0; n < boxes.size(); ++n) {
    boxes[n] = static_cast<int>(n) + 1 == correctBox ? chordType : others[next++];
  }
  return boxes;
}

}  // namespace

int ChordTypeDistance(int a, int b) {
  return 4 - std::popcount(PitchSet(a) & PitchSet(b));
}

FourNoteChordQuestion GenerateFourNoteChordQuestion(int level,
                                                    const FourNoteChordQuestion* previous) {
  FourNoteChordQuestion q;
  do {
    q.chordType = pc::Random(FOUR_NOTE_CHORD_TYPES) + 1;
    q.rootNote = kLowestRoot + pc::Random(kHighestRoot - kLowestRoot + 1);
  } while (!Fits(q.chordType, q.rootNote) ||
           (previous != nullptr && q.chordType == previous->chordType &&
            q.rootNote == previous->rootNote));
  q.correctBox = pc::Random(ANSWER_BOX_COUNT) + 1;
  q.boxTypes = ChooseDistractors(level, q.chordType, q.correctBox);
  q.chordLevel = level >= 3 ? kArpeggioLevels : 2;
  return q;
}

void SetFourNoteChordProblem(const FourNoteChordQuestion& question) {
  chord.chordType = question.chordType;
  chord.correctBox = question.correctBox;
  chord.boxTypes = question.boxTypes;
  chord.rootNote = question.rootNote;
  chord.chordLevel = question.chordLevel;
  currentKey = KeyOfNote(chord.rootNote);
  BuildFourNoteChord(chord.chordType, chord.rootNote, chord.chordNotes);
}

const int16_t* FourNoteChordNotes() {
  return chord.chordNotes;
}

std::array<std::string_view, 4> FourNoteChordLabels() {
  std::array<std::string_view, ANSWER_BOX_COUNT> labels{};
  for (size_t n = 0; n < labels.size(); ++n) labels[n] = FourNoteChordOf(chord.boxTypes[n]).name;
  return labels;
}

int FourNoteChordRightBox() {
  return chord.correctBox;
}

void DrawFourNoteChord() {
  WriteFourNoteChord(chord.chordType, chord.rootNote, currentKey);
}

std::string FourNoteChordItem() {
  static constexpr const char* kNames[FOUR_NOTE_CHORD_TYPES] = {
      "dominant seventh chord",        "minor seventh chord",
      "diminished seventh chord",      "augmented seventh chord",
      "major chord with added second", "major sixth chord",
      "major seventh chord",           "minor chord with added second",
      "minor chord with added fourth", "half-diminished seventh chord"};
  int16_t p = -1;
  int16_t accidental = 0;
  MidiNoteToStaff(chord.rootNote, currentKey, p, accidental);
  return std::string(kNames[chord.chordType - 1]) + " on " + WrittenNoteName(p, accidental);
}

namespace {

void DrawBoxes() {
  DrawAnswerBoxes(FourNoteChordLabels());
}

}  // namespace

void RunFourNoteChords() {
  FourNoteChordQuestion previous;
  Launch launch;
  launch.activity = FOUR_NOTE_CHORDS;
  launch.problem = [&](int problem) {
    BeginProblemOnEmptyStaves(1);
    if (PracticeMode()) {
      // The item is named from the problem as the activity sets it up.
      const FourNoteChordQuestion question = DrawPracticeProblem(
          [&] {
            return GenerateFourNoteChordQuestion(PracticeLevel(),
                                                 problem > 1 ? &previous : nullptr);
          },
          [](const FourNoteChordQuestion& q) {
            SetFourNoteChordProblem(q);
            return ProblemName{FourNoteChordSkill(q.chordType), FourNoteChordItem()};
          });
      previous = question;
      UseNoteColour();
      SetFourNoteChordProblem(question);
    } else {
      chord.chordLevel = 2;
      UseNoteColour();

      // The fixed problem of this edition: "Maj sus2" on E flat in box 1.
      chord.chordType = 5;
      chord.correctBox = 1;
      chord.boxTypes = ChooseChordBoxes(chord.chordType, chord.correctBox);
      chord.rootNote = 63;
      currentKey = KeyOfNote(chord.rootNote);
    }

    SetProblemItem(FourNoteChordItem(), FourNoteChordSkill(chord.chordType));

    if (AbortedAtFirstPoll()) return false;

    DrawFourNoteChord();
    NextVoice();
    BuildFourNoteChord(chord.chordType, chord.rootNote, chord.chordNotes);
    PlayQuestion();
    DrawBoxes();

    AnswerBoxLoop loop;
    loop.redrawQuestion = [] { DrawFourNoteChord(); };
    loop.drawBoxes = [] { DrawBoxes(); };
    loop.replay = [] { PlayQuestion(); };
    if (chord.chordLevel < kArpeggioLevels) {
      loop.arpeggio = [] { PlayArpeggio(4, chord.chordNotes); };
    }
    int chosenBox = 0;
    if (!RunAnswerBoxLoop(loop, chosenBox)) return false;
    if (!JudgeAnswerBox(chosenBox, chord.correctBox, loop.replay)) return false;

    return true;
  };
  RunLaunch(launch);
}

}  // namespace hv
