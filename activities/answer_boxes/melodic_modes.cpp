// Melodic Modes: a church mode written and played one octave up and back down, as the major
// scale of the current key started on another degree; the student names the mode with one of
// four answer boxes.
#include "activities/answer_boxes/melodic_modes.h"

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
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

// Semitones from the key's tonic to the first note of modes 1..4 (element m - 1).
constexpr std::array<int, ANSWER_BOX_COUNT> MODE_START_OFFSETS = {2, 4, 5, 7};
constexpr int kFirstModeScaleRow = 5;
constexpr int kUpAndDown = 0;  // the scale player's direction

// Virtual x of the notes: the first at 152, then one every 28 units; accidentals 12 units before.
constexpr int kColumnStep = 28;
constexpr int kUpAccidentalX = 112;
constexpr int kUpNoteX = 124;
constexpr int kOctaveAccidentalX = 336;
constexpr int kOctaveNoteX = 348;
constexpr int kDegrees = 7;

struct ModeProblem {
  int correctBox = 1;
  int modeRoot = 56;
  int modeDirection = kUpAndDown;
};

ModeProblem mode;

int NextDegree(int d) {
  return d == kDegrees ? 1 : d + 1;
}

int PreviousDegree(int d) {
  return d == 1 ? kDegrees : d - 1;
}

// One note of the mode: its accidental (when not 0) and a half note, at virtual columns that
// are turned into device x for PlaceIcon.
void PlaceModeNote(int position, int accidental, int accidentalX, int noteX) {
  if (accidental != 0) PlaceIcon(position, ToDevX(accidentalX), AccidentalIcon(accidental));
  PlaceIcon(position, ToDevX(noteX), HALF_NOTE);
}

// Practice: the mode's first note from F2 to G4 (the octave above it is G5, the top of the staff).
constexpr int kLowestModeRoot = 41;
constexpr int kHighestModeRoot = 67;
constexpr int kTopPosition = 10;

// modeRoot from the key's tonic to the mode's first note.
void MoveToFirstNote() {
  mode.modeRoot += MODE_START_OFFSETS[static_cast<size_t>(mode.correctBox - 1)];
}

}  // namespace

// Writes the fifteen notes of the mode, up and back down. Moves modeRoot from the key's tonic
// to the mode's first note.
void DrawMode() {
  mode.modeDirection = kUpAndDown;
  int d = mode.correctBox + 1;
  MoveToFirstNote();
  int16_t p = -1;
  int16_t unused = 0;
  MidiNoteToStaff(mode.modeRoot, currentKey, p, unused);
  if (p < 0) return;

  for (int i = 1; i <= kDegrees; ++i) {
    const int a = ScaleDegreeAccidentals(currentKey, MAJOR_MODE, d);
    d = NextDegree(d);
    PlaceModeNote(p - i + 1, a, kUpAccidentalX + kColumnStep * i, kUpNoteX + kColumnStep * i);
  }
  const int octave = ScaleDegreeAccidentals(currentKey, MAJOR_MODE, d);
  d = PreviousDegree(d);
  PlaceModeNote(p - 7, octave, kOctaveAccidentalX, kOctaveNoteX);
  for (int i = 1; i <= kDegrees; ++i) {
    const int a = ScaleDegreeAccidentals(currentKey, MAJOR_MODE, d);
    d = PreviousDegree(d);
    PlaceModeNote(p - 7 + i, a, kOctaveAccidentalX + kColumnStep * i,
                  kOctaveNoteX + kColumnStep * i);
  }
}

namespace {

void PlayQuestion() {
  PlayScale(mode.modeRoot, mode.correctBox + kFirstModeScaleRow - 1, mode.modeDirection);
}

void DrawBoxes() {
  DrawAnswerBoxes(MODE_LABELS);
}

// The mode's first note of a question, and whether its octave is written on the staff.
int FirstNoteOf(const ModeQuestion& q) {
  return q.tonic + MODE_START_OFFSETS[static_cast<size_t>(q.mode - 1)];
}

bool Fits(const ModeQuestion& q) {
  const int first = FirstNoteOf(q);
  if (first < kLowestModeRoot || first > kHighestModeRoot) return false;
  int16_t p = -1;
  int16_t unused = 0;
  MidiNoteToStaff(first, KeyOfNote(q.tonic), p, unused);
  return p >= 0 && p - 7 >= kTopPosition;
}

}  // namespace

