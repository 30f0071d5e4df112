// Harmonic Intervals: A4 is written as a whole note and A4 and D5 sound together; the student
// writes the upper note, and any note sounding D5 is right. Arpegg plays the two notes one
// after the other.
#include "activities/staff_entry/harmonic_intervals.h"

#include <cstdlib>
#include <string>

#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "activities/frame/launch.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "activities/practice/staff_problems.h"
#include "activities/staff_entry/melodic_intervals.h"
#include "midi/mpu_driver.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

constexpr unsigned kRightAnswerPauseMs = 2000;
// An answer this many semitones or fewer from the question note stands beside it.
constexpr int kCloseSemitones = 2;

struct HarmonicProblem {
  int intervalIndex = HARMONIC_INTERVAL_INDEX;
  int firstNote = HARMONIC_FIRST_NOTE;
  int secondNote = 0;
  // A generated problem: the upper note as the interval spells it (index 0: fixed problem,
  // written in currentKey).
  IntervalDraw spelledUpper;
  int answerAccidentalX = HARMONIC_ACCIDENTAL_X;
};

// The written upper note: as the generated interval spells it, or the fixed problem's in
// currentKey.
void UpperNoteSpelling(const HarmonicProblem& problem, int16_t& position, int16_t& accidental) {
  if (problem.spelledUpper.index != 0) {
    position = problem.spelledUpper.upperPosition;
    accidental = problem.spelledUpper.upperAccidental;
    return;
  }
  MidiNoteToStaff(problem.secondNote, currentKey, position, accidental);
}

void PlayQuestion(const HarmonicProblem& problem) {
  PlayTogether(problem.firstNote, problem.secondNote);
}

void PlayBroken(const HarmonicProblem& problem) {
  PlayTwoNotes(problem.firstNote, problem.secondNote);
}

// Writes an answer note n (already mapped to position and accidental) in its columns.
void PlaceAnswer(const HarmonicProblem& problem, int note, int position, int accidental) {
  PlaceStaffNote(position, accidental, WHOLE_NOTE, HarmonicAnswerNoteX(problem.firstNote, note),
                 problem.answerAccidentalX);
}

}  // namespace

int HarmonicAnswerNoteX(int firstNote, int answerNote) {
  return std::abs(answerNote - firstNote) <= kCloseSemitones ? HARMONIC_CLOSE_NOTE_X
                                                             : HARMONIC_NOTE_X;
}

void RunHarmonicIntervals() {
  entryCount = 0;
  DrawEmptyStaves(1);
  IntervalDraw previous;  // the generated problem before this one
  Launch launch;
  launch.activity = HARMONIC_INTERVALS;
  launch.afterBegin = EnableMidiInput;
  launch.problem = [&](int /*problemNumber*/) {
    CountTry();
    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      DisableMidiInput();
      return false;
    }

    int questionEntryCount = entryCount + 1;
    timesHeard = 1;
    HarmonicProblem problem;
    currentKey = HARMONIC_KEY;
    if (PracticeMode()) {
      previous = DrawPracticeProblem(
          [&] { return DrawIntervalProblem(true, PracticeLevel(), previous); },
          [](const IntervalDraw& d) {
            return ProblemName{IntervalDrawSkill(d, false), IntervalDrawItem(d)};
          });
      problem.intervalIndex = previous.index;
      problem.firstNote = previous.lowerNote;
      problem.spelledUpper = previous;
      currentKey = KeyOfNote(problem.firstNote);
    }
    problem.secondNote = problem.firstNote + Interval(problem.intervalIndex).semitones;

    int16_t position = -1;
    int16_t accidental = 0;
    MidiNoteToStaff(problem.firstNote, currentKey, position, accidental);
    NextVoice();
    if (accidental != 0) {
      PlaceIcon(position, HARMONIC_ACCIDENTAL_X, AccidentalIcon(accidental));
      ++questionEntryCount;
      problem.answerAccidentalX = HARMONIC_SHIFTED_ACCIDENTAL_X;
    } else {
      problem.answerAccidentalX = HARMONIC_ACCIDENTAL_X;
    }
    PlaceIcon(position, HARMONIC_NOTE_X, WHOLE_NOTE);
    SetProblemItem(
        IntervalItem(problem.intervalIndex, position, accidental),
        problem.spelledUpper.index != 0
            ? IntervalDrawSkill(problem.spelledUpper, false)
            : KeyIntervalSkill(problem.intervalIndex, problem.firstNote, currentKey, false));
    PlayQuestion(problem);

    StaffEntryLoop loop;
    loop.questionEntryCount = questionEntryCount;
    loop.flashOnRestore = true;  // the input poll flashes Oops, and putting the note back again
    loop.answerIcon = WHOLE_NOTE;
    loop.placeMidiAnswer = [&problem](int note, int notePosition, int noteAccidental) {
      // The right pitch of a generated interval is written as the interval spells it.
      auto position16 = static_cast<int16_t>(notePosition);
      auto accidental16 = static_cast<int16_t>(noteAccidental);
      if (problem.spelledUpper.index != 0 && note == problem.secondNote) {
        UpperNoteSpelling(problem, position16, accidental16);
      }
      PlaceAnswer(problem, note, position16, accidental16);
    };
    loop.replay = [&problem] { PlayQuestion(problem); };
    loop.arpeggio = [&problem] { PlayBroken(problem); };
    loop.countEveryPress = true;
    if (!RunStaffEntryLoop(loop)) return false;  // aBort: the try withdrawn, MIDI input off

    const std::string name = IntervalNameText(problem.intervalIndex);
    ShowAnswerName(name);

    StaffJudgement judgement;
    judgement.right = EnteredPitch(static_cast<int16_t>(problem.firstNote)) == problem.secondNote;
    judgement.expectedNote = problem.secondNote;
    judgement.questionEntryCount = questionEntryCount;
    judgement.rightPauseMs = kRightAnswerPauseMs;
    judgement.showRightAnswer = [&problem] {
      int16_t answerPosition = -1;
      int16_t answerAccidental = 0;
      UpperNoteSpelling(problem, answerPosition, answerAccidental);
      if (answerPosition != -1) {
        PlaceAnswer(problem, problem.secondNote, answerPosition, answerAccidental);
      }
    };
    judgement.replay = [&problem] { PlayQuestion(problem); };
    judgement.midiInput = true;
    if (!JudgeStaffAnswer(judgement)) return false;  // aBort in the wait: the try stays counted

    EraseAnswerName(name);
    RemoveAllIcons();
    return true;
  };
  launch.beforeFinish = DisableMidiInput;
  RunLaunch(launch);
}

}  // namespace hv
