// Triads: a three-note chord written on the grand staff and played as a chord; the student names
// its quality with one of four answer boxes.
#include "activities/answer_boxes/triads.h"

#include <array>
#include <string>
#include <string_view>

#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "activities/frame/launch.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "activities/practice/spelling.h"
#include "activities/staff_entry/melodic_intervals.h"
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

namespace {

// Columns in PlaceIcon's units: the notes stand in one column, accidentals alternate between
// two columns to their left so that neighbouring ones do not overlap.
constexpr int kNoteX = 325;
constexpr int kAccidentalX = 310;
constexpr int kSecondAccidentalX = 298;

// The practice roots: F2 (the lowest note written without a double accidental) to C5.
constexpr int kLowestRoot = 41;
constexpr int kHighestRoot = 72;

// The running problem: what it asks and the chord's notes from the bass up. The root is written
// in the key of its pitch class (C for the minor kinds on D and G), the third and fifth with the
// accidentals of the major or natural minor scale of that key.
struct TriadProblem {
  TriadQuestion question = FIXED_TRIAD_QUESTION;
  int16_t chordNotes[4] = {0, 0, 0, 0};
};

TriadProblem triad;

int ThirdAbove(int type) {
  return type == MAJOR_TRIAD || type == AUGMENTED_TRIAD ? 4 : 3;
}

int FifthAbove(int type) {
  if (type == DIMINISHED_TRIAD) return 6;
  if (type == AUGMENTED_TRIAD) return 8;
  return 7;
}

int FifthAdjustment(int type) {
  if (type == DIMINISHED_TRIAD) return -1;
  if (type == AUGMENTED_TRIAD) return 1;
  return 0;
}

bool MinorKind(int type) {
  return type == MINOR_TRIAD || type == DIMINISHED_TRIAD;
}

int WritingKeyOf(int type, int key) {
  if (MinorKind(type) && (key == 3 || key == 8)) return 1;
  return key;
}

struct WrittenNote {
  int position = -1;
  int accidental = 0;
};

// The chord's three notes as written, from the bass up: in root position root, third and fifth
// a third apart; an inversion takes the notes below its bass an octave up.
std::array<WrittenNote, 3> WrittenChord(const TriadQuestion& q, int key) {
  int16_t p = -1;
  int16_t rootAccidental = 0;
  MidiNoteToStaff(q.rootNote, WritingKeyOf(q.type, key), p, rootAccidental);
  const int mode = MinorKind(q.type) ? NATURAL_MINOR_MODE : MAJOR_MODE;
  const WrittenNote root = {p, rootAccidental};
  const WrittenNote third = {p - 2, ScaleDegreeAccidentals(key, mode, 3)};
  const WrittenNote fifth = {p - 4, ScaleDegreeAccidentals(key, mode, 5) + FifthAdjustment(q.type)};
  if (p < 0) return {};
  if (q.inversion == FIRST_INVERSION) return {third, fifth, {root.position - 7, root.accidental}};
  if (q.inversion == SECOND_INVERSION) {
    return {fifth, {root.position - 7, root.accidental}, {third.position - 7, third.accidental}};
  }
  return {root, third, fifth};
}

// The next accidental column after one was written in `column`.
int OtherColumn(int column) {
  return column == kSecondAccidentalX ? kAccidentalX : kSecondAccidentalX;
}

// A question of the level whose every written note lies on the staff.
bool Fits(const TriadQuestion& q) {
  const std::array<WrittenNote, 3> notes = WrittenChord(q, KeyOfNote(q.rootNote));
  for (const WrittenNote& n : notes) {
    if (n.position < 10 || n.position > 32) return false;
  }
  return true;
}

// A practice question's inversion in words, as it stands beside the chord: where the bass is,
// never the quality. Empty for root position and outside practice mode (only level 4 draws
// inversions).
std::string InversionLabel(const TriadQuestion& q) {
  if (!PracticeMode()) return {};
  if (q.inversion == FIRST_INVERSION) return "1st inversion";
  if (q.inversion == SECOND_INVERSION) return "2nd inversion";
  return {};
}

}  // namespace

TriadQuestion GenerateTriadQuestion(int level, const TriadQuestion* previous) {
  // Level 1 asks major and minor, each level up to 3 adds a quality, level 4 inversions.
  const int types = level <= 1 ? 2 : (level == 2 ? 3 : 4);
  const int inversions = level >= 4 ? 3 : 1;
  TriadQuestion q;
  do {
    q.type = pc::Random(types) + 1;
    q.rootNote = kLowestRoot + pc::Random(kHighestRoot - kLowestRoot + 1);
    q.inversion = pc::Random(inversions);
  } while (!Fits(q) || (previous != nullptr && q == *previous));
  return q;
}

