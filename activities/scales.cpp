// Scales: a one-octave scale written and played going up and coming back down; the student
// chooses "Major", "Natural", "Harmonic" or "Melodic".
#include "activities/scales.h"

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

void SetScaleProblem() {
  scaleProblem.scaleType = MELODIC_MINOR_SCALE;
  scaleProblem.rootNote = 60;
  scaleProblem.scaleDirection = 0;
  currentKey = KeyOfNote(scaleProblem.rootNote);
  scaleProblem.writingKey = ScaleWritingKey(scaleProblem.scaleType, currentKey);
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

void RunScales() {
  BeginActivity();
  for (int problem = 1; problem <= PROBLEMS_PER_LAUNCH; ++problem) {
    BeginProblemOnEmptyStaves(1);
    UseNoteColour();
    SetScaleProblem();
    DrawScale();

    ActivityInputPoll();
    if (commandCode == CMD_HELP) DrawScale();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      return;
    }

    NextVoice();
    PlayTheScale();
    DrawScaleBoxes();

    AnswerBoxLoop loop;
    loop.redrawQuestion = DrawScale;
    loop.drawBoxes = DrawScaleBoxes;
    loop.replay = PlayTheScale;
    int chosenBox = 0;
    if (!RunAnswerBoxLoop(loop, chosenBox)) return;
    if (!JudgeAnswerBox(chosenBox, scaleProblem.scaleType, PlayTheScale)) return;
    DrawStatusLine(SCALES, problem);
  }
}

}  // namespace hv
