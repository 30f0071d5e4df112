// Rhythmic Dictation: a rhythm of five beats is played on the snare drum over a bass drum on
// every beat; the student writes its note values on either staff. The values of beats 1 to 4
// are judged, then the rhythm is written on the other staff and played again, right or wrong.
#include "activities/activities.h"
#include "activities/dictation_display.h"
#include "activities/dictation_grading.h"
#include "activities/dictation_loop.h"
#include "activities/dictation_melody.h"
#include "activities/frame.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

constexpr int kStaffLayout = 3;  // two bass staves
// The drum sounds: the snare (instrument 13) and the open hi-hat (16) get their programs.
constexpr int kSnareInstrument = 13;
constexpr int kOpenHiHatInstrument = 16;
constexpr unsigned kWrongAnswerPauseMs = 1500;

void PlayDictationRhythm() {
  PlayRhythm(dictationMelody.beatRhythm.data(), DICTATION_BEATS);
}

}  // namespace

void RunRhythmicDictation() {
  BeginActivity();
  for (int problem = 1; problem <= PROBLEMS_PER_LAUNCH; ++problem) {
    BeginProblemOnEmptyStaves(kStaffLayout);
    SetRhythmicDictationRhythm();
    NextVoice();
    ProgramChange(kSnareInstrument);
    ProgramChange(kOpenHiHatInstrument);

    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      return;
    }
    PlayDictationRhythm();

    DictationLoop loop;
    loop.replay = PlayDictationRhythm;
    if (!RunDictationAnswerLoop(loop)) return;

    if (GradeRhythmicDictation()) {
      PlayCorrectSignal();
      CountCorrect();
    } else {
      // No mark is drawn after a wrong answer: the answer itself follows.
      PlayWrongSignal();
      UseNoteColour();
      pc::Delay(kWrongAnswerPauseMs);
    }

    DrawRhythmAnswer();
    PlayDictationRhythm();
    WaitForClickOrKey();
    if (commandCode == CMD_ABORT) return;  // the try stays counted; no status line
    DrawStatusLine(RHYTHMIC_DICTATION, problem);
  }
}

}  // namespace hv
