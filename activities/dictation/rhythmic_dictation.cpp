// Rhythmic Dictation: a rhythm of five beats is played on the snare drum over a bass drum on
// every beat; the student writes its note values on either staff. The values of beats 1 to 4
// are judged, then the rhythm is written on the other staff and played again, right or wrong.
#include <array>
#include <string>

#include "activities/activities.h"
#include "activities/dictation/dictation_display.h"
#include "activities/dictation/dictation_grading.h"
#include "activities/dictation/dictation_loop.h"
#include "activities/dictation/dictation_melody.h"
#include "activities/frame/frame.h"
#include "activities/frame/launch.h"
#include "activities/practice/assignment.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "activities/practice/staff_problems.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/status_line.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

constexpr int kStaffLayout = 3;  // two bass staves
constexpr unsigned kWrongAnswerPauseMs = 1500;

void PlayDictationRhythm() {
  PlayRhythm(dictationMelody.beatRhythm.data(), DICTATION_BEATS);
}

// "rhythm 2 5 4 2 1": the rhythm codes of the five beats.
std::string RhythmItem() {
  std::string item = "rhythm";
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) {
    item += " " + std::to_string(dictationMelody.BeatCode(beat));
  }
  return item;
}

// The same for a drawn rhythm, before it is set.
std::string RhythmItem(const DictationRhythm& rhythm) {
  std::string item = "rhythm";
  for (const uint8_t code : rhythm) item += " " + std::to_string(code);
  return item;
}

// The skill of the rhythm set: its hardest beat figure.
std::string RhythmSkill() {
  std::array<uint8_t, DICTATION_BEATS> codes{};
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) {
    codes[static_cast<size_t>(beat - 1)] = dictationMelody.BeatCode(beat);
  }
  return hv::RhythmSkill(codes.data(), DICTATION_BEATS, true);
}

}  // namespace

void RunRhythmicDictation() {
  DictationRhythm previous{};  // the generated rhythm before this one
  Launch launch;
  launch.activity = RHYTHMIC_DICTATION;
  launch.problem = [&](int /*problem*/) {
    BeginProblemOnEmptyStaves(kStaffLayout);
    if (PracticeMode()) {
      previous = DrawPracticeProblem([&] { return DrawDictationRhythm(PracticeLevel(), previous); },
                                     [](const DictationRhythm& r) {
                                       return ProblemName{
                                           RhythmSkill(r.data(), static_cast<int>(r.size()), true),
                                           RhythmItem(r)};
                                     });
      SetDictationRhythm(previous);
    } else {
      SetRhythmicDictationRhythm();
    }
    SetProblemItem(RhythmItem(), RhythmSkill());
    NextVoice();
    ProgramChange(kSnareInstrument);
    ProgramChange(kOpenHiHatInstrument);

    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      return false;
    }
    PlayDictationRhythm();

    DictationLoop loop;
    loop.replay = PlayDictationRhythm;
    if (!RunDictationAnswerLoop(loop)) return false;

    if (TestRunning()) {
      // A test tells nothing about an answer until its end.
      if (GradeRhythmicDictation()) CountCorrect();
      return true;
    }
    if (GradeRhythmicDictation()) {
      PlayCorrectSignal();
      CountCorrect();
    } else {
      // differs: rhythmic-dictation-no-mark
      // No mark is drawn after a wrong answer: the answer itself follows.
      PlayWrongSignal();
      UseNoteColour();
      pc::Delay(kWrongAnswerPauseMs);
    }

    DrawRhythmAnswer();
    PlayDictationRhythm();
    WaitForClickOrKey();
    if (commandCode == CMD_ABORT) return false;  // the try stays counted; no status line
    return true;
  };
  RunLaunch(launch);
}

}  // namespace hv
