// Rhythms: one rhythm of eight beats is written on the lower staff; four rhythms are played on
// the snare drum over a bass-drum beat while their boxes appear, and the student picks the
// written one.
#include <array>
#include <string>

#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "activities/frame/launch.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "activities/presented_examples/box_presentation.h"
#include "activities/presented_examples/rhythm_bank.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "screen/status_line.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

// The pause after each rhythm of the first presentation, and of a presentation on Replay.
constexpr unsigned kFirstPauseMs = 1400;
constexpr unsigned kReplayPauseMs = 1200;

// The skill of a problem with rhythm r written: its hardest beat figure.
std::string RightRhythmSkill(int r) {
  std::array<uint8_t, RHYTHM_BEATS> codes{};
  for (size_t beat = 0; beat < RHYTHM_BEATS; ++beat) {
    codes[beat] = Rhythms[static_cast<size_t>(r)][beat].code;
  }
  return RhythmSkill(codes.data(), RHYTHM_BEATS, false);
}

struct RhythmsProblem {
  int rightRhythm = 2;  // fixed in this edition
  int presented = 0;    // boxes drawn so far
};

RhythmsProblem rhythms;

void PlayRhythmOf(int r) {
  PlayRhythm(Rhythms[static_cast<size_t>(r)].data(), RHYTHM_BEATS);
}

void RedrawRhythm() {
  DrawRhythm(rhythms.rightRhythm);
}

void DrawFourBoxes() {
  for (int n = 1; n <= ANSWER_BOX_COUNT; ++n) DrawAnswerBox(n);
}

BoxPresentation RhythmPresentation(bool first) {
  BoxPresentation presentation;
  presentation.play = PlayRhythmOf;
  presentation.redrawQuestion = RedrawRhythm;
  presentation.pauseMs = first ? kFirstPauseMs : kReplayPauseMs;
  presentation.pauseAfterLast = !first;
  presentation.pollBeforeBox = first;
  presentation.helpAgain = first;
  return presentation;
}

// The presentation again on Replay, after the boxes were cleared.
LoopSignal PresentAgain(int& chosenBox) {
  ClearAnswerColumn();
  BoxPresentation presentation = RhythmPresentation(false);
  const LoopSignal signal = PresentBoxes(presentation, chosenBox);
  rhythms.presented = presentation.presented;
  return signal;
}

}  // namespace

void RunRhythms() {
  RhythmQuestion previous;
  Launch launch;
  launch.activity = RHYTHMS;
  launch.problem = [&](int problem) {
    BeginProblemOnEmptyStaves(3);
    int rightRhythm = 2;  // outside practice mode: the bank, box 2 written
    if (PracticeMode()) {
      // The item is named from the problem as the activity sets it up.
      const RhythmQuestion question = DrawPracticeProblem(
          [&] {
            return GenerateRhythmQuestion(PracticeLevel(), problem > 1 ? &previous : nullptr);
          },
          [](const RhythmQuestion& q) {
            SetRhythmQuestion(q);
            return ProblemName{RightRhythmSkill(q.rightRhythm), RhythmItem(q.rightRhythm)};
          });
      previous = question;
      SetRhythmQuestion(question);
      rightRhythm = question.rightRhythm;
    } else {
      CopyRhythmBank();
    }
    SetProblemItem(RhythmItem(rightRhythm), RightRhythmSkill(rightRhythm));

    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      return false;
    }

    rhythms.rightRhythm = rightRhythm;
    rhythms.presented = 0;
    DrawRhythm(rhythms.rightRhythm);
    NextVoice();
    ProgramChange(kSnareInstrument);
    ProgramChange(kOpenHiHatInstrument);

    int chosenBox = 0;
    BoxPresentation presentation = RhythmPresentation(true);
    const LoopSignal signal = PresentBoxes(presentation, chosenBox);
    rhythms.presented = presentation.presented;
    if (signal == LoopSignal::Aborted) {
      WithdrawTry();
      return false;
    }
    if (signal == LoopSignal::Continue) {
      AnswerBoxLoop loop;
      loop.redrawQuestion = RedrawRhythm;
      loop.drawBoxes = DrawFourBoxes;
      loop.representation = PresentAgain;
      if (!RunAnswerBoxLoop(loop, chosenBox)) return false;
    }

    DrawRightBoxIfMissing(rhythms.rightRhythm, rhythms.presented);
    if (!JudgeAnswerBox(chosenBox, rhythms.rightRhythm,
                        [] { PlayRhythmOf(rhythms.rightRhythm); })) {
      return false;
    }
    return true;
  };
  RunLaunch(launch);
}

}  // namespace hv