void SetTriadProblem(const TriadQuestion& question) {
  triad.question = question;
  currentKey = KeyOfNote(question.rootNote);
  const int root = question.rootNote;
  const int third = root + ThirdAbove(question.type);
  const int fifth = root + FifthAbove(question.type);
  std::array<int, 3> notes = {root, third, fifth};
  if (question.inversion == FIRST_INVERSION) notes = {third, fifth, root + 12};
  if (question.inversion == SECOND_INVERSION) notes = {fifth, root + 12, third + 12};
  for (size_t i = 0; i < 3; ++i) triad.chordNotes[i] = static_cast<int16_t>(notes[i]);
  triad.chordNotes[3] = 0;
}

const int16_t* TriadChordNotes() {
  return triad.chordNotes;
}

void DrawTriad() {
  const std::array<WrittenNote, 3> notes = WrittenChord(triad.question, currentKey);
  int column = kAccidentalX;
  for (const WrittenNote& n : notes) {
    if (n.accidental != 0) {
      PlaceIcon(n.position, column, AccidentalIcon(n.accidental));
      column = OtherColumn(column);
    } else {
      column = kAccidentalX;
    }
    PlaceIcon(n.position, kNoteX, WHOLE_NOTE);
  }
}

std::string TriadItem() {
  static constexpr const char* kQualities[4] = {"major", "minor", "diminished", "augmented"};
  static constexpr const char* kInversions[3] = {"root position", "first inversion",
                                                 "second inversion"};
  const TriadQuestion& q = triad.question;
  const std::array<WrittenNote, 3> notes = WrittenChord(q, currentKey);
  // The root is the bass in root position, the top note in the first inversion and the middle
  // one in the second.
  const WrittenNote& root = notes[static_cast<size_t>((3 - q.inversion) % 3)];
  return std::string(kQualities[q.type - 1]) + " triad, " + kInversions[q.inversion] + ", " +
         WrittenNoteName(root.position, root.accidental);
}

void RunTriads() {
  TriadQuestion previous;
  // The inversion's name while its question stands (the staff texts' colour and place); it goes
  // with the question.
  std::string label;
  auto showLabel = [&label] {
    if (!label.empty()) ShowAnswerName(label);
  };
  auto eraseLabel = [&label] {
    if (!label.empty()) EraseAnswerName(label);
    label.clear();
  };
  Launch launch;
  launch.activity = TRIADS;
  launch.problem = [&](int problem) {
    eraseLabel();
    BeginProblemOnEmptyStaves(1);
    UseNoteColour();
    TriadQuestion question = FIXED_TRIAD_QUESTION;
    if (PracticeMode()) {
      // The item is named from the problem as the activity sets it up.
      question = DrawPracticeProblem(
          [&] { return GenerateTriadQuestion(PracticeLevel(), problem > 1 ? &previous : nullptr); },
          [](const TriadQuestion& q) {
            SetTriadProblem(q);
            return ProblemName{TriadSkill(q.type, q.inversion), TriadItem()};
          });
    }
    previous = question;
    SetTriadProblem(question);
    SetProblemItem(TriadItem(), TriadSkill(question.type, question.inversion));

    if (AbortedAtFirstPoll()) return false;

    DrawTriad();
    label = InversionLabel(question);
    showLabel();
    NextVoice();
    PlayChord(3, triad.chordNotes);
    DrawAnswerBoxes(TRIAD_LABELS);

    AnswerBoxLoop loop;
    loop.redrawQuestion = [&showLabel] {
      DrawTriad();
      showLabel();
    };
    loop.drawBoxes = [] { DrawAnswerBoxes(TRIAD_LABELS); };
    loop.replay = [] { PlayChord(3, triad.chordNotes); };
    loop.arpeggio = [] { PlayArpeggio(3, triad.chordNotes); };
    int chosenBox = 0;
    if (!RunAnswerBoxLoop(loop, chosenBox) ||
        !JudgeAnswerBox(chosenBox, triad.question.type, loop.replay)) {
      eraseLabel();
      return false;
    }

    return true;
  };
  launch.beforeFinish = [&] { eraseLabel(); };
  RunLaunch(launch);
}

}  // namespace hv