ModeQuestion GenerateModeQuestion(int level, const ModeQuestion* previous) {
  int accidentals = 6;
  if (level <= 1) accidentals = 1;
  if (level == 2) accidentals = 2;
  if (level == 3) accidentals = 4;
  ModeQuestion q;
  do {
    // Level 1 asks the two modes farthest apart: Phrygian (the darkest) and Lydian (the
    // brightest).
    q.mode = level <= 1 ? 2 + pc::Random(2) : pc::Random(4) + 1;
    // The key next, each key of the level as often as the others; then one of the first notes
    // of that key's mode that the staff can write up an octave.
    std::vector<int> keys;
    for (int key = 1; key <= 12; ++key) {
      if (std::abs(kMajorSignature[key - 1]) <= accidentals) keys.push_back(key);
    }
    const int key = keys[static_cast<size_t>(pc::Random(static_cast<int>(keys.size())))];
    std::vector<int> tonics;
    for (int first = kLowestModeRoot; first <= kHighestModeRoot; ++first) {
      const ModeQuestion candidate{q.mode,
                                   first - MODE_START_OFFSETS[static_cast<size_t>(q.mode - 1)]};
      if (KeyOfNote(candidate.tonic) == key && Fits(candidate)) tonics.push_back(candidate.tonic);
    }
    q.tonic = tonics.empty()
                  ? 0
                  : tonics[static_cast<size_t>(pc::Random(static_cast<int>(tonics.size())))];
  } while (q.tonic == 0 || (previous != nullptr && q == *previous));
  return q;
}

void SetModeProblem(const ModeQuestion& question) {
  mode.correctBox = question.mode;
  mode.modeRoot = question.tonic;
  currentKey = KeyOfNote(mode.modeRoot);
}

int ModeRoot() {
  return mode.modeRoot;
}

std::string ModeItem() {
  static constexpr const char* kNames[ANSWER_BOX_COUNT] = {"Dorian", "Phrygian", "Lydian",
                                                           "Mixolydian"};
  int16_t p = -1;
  int16_t unused = 0;
  MidiNoteToStaff(mode.modeRoot, currentKey, p, unused);
  const int accidental = ScaleDegreeAccidentals(currentKey, MAJOR_MODE, mode.correctBox + 1);
  return std::string(kNames[mode.correctBox - 1]) + " mode on " + WrittenNoteName(p, accidental);
}

int ModeRightBox() {
  return mode.correctBox;
}

void RunMelodicModes() {
  ModeQuestion previous;
  Launch launch;
  launch.activity = MELODIC_MODES;
  launch.problem = [&](int problem) {
    BeginProblemOnEmptyStaves(1);
    UseNoteColour();

    ModeQuestion question = FIXED_MODE_QUESTION;
    if (PracticeMode()) {
      // The item is named from the problem as the activity sets it up.
      question = DrawPracticeProblem(
          [&] { return GenerateModeQuestion(PracticeLevel(), problem > 1 ? &previous : nullptr); },
          [](const ModeQuestion& q) {
            SetModeProblem(q);
            MoveToFirstNote();  // as DrawMode does
            return ProblemName{ModeSkill(ModeRightBox()), ModeItem()};
          });
    }
    previous = question;
    SetModeProblem(question);
    DrawMode();
    SetProblemItem(ModeItem(), ModeSkill(ModeRightBox()));

    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      return false;
    }

    NextVoice();
    PlayQuestion();
    DrawBoxes();

    // The notes come back with the main screen after a help screen; only the boxes are drawn
    // again. The mode is heard, not broken: no Arpegg.
    AnswerBoxLoop loop;
    loop.drawBoxes = [] { DrawBoxes(); };
    loop.replay = [] { PlayQuestion(); };
    int chosenBox = 0;
    if (!RunAnswerBoxLoop(loop, chosenBox)) return false;
    if (!JudgeAnswerBox(chosenBox, mode.correctBox, loop.replay)) return false;

    return true;
  };
  RunLaunch(launch);
}

}  // namespace hv
