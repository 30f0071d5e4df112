// Melodic Modes: a church mode written and played one octave up and back down, as the major
// scale of the current key started on another degree; the student names the mode with one of
// four answer boxes.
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

// Box m holds mode m; the scale player's rows 5..8 are the four modes.
constexpr std::array<std::string_view, ANSWER_BOX_COUNT> MODE_LABELS = {"Dorian", "Phrygian",
                                                                        "Lydian", "MixoLyd."};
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

// Writes the fifteen notes of the mode, up and back down. Moves modeRoot from the key's tonic
// to the mode's first note.
void DrawMode() {
  mode.modeDirection = kUpAndDown;
  int d = mode.correctBox + 1;
  mode.modeRoot += MODE_START_OFFSETS[static_cast<size_t>(mode.correctBox - 1)];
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

void PlayQuestion() {
  PlayScale(mode.modeRoot, mode.correctBox + kFirstModeScaleRow - 1, mode.modeDirection);
}

void DrawBoxes() {
  DrawAnswerBoxes(MODE_LABELS);
}

}  // namespace

void RunMelodicModes() {
  BeginActivity();
  for (int problem = 1; problem <= PROBLEMS_PER_LAUNCH; ++problem) {
    BeginProblemOnEmptyStaves(1);
    UseNoteColour();

    // The fixed problem of this edition: Dorian in A-flat major, from B-flat 3.
    mode.correctBox = 1;
    mode.modeRoot = 56;
    currentKey = KeyOfNote(mode.modeRoot);
    DrawMode();

    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      return;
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
    if (!RunAnswerBoxLoop(loop, chosenBox)) return;
    if (!JudgeAnswerBox(chosenBox, mode.correctBox, loop.replay)) return;

    DrawStatusLine(MELODIC_MODES, problem);
  }
}

}  // namespace hv
