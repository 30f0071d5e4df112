// Melodic Intervals: F4 is written as a half note and F4 then E flat 5 are played; the student
// writes the upper note, and any note sounding E flat 5 is right. Also the name text shown after
// the judgement.
#include "activities/staff_entry/melodic_intervals.h"

#include <cctype>

#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "activities/frame/launch.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "activities/practice/spelling.h"
#include "activities/practice/staff_problems.h"
#include "midi/mpu_driver.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

// Where the name of the answer stands (virtual, truncated to device pixels).
constexpr double kNameX = 120;
constexpr double kNameY = 160;

constexpr int kQuestionAccidentalX = 310;
constexpr int kQuestionNoteX = 325;
constexpr unsigned kRightAnswerPauseMs = 2000;

// Showing and erasing a name both come through here, so the font, justification and origin are set
// afresh on each call and the second drawing covers the first exactly. The mouse pointer is hidden
// while the text is drawn.
void WriteName(std::string_view text, int colour) {
  pc::Graphics& g = pc::Gfx();
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  g.SetColor(colour);
  MouseHide();
  g.OutTextXY(ToDevX(kNameX), ToDevY(kNameY), text);
  MouseShow();
}

struct IntervalProblem {
  // The defaults describe the fixed problem; a generated one overwrites them. secondNote is a
  // placeholder until RunMelodicIntervals adds the interval's semitones, so nothing may play or
  // judge the problem before that.
  int intervalIndex = MELODIC_INTERVAL_INDEX;
  int firstNote = MELODIC_FIRST_NOTE;
  int secondNote = 0;
  // A generated problem: the upper note as the interval spells it (index 0: fixed problem,
  // written in currentKey).
  IntervalDraw spelledUpper;
};

// The written upper note: as the generated interval spells it, or the fixed problem's in
// currentKey.
void UpperNoteSpelling(const IntervalProblem& problem, int16_t& position, int16_t& accidental) {
  // The fixed problem has no stored spelling and is mapped anew on each call, so currentKey must
  // keep its value from the question through to the judgement.
  if (problem.spelledUpper.index != 0) {
    position = problem.spelledUpper.upperPosition;
    accidental = problem.spelledUpper.upperAccidental;
    return;
  }
  MidiNoteToStaff(problem.secondNote, currentKey, position, accidental);
}

void PlayQuestion(const IntervalProblem& problem) {
  PlayTwoNotes(problem.firstNote, problem.secondNote);
}

}  // namespace

// The index must be 1 to 19, since Interval subtracts 1 and checks no range. The cast to unsigned
// char matters because std::tolower is undefined for negative char values.
std::string IntervalItem(int index, int lowerPosition, int lowerAccidental) {
  std::string name(Interval(index).name);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + " up from " + WrittenNoteName(lowerPosition, lowerAccidental);
}

std::string IntervalDrawItem(const IntervalDraw& draw) {
  return IntervalItem(draw.index, draw.lowerPosition, draw.lowerAccidental);
}

// Semitones alone cannot tell an augmented fourth from a diminished fifth, as both are 6, so the
// distance on the staff is passed too. Staff positions get smaller as notes rise, which is why the
// upper position is subtracted from the lower one.
std::string IntervalNotesSkill(int index, int lowerNote, int lowerPosition, int upperNote,
                               int upperPosition, bool melodic) {
  std::string skill = IntervalSkill(upperNote - lowerNote, lowerPosition - upperPosition, melodic);
  if (!skill.empty()) return skill;
  skill = Interval(index).name;
  for (char& c : skill) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Only the fallback name gets its " up" here; a name from IntervalSkill is returned as it came.
  return melodic ? skill + " up" : skill;
}

std::string IntervalDrawSkill(const IntervalDraw& draw, bool melodic) {
  return IntervalNotesSkill(draw.index, draw.lowerNote, draw.lowerPosition, draw.upperNote,
                            draw.upperPosition, melodic);
}

// Works out the written positions that IntervalNotesSkill needs from the key alone. Both mappings
// write to the same accidental variable because its value is not used. For index 4 from note 65,
// the upper note is 65 + 10 = 75.
std::string KeyIntervalSkill(int index, int lowerNote, int key, bool melodic) {
  const int upperNote = lowerNote + Interval(index).semitones;
  int16_t lower = -1, upper = -1, accidental = 0;
  MidiNoteToStaff(lowerNote, key, lower, accidental);
  MidiNoteToStaff(upperNote, key, upper, accidental);
  return IntervalNotesSkill(index, lowerNote, lower, upperNote, upper, melodic);
}

std::string IntervalNameText(int index) {
  return "Interval: " + std::string(Interval(index).name);
}

void ShowAnswerName(std::string_view text) {
  if (TwoColourDriver()) pc::Gfx().SetBkColor(0);
  WriteName(text, DrawColor[8]);
}

// The text must be the string that was shown: erasing redraws the same letters in colour 0 and
// clears no rectangle, so a different string would leave pieces behind.
void EraseAnswerName(std::string_view text) {
  WriteName(text, 0);
  if (TwoColourDriver()) pc::Gfx().SetBkColor(DrawColor[9]);
}

