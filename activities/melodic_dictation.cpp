// Melodic Dictation: a melody of five beats in F major is played by the interface over a click
// on every beat; the student writes it on either treble staff with note values and positions.
// Rhythm and pitch are judged apart, a message names what was wrong, and the melody is then
// written beamed on the other staff and played again.
#include "activities/activities.h"
#include "activities/dictation_display.h"
#include "activities/dictation_grading.h"
#include "activities/dictation_loop.h"
#include "activities/dictation_melody.h"
#include "activities/frame.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/ordering.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

constexpr int kStaffLayout = 2;  // two treble staves
constexpr unsigned kAfterTonicMs = 1000;

// The melody and its click from the start (the streams follow the current articulation,
// instrument and speed).
void PlayMelody() {
  BuildDictationStreams();
  StopDictationPlayback();
  StartDictationPlayback();
}

// The key signature is no longer in the score, and a full redraw of the score leaves out
// the notes on middle C below the lower staff: both are drawn again over the redrawn staves.
void RedrawAroundTheAnswer() {
  RedrawKeySignatureGlyphs(currentKey);
  UseNoteColour();
  for (int k = 1; k <= entryCount; ++k) {
    if (ScoreBuffer[k].position == LAST_STAFF_POSITION) DrawEntry(k);
  }
}

}  // namespace

void RunMelodicDictation() {
  BeginActivity();
  for (int problem = 1; problem <= PROBLEMS_PER_LAUNCH; ++problem) {
    BeginProblemOnEmptyStaves(kStaffLayout);

    GenerateDictationMelody();
    UseNoteColour();
    // The key signature goes in through PlaceIcon; its entries are dropped from the count
    // before the student writes, and stay on the screen.
    DrawKeySignature(currentKey, kStaffLayout);

    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      return;
    }

    NextVoice();
    // The tonic as a reference, in two octaves.
    PlayTogether(currentKey + 47, currentKey + 35);
    pc::Delay(kAfterTonicMs);

    entryCount = 0;
    PlayMelody();

    DictationLoop loop;
    loop.replay = PlayMelody;
    loop.redrawStaves = RedrawAroundTheAnswer;
    if (!RunDictationAnswerLoop(loop)) {
      StopDictationPlayback();
      return;
    }

    const int result = GradeMelodicDictation();
    ShowDictationMessage(result);
    StopDictationPlayback();
    if (result == DICTATION_RIGHT) {
      PlayCorrectSignal();
      CountCorrect();
    } else {
      PlayWrongSignal();
      UseNoteColour();
    }

    DrawDictationAnswer();
    BuildDictationStreams();
    StartDictationPlayback();
    WaitForClickOrKey();
    if (commandCode == CMD_ABORT) {
      // The try stays counted; no status line. The melody does not play on after aBort.
      StopDictationPlayback();
      return;
    }

    StopDictationPlayback();
    DrawStatusLine(MELODIC_DICTATION, problem);
  }
}

}  // namespace hv
