// Scales: a one-octave scale written and played going up and coming back down; the student
// chooses "Major", "Natural", "Harmonic" or "Melodic".
#include "activities/presented_examples/scales.h"

#include <string>
#include <vector>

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

// Writes degree `degree` of the scale on StaffPosition `position`: its accidental (when it has
// one) at virtual x noteX - 12 and a half note at noteX. PlaceIcon takes the x of a click, so
// the virtual x goes to the device first.
void PlaceDegree(int position, int mode, int degree, int noteX) {
  const int accidental = ScaleDegreeAccidentals(currentKey, mode, degree);
  if (accidental != 0) PlaceIcon(position, ToDevX(noteX - 12), AccidentalIcon(accidental));
  PlaceIcon(position, ToDevX(noteX), HALF_NOTE);
}

void DrawScaleBoxes() {
  DrawAnswerBoxes(SCALE_LABELS);
}

void PlayTheScale() {
  PlayScale(scaleProblem.rootNote, scaleProblem.scaleType, scaleProblem.scaleDirection);
}

}  // namespace

int ScaleWritingKey(int scaleType, int key) {
  if (scaleType > MAJOR_SCALE && (key == 3 || key == 8)) return 1;
  return key;
}

int ScaleWritingMode(int scaleType, bool comingDown) {
  if (scaleType == MELODIC_MINOR_SCALE && comingDown) return NATURAL_MINOR_MODE;
  return scaleType;
}

void SetScaleProblem(const ScaleQuestion& question) {
  scaleProblem.scaleType = question.scaleType;
  scaleProblem.rootNote = question.rootNote;
  scaleProblem.scaleDirection = 0;
  currentKey = KeyOfNote(scaleProblem.rootNote);
  scaleProblem.writingKey = ScaleWritingKey(scaleProblem.scaleType, currentKey);
}

void SetScaleProblem() {
  SetScaleProblem(FIXED_SCALE_QUESTION);
}

namespace {

constexpr int kLowestRoot = 41;   // F2
constexpr int kHighestRoot = 67;  // G4: its octave is G5, the top of the staff
constexpr int kTopPosition = 10;

// Keys (1..12, C = 1) whose major or minor scale has a signature of at most `accidentals`
// sharps or flats.
bool KeyWithin(int scaleType, int key, int accidentals) {
  const int signature =
      scaleType == MAJOR_SCALE ? kMajorSignature[key - 1] : kMinorSignature[key - 1];
  return signature >= -accidentals && signature <= accidentals;
}

// The octave above the root is written on the staff.
bool OctaveOnStaff(const ScaleQuestion& q) {
  int16_t p = -1;
  int16_t unused = 0;
  MidiNoteToStaff(q.rootNote, ScaleWritingKey(q.scaleType, KeyOfNote(q.rootNote)), p, unused);
  return p - 7 >= kTopPosition;
}

}  // namespace

ScaleQuestion GenerateScaleQuestion(int level, const ScaleQuestion* previous) {
  static constexpr int kEasyTypes[2] = {MAJOR_SCALE, HARMONIC_MINOR_SCALE};
  int accidentals = 8;
  if (level <= 1) accidentals = 1;
  if (level == 2) accidentals = 2;
  ScaleQuestion q;
  do {
    if (level <= 1) {
      q.scaleType = kEasyTypes[pc::Random(2)];
    } else if (level >= 4) {
      q.scaleType = NATURAL_MINOR_SCALE + pc::Random(3);
    } else {
      q.scaleType = pc::Random(4) + 1;
    }
    q.rootNote = 0;
    // The key next, each key of the type and level as often as the others; then one of the
    // roots of that key whose octave the staff can write.
    std::vector<int> keys;
    for (int key = 1; key <= 12; ++key) {
      if (KeyWithin(q.scaleType, key, accidentals)) keys.push_back(key);
    }
    const int key = keys[static_cast<size_t>(pc::Random(static_cast<int>(keys.size())))];
    std::vector<int> roots;
    for (int root = kLowestRoot; root <= kHighestRoot; ++root) {
      ScaleQuestion candidate = q;
      candidate.rootNote = root;
      if (KeyOfNote(root) == key && OctaveOnStaff(candidate)) roots.push_back(root);
    }
    if (roots.empty()) continue;
    q.rootNote = roots[static_cast<size_t>(pc::Random(static_cast<int>(roots.size())))];
  } while (q.rootNote == 0 || (previous != nullptr && q == *previous));
  return q;
}

void DrawScale() {
  int16_t p = -1;
  int16_t unused = 0;  // the tonic's accidental comes from the table of scale degrees
  MidiNoteToStaff(scaleProblem.rootNote, scaleProblem.writingKey, p, unused);
  if (p < 0) return;
  scaleProblem.scaleDirection = 0;
  const int type = scaleProblem.scaleType;
  const int up = ScaleWritingMode(type, false);
  for (int i = 1; i <= 7; ++i) PlaceDegree(p - i + 1, up, i, 28 * i + 124);
  PlaceDegree(p - 7, up, 1, 348);
  const int down = ScaleWritingMode(type, true);
  for (int i = 1; i <= 7; ++i) PlaceDegree(p + i - 7, down, 8 - i, 28 * i + 348);
}

std::string ScaleItem() {
  static constexpr const char* kNames[4] = {"major", "natural minor", "harmonic minor",
                                            "melodic minor"};
  int16_t p = -1;
  int16_t unused = 0;
  MidiNoteToStaff(scaleProblem.rootNote, scaleProblem.writingKey, p, unused);
  const int type = scaleProblem.scaleType;
  const int accidental = ScaleDegreeAccidentals(currentKey, ScaleWritingMode(type, false), 1);
  return std::string(kNames[type - 1]) + " scale on " + WrittenNoteName(p, accidental);
}

void RunScales() {
  ScaleQuestion previous;
  Launch launch;
  launch.activity = SCALES;
  launch.problem = [&](int problem) {
    BeginProblemOnEmptyStaves(1);
    UseNoteColour();
    ScaleQuestion question = FIXED_SCALE_QUESTION;
    if (PracticeMode()) {
      // The item is named from the problem as the activity sets it up.
      question = DrawPracticeProblem(
          [&] { return GenerateScaleQuestion(PracticeLevel(), problem > 1 ? &previous : nullptr); },
          [](const ScaleQuestion& q) {
            SetScaleProblem(q);
            return ProblemName{ScaleSkill(q.scaleType), ScaleItem()};
          });
    }
    previous = question;
    SetScaleProblem(question);
    SetProblemItem(ScaleItem(), ScaleSkill(question.scaleType));
    DrawScale();

    ActivityInputPoll();
    if (commandCode == CMD_HELP) DrawScale();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      return false;
    }

    NextVoice();
    PlayTheScale();
    DrawScaleBoxes();

    AnswerBoxLoop loop;
    loop.redrawQuestion = DrawScale;
    loop.drawBoxes = DrawScaleBoxes;
    loop.replay = PlayTheScale;
    int chosenBox = 0;
    if (!RunAnswerBoxLoop(loop, chosenBox)) return false;
    if (!JudgeAnswerBox(chosenBox, scaleProblem.scaleType, PlayTheScale)) return false;
    return true;
  };
  RunLaunch(launch);
}

}  // namespace hv
