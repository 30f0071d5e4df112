// Triads: a three-note chord written on the grand staff and played as a chord; the student names
// its quality with one of four answer boxes.
#include <array>
#include <string_view>

#include "activities/activities.h"
#include "activities/frame.h"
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

constexpr int MAJOR_TRIAD = 1;
constexpr int MINOR_TRIAD = 2;
constexpr int DIMINISHED_TRIAD = 3;
constexpr int AUGMENTED_TRIAD = 4;

// Labels of the boxes; the box number is the triad type.
constexpr std::array<std::string_view, ANSWER_BOX_COUNT> TRIAD_LABELS = {"Major", "Minor",
                                                                         "Diminishd", "Augmented"};

// Columns in PlaceIcon's units: the notes stand in one column, accidentals alternate between
// two columns to their left so that neighbouring ones do not overlap.
constexpr int kNoteX = 325;
constexpr int kAccidentalX = 310;
constexpr int kSecondAccidentalX = 298;

struct TriadProblem {
  int type = MINOR_TRIAD;
  int rootNote = 64;
  int writingKey = 5;
  int writingMode = NATURAL_MINOR_MODE;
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

// The fixed problem of this edition: E minor in root position.
void SetProblem() {
  triad.type = MINOR_TRIAD;
  triad.rootNote = 64;
  currentKey = KeyOfNote(triad.rootNote);
  const bool minorKind = triad.type == MINOR_TRIAD || triad.type == DIMINISHED_TRIAD;
  triad.writingKey = currentKey;
  if (minorKind && (currentKey == 3 || currentKey == 8)) triad.writingKey = 1;
  triad.writingMode = minorKind ? NATURAL_MINOR_MODE : MAJOR_MODE;
}

void BuildChordNotes() {
  triad.chordNotes[0] = static_cast<int16_t>(triad.rootNote);
  triad.chordNotes[1] = static_cast<int16_t>(triad.rootNote + ThirdAbove(triad.type));
  triad.chordNotes[2] = static_cast<int16_t>(triad.rootNote + FifthAbove(triad.type));
  triad.chordNotes[3] = 0;
}

// The next accidental column after one was written in `column`.
int OtherColumn(int column) {
  return column == kSecondAccidentalX ? kAccidentalX : kSecondAccidentalX;
}

// Writes the chord on the staff (at the start and again after Help).
void DrawTriad() {
  int16_t p = -1;
  int16_t rootAccidental = 0;
  MidiNoteToStaff(triad.rootNote, triad.writingKey, p, rootAccidental);
  int column = kAccidentalX;
  if (rootAccidental != 0) {
    PlaceIcon(p, kAccidentalX, AccidentalIcon(rootAccidental));
    column = kSecondAccidentalX;
  }
  PlaceIcon(p, kNoteX, WHOLE_NOTE);

  const int third = ScaleDegreeAccidentals(currentKey, triad.writingMode, 3);
  if (third != 0) {
    PlaceIcon(p - 2, column, AccidentalIcon(third));
    column = OtherColumn(column);
  } else {
    column = kAccidentalX;
  }
  PlaceIcon(p - 2, kNoteX, WHOLE_NOTE);

  const int fifth =
      ScaleDegreeAccidentals(currentKey, triad.writingMode, 5) + FifthAdjustment(triad.type);
  if (fifth != 0) PlaceIcon(p - 4, column, AccidentalIcon(fifth));
  PlaceIcon(p - 4, kNoteX, WHOLE_NOTE);
}

}  // namespace

void RunTriads() {
  BeginActivity();
  for (int problem = 1; problem <= PROBLEMS_PER_LAUNCH; ++problem) {
    BeginProblemOnEmptyStaves(1);
    UseNoteColour();
    SetProblem();

    if (AbortedAtFirstPoll()) return;

    DrawTriad();
    NextVoice();
    BuildChordNotes();
    PlayChord(3, triad.chordNotes);
    DrawAnswerBoxes(TRIAD_LABELS);

    AnswerBoxLoop loop;
    loop.redrawQuestion = [] { DrawTriad(); };
    loop.drawBoxes = [] { DrawAnswerBoxes(TRIAD_LABELS); };
    loop.replay = [] { PlayChord(3, triad.chordNotes); };
    loop.arpeggio = [] { PlayArpeggio(3, triad.chordNotes); };
    int chosenBox = 0;
    if (!RunAnswerBoxLoop(loop, chosenBox)) return;
    if (!JudgeAnswerBox(chosenBox, triad.type, loop.replay)) return;

    DrawStatusLine(TRIADS, problem);
  }
}

}  // namespace hv
