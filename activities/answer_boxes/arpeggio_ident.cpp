// Arpeggio Identification: a chord written as an arpeggio up one octave and back and played up
// two octaves and back; the student names its quality with one of four answer boxes.
#include "activities/answer_boxes/arpeggio_ident.h"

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
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "notation/theory.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

constexpr int PLAYED_OCTAVES = 2;

// Types 1..4 are triads, 5..8 seventh chords; the right box is the type (minus 4 for sevenths).
struct ArpeggioType {
  int third;
  int fifth;
  int seventh;  // semitones; 0 for a triad
  int writingMode;
  int fifthAdjustment;
  int seventhAdjustment;
};
constexpr std::array<ArpeggioType, ARPEGGIO_TYPES> ARPEGGIO_TABLE = {{
    {4, 7, 0, MAJOR_MODE, 0, 0},
    {3, 7, 0, NATURAL_MINOR_MODE, 0, 0},
    {3, 6, 0, NATURAL_MINOR_MODE, -1, 0},
    {4, 8, 0, MAJOR_MODE, 1, 0},
    {4, 7, 10, MAJOR_MODE, 0, 0},
    {3, 7, 10, NATURAL_MINOR_MODE, 0, 0},
    {3, 6, 9, NATURAL_MINOR_MODE, -1, -1},
    {4, 8, 10, MAJOR_MODE, 1, 0},
}};

constexpr std::array<std::string_view, ANSWER_BOX_COUNT> SEVENTH_LABELS = {"Major m7", "Minor m7",
                                                                           "Dim. d7", "Aug. m7"};

// The x of the first note and the distance between notes (in PlaceIcon's units); accidentals
// stand 12 units before their note.
constexpr int kFirstNoteX = 200;
constexpr int kTriadStep = 50;
constexpr int kSeventhStep = 38;
constexpr int kAccidentalGap = 12;

// Practice roots: from F2 (the lowest note written without a double accidental) up.
constexpr int kLowestRoot = 41;
constexpr int kHighestRoot = 55;
constexpr int kTopPosition = 10;

struct ArpeggioProblem {
  int type = 6;
  int rootNote = 49;
  int writingKey = 2;
  int writingMode = NATURAL_MINOR_MODE;
  int16_t chordNotes[4] = {0, 0, 0, 0};
};

ArpeggioProblem arpeggio;

const ArpeggioType& TypeRecord() {
  return ARPEGGIO_TABLE[static_cast<size_t>(arpeggio.type - 1)];
}

bool IsSeventhChord() {
  return arpeggio.type > 4;
}

int NoteCount() {
  return IsSeventhChord() ? 4 : 3;
}

int RightBox() {
  return IsSeventhChord() ? arpeggio.type - 4 : arpeggio.type;
}

int WritingModeOf(int type) {
  return ARPEGGIO_TABLE[static_cast<size_t>(type - 1)].writingMode;
}

int WritingKeyOf(int type, int key) {
  if (WritingModeOf(type) == NATURAL_MINOR_MODE && (key == 3 || key == 8)) return 1;
  return key;
}

void BuildChordNotes() {
  const ArpeggioType& t = TypeRecord();
  const int root = arpeggio.rootNote;
  arpeggio.chordNotes[0] = static_cast<int16_t>(root);
  arpeggio.chordNotes[1] = static_cast<int16_t>(root + t.third);
  arpeggio.chordNotes[2] = static_cast<int16_t>(root + t.fifth);
  // The seventh is only played for seventh chords.
  arpeggio.chordNotes[3] = static_cast<int16_t>(root + (arpeggio.type == 7 ? 9 : 10));
}

// The written octave above the root stays on the staff: the top note is written 14 positions
// above the root.
bool Fits(const ArpeggioQuestion& q) {
  int16_t p = -1;
  int16_t accidental = 0;
  MidiNoteToStaff(q.rootNote, WritingKeyOf(q.type, KeyOfNote(q.rootNote)), p, accidental);
  return p >= 0 && p - 14 >= kTopPosition;
}

}  // namespace

// Writes the arpeggio, one octave above the root, up to the octave and back (at the start and
// again after Help).
void DrawArpeggio() {
  const ArpeggioType& t = TypeRecord();
  int16_t p = -1;
  int16_t rootAccidental = 0;
  MidiNoteToStaff(arpeggio.rootNote, arpeggio.writingKey, p, rootAccidental);
  if (p < 0) return;
  const int top = p - 7;
  const int third = ScaleDegreeAccidentals(currentKey, arpeggio.writingMode, 3);
  const int fifth = ScaleDegreeAccidentals(currentKey, arpeggio.writingMode, 5) + t.fifthAdjustment;
  const int seventh =
      ScaleDegreeAccidentals(currentKey, NATURAL_MINOR_MODE, 7) + t.seventhAdjustment;

  struct WrittenNote {
    int position;
    int accidental;
  };
  std::array<WrittenNote, 9> notes{};
  int count = 0;
  auto add = [&](int position, int accidental) {
    notes[static_cast<size_t>(count++)] = {position, accidental};
  };
  add(top, rootAccidental);
  add(top - 2, third);
  add(top - 4, fifth);
  if (IsSeventhChord()) add(top - 6, seventh);
  add(top - 7, rootAccidental);
  if (IsSeventhChord()) add(top - 6, seventh);
  add(top - 4, fifth);
  add(top - 2, third);
  add(top, rootAccidental);

  const int step = IsSeventhChord() ? kSeventhStep : kTriadStep;
  for (int i = 0; i < count; ++i) {
    const int x = kFirstNoteX + step * i;
    const WrittenNote& n = notes[static_cast<size_t>(i)];
    if (n.accidental != 0) PlaceIcon(n.position, x - kAccidentalGap, AccidentalIcon(n.accidental));
    PlaceIcon(n.position, x, HALF_NOTE);
  }
}