void RunMelodicIntervals() {
  entryCount = 0;
  DrawEmptyStaves(1);
  // Declared outside the problem function so that it lasts from one problem to the next; the
  // function holds it by reference, and RunLaunch is called while it is still in scope.
  IntervalDraw previous;  // the generated problem before this one
  Launch launch;
  launch.activity = MELODIC_INTERVALS;
  launch.afterBegin = EnableMidiInput;
  launch.problem = [&](int /*problemNumber*/) {
    timesHeard = 1;
    // Taken before anything is drawn: one entry for the question note, and one more below if it
    // has an accidental. Starting from entryCount 0, a plain F4 gives 1 and an F sharp gives 2.
    int questionEntryCount = entryCount + 1;
    CountTry();
    // The try is already counted at this point, so leaving here has to withdraw it as well as turn
    // MIDI input off.
    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      DisableMidiInput();
      return false;
    }

    IntervalProblem problem;
    // Set again for each problem, because a practice problem replaces it with the key of its own
    // lower note.
    currentKey = MELODIC_KEY;
    if (PracticeMode()) {
      // The drawing function reads previous while it still holds the last problem; the new one is
      // assigned only once the draw is finished.
      previous =
          DrawPracticeProblem([&] { return DrawIntervalProblem(false, PracticeLevel(), previous); },
                              [](const IntervalDraw& d) {
                                return ProblemName{IntervalDrawSkill(d, true), IntervalDrawItem(d)};
                              });
      problem.intervalIndex = previous.index;
      problem.firstNote = previous.lowerNote;
      problem.spelledUpper = previous;
      currentKey = KeyOfNote(problem.firstNote);
    }
    // Comes after the practice branch so that it uses the final index and lower note. The fixed
    // problem gives 65 + 10 = 75, E flat 5.
    problem.secondNote = problem.firstNote + Interval(problem.intervalIndex).semitones;

    int16_t position = -1;
    int16_t accidental = 0;
    MidiNoteToStaff(problem.firstNote, currentKey, position, accidental);
    NextVoice();
    PlaceStaffNote(position, accidental, HALF_NOTE, kQuestionNoteX, kQuestionAccidentalX);
    if (accidental != 0) ++questionEntryCount;
    SetProblemItem(
        IntervalItem(problem.intervalIndex, position, accidental),
        problem.spelledUpper.index != 0
            ? IntervalDrawSkill(problem.spelledUpper, true)
            : KeyIntervalSkill(problem.intervalIndex, problem.firstNote, currentKey, true));
    PlayQuestion(problem);

    StaffEntryLoop loop;
    loop.questionEntryCount = questionEntryCount;
    loop.answerIcon = HALF_NOTE;
    if (problem.spelledUpper.index != 0) {
      // The right pitch from the MIDI keyboard is written as the interval spells it.
      loop.placeMidiAnswer = [&problem](int note, int notePosition, int noteAccidental) {
        auto position16 = static_cast<int16_t>(notePosition);
        auto accidental16 = static_cast<int16_t>(noteAccidental);
        // Only the right pitch is respelled; a wrong note keeps the position and accidental it
        // arrived with. For a diminished fifth up from C, the right key is written as G flat even
        // if the key's mapping gave F sharp.
        if (note == problem.secondNote) UpperNoteSpelling(problem, position16, accidental16);
        PlaceStaffNote(position16, accidental16, HALF_NOTE, ANSWER_NOTE_X, ANSWER_ACCIDENTAL_X);
      };
    }
    // The callbacks hold problem by reference, which is sound because it outlives both the answer
    // loop and the judgement within this call.
    loop.replay = [&problem] { PlayQuestion(problem); };
    loop.countEveryPress = true;
    if (!RunStaffEntryLoop(loop)) return false;  // aBort: the try withdrawn, MIDI input off

    const std::string name = IntervalNameText(problem.intervalIndex);
    // Shown before the judgement, so the name appears after right and wrong answers alike and
    // stays up during the pause or wait.
    ShowAnswerName(name);

    StaffJudgement judgement;
    // Pitches are compared, not spellings: in the fixed problem D sharp 5 is as right as E flat 5,
    // since both are note 75.
    judgement.right = EnteredPitch(static_cast<int16_t>(problem.firstNote)) == problem.secondNote;
    judgement.expectedNote = problem.secondNote;
    judgement.questionEntryCount = questionEntryCount;
    judgement.rightPauseMs = kRightAnswerPauseMs;
    judgement.showRightAnswer = [&problem] {
      int16_t answerPosition = -1;
      int16_t answerAccidental = 0;
      UpperNoteSpelling(problem, answerPosition, answerAccidental);
      // The position starts at -1, so if the mapping leaves it unset, no note is drawn.
      if (answerPosition != -1) {
        PlaceStaffNote(answerPosition, answerAccidental, HALF_NOTE, ANSWER_NOTE_X,
                       ANSWER_ACCIDENTAL_X);
      }
    };
    judgement.replay = [&problem] { PlayQuestion(problem); };
    judgement.midiInput = true;
    // aBort in the wait after a wrong answer: the name stays until the staff area is cleared
    // on return, and the try stays counted.
    if (!JudgeStaffAnswer(judgement)) return false;

    // Done before the next problem starts, since its name is written at the same place and would
    // otherwise land on top of this one.
    EraseAnswerName(name);
    RemoveAllIcons();
    return true;
  };
  launch.beforeFinish = DisableMidiInput;
  RunLaunch(launch);
}

}  // namespace hv