namespace {

void PlayQuestion() {
  PlayArpeggioOctaves(NoteCount(), PLAYED_OCTAVES, arpeggio.chordNotes);
}

void DrawBoxes() {
  DrawAnswerBoxes(ArpeggioLabels());
}

}  // namespace

ArpeggioQuestion GenerateArpeggioQuestion(int level, const ArpeggioQuestion* previous) {
  // The types a level asks: the first `count` from `first`.
  int first = 1;
  int count = 2;
  if (level == 2) count = 4;
  if (level == 3) {
    first = 5;
    count = 4;
  }
  if (level >= 4) count = ARPEGGIO_TYPES;
  ArpeggioQuestion q;
  do {
    q.type = first + pc::Random(count);
    q.rootNote = kLowestRoot + pc::Random(kHighestRoot - kLowestRoot + 1);
  } while (!Fits(q) || (previous != nullptr && q == *previous));
  return q;
}

void SetArpeggioProblem(const ArpeggioQuestion& question) {
  arpeggio.type = question.type;
  arpeggio.rootNote = question.rootNote;
  currentKey = KeyOfNote(arpeggio.rootNote);
  arpeggio.writingMode = WritingModeOf(arpeggio.type);
  arpeggio.writingKey = WritingKeyOf(arpeggio.type, currentKey);
  BuildChordNotes();
}

const int16_t* ArpeggioChordNotes() {
  return arpeggio.chordNotes;
}

int ArpeggioNoteCount() {
  return NoteCount();
}

int ArpeggioRightBox() {
  return RightBox();
}

const std::array<std::string_view, ANSWER_BOX_COUNT>& ArpeggioLabels() {
  return IsSeventhChord() ? SEVENTH_LABELS : TRIAD_LABELS;
}

std::string ArpeggioItem() {
  static constexpr const char* kNames[ARPEGGIO_TYPES] = {"major triad",
                                                         "minor triad",
                                                         "diminished triad",
                                                         "augmented triad",
                                                         "dominant seventh chord",
                                                         "minor seventh chord",
                                                         "diminished seventh chord",
                                                         "augmented seventh chord"};
  int16_t p = -1;
  int16_t accidental = 0;
  MidiNoteToStaff(arpeggio.rootNote, arpeggio.writingKey, p, accidental);
  return std::string(kNames[arpeggio.type - 1]) + ", arpeggio from " +
         WrittenNoteName(p, accidental);
}

void RunArpeggioIdent() {
  ArpeggioQuestion previous;
  Launch launch;
  launch.activity = ARPEGGIO_IDENT;
  launch.problem = [&](int problem) {
    BeginProblemOnEmptyStaves(1);
    UseNoteColour();
    ArpeggioQuestion question = FIXED_ARPEGGIO_QUESTION;
    if (PracticeMode()) {
      // The item is named from the problem as the activity sets it up.
      question = DrawPracticeProblem(
          [&] {
            return GenerateArpeggioQuestion(PracticeLevel(), problem > 1 ? &previous : nullptr);
          },
          [](const ArpeggioQuestion& q) {
            SetArpeggioProblem(q);
            return ProblemName{ArpeggioSkill(q.type), ArpeggioItem()};
          });
    }
    previous = question;
    SetArpeggioProblem(question);
    SetProblemItem(ArpeggioItem(), ArpeggioSkill(question.type));

    if (AbortedAtFirstPoll()) return false;

    DrawArpeggio();
    NextVoice();
    PlayQuestion();
    DrawBoxes();

    // The question is already broken: no Arpegg here.
    AnswerBoxLoop loop;
    loop.redrawQuestion = [] { DrawArpeggio(); };
    loop.drawBoxes = [] { DrawBoxes(); };
    loop.replay = [] { PlayQuestion(); };
    int chosenBox = 0;
    if (!RunAnswerBoxLoop(loop, chosenBox)) return false;
    if (!JudgeAnswerBox(chosenBox, RightBox(), loop.replay)) return false;

    return true;
  };
  RunLaunch(launch);
}

}  // namespace hv
