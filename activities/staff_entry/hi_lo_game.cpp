// Hi-Lo Game: middle C is written as a half note and C then G are played; any note the student
// writes above middle C is right.
#include "activities/staff_entry/hi_lo_game.h"

#include <algorithm>
#include <string>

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
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

// Columns in PlaceIcon's units: the question, and an answer (also the shown right answer).
constexpr int kQuestionAccidentalX = 310;
constexpr int kQuestionNoteX = 325;

struct HiLoProblem {
  int firstNote = HI_LO_FIRST_NOTE;
  int secondNote = HI_LO_SECOND_NOTE;
  // The key the notes are written in: that of the lower note. currentKey is left alone.
  int writingKey = 1;
};

// A generated problem, written in its lower note's key.
HiLoProblem ProblemOf(const HiLoDraw& draw) {
  HiLoProblem problem;
  problem.firstNote = draw.firstNote;
  problem.secondNote = draw.secondNote;
  problem.writingKey = KeyOfNote(std::min(draw.firstNote, draw.secondNote));
  return problem;
}

void PlayQuestion(const HiLoProblem& problem) {
  PlayTwoNotes(problem.firstNote, problem.secondNote);
}

// Writes `note` as a half note with its accidental in the given columns.
void WriteNote(int note, int key, int noteX, int accidentalX) {
  int16_t position = -1;
  int16_t accidental = 0;
  MidiNoteToStaff(note, key, position, accidental);
  if (position != -1) PlaceStaffNote(position, accidental, HALF_NOTE, noteX, accidentalX);
}

// "C4 then G4": both notes as the problem writes them.
std::string HiLoItem(const HiLoProblem& problem) {
  std::string item;
  for (const int note : {problem.firstNote, problem.secondNote}) {
    int16_t position = -1;
    int16_t accidental = 0;
    MidiNoteToStaff(note, problem.writingKey, position, accidental);
    item += item.empty() ? "" : " then ";
    item += WrittenNoteName(position, accidental);
  }
  return item;
}

}  // namespace

bool HiLoAnswerRight(int firstNote, int secondNote, int answer) {
  if (firstNote < secondNote) return answer > firstNote;
  if (firstNote > secondNote) return answer < firstNote;
  return false;
}

void RunHiLoGame() {
  entryCount = 0;
  DrawEmptyStaves(1);
  HiLoDraw previous;  // the generated problem before this one
  Launch launch;
  launch.activity = HI_LO_GAME;
  launch.afterBegin = EnableMidiInput;
  launch.problem = [&](int /*problemNumber*/) {
    CountTry();
    int questionEntryCount = entryCount + 1;
    timesHeard = 1;

    HiLoProblem problem;
    if (PracticeMode()) {
      previous = DrawPracticeProblem(
          [&] { return DrawHiLoProblem(PracticeLevel(), previous); },
          [](const HiLoDraw& d) {
            return ProblemName{HiLoSkill(d.firstNote, d.secondNote), HiLoItem(ProblemOf(d))};
          });
      problem.firstNote = previous.firstNote;
      problem.secondNote = previous.secondNote;
    }
    problem.writingKey = KeyOfNote(std::min(problem.firstNote, problem.secondNote));

    // The question: the first note, written in the lower note's key. (No input pass comes
    // before it: the answer loop is the first place an aBort is seen.)
    int16_t position = -1;
    int16_t accidental = 0;
    MidiNoteToStaff(problem.firstNote, problem.writingKey, position, accidental);
    NextVoice();
    PlaceStaffNote(position, accidental, HALF_NOTE, kQuestionNoteX, kQuestionAccidentalX);
    if (accidental != 0) ++questionEntryCount;
    SetProblemItem(HiLoItem(problem), HiLoSkill(problem.firstNote, problem.secondNote));
    PlayQuestion(problem);

    StaffEntryLoop loop;
    loop.questionEntryCount = questionEntryCount;
    loop.mappingKey = problem.writingKey;
    loop.answerIcon = HALF_NOTE;
    loop.replay = [&problem] { PlayQuestion(problem); };
    loop.countEveryPress = true;
    if (!RunStaffEntryLoop(loop)) return false;  // aBort: the try withdrawn, MIDI input off

    StaffJudgement judgement;
    judgement.right = HiLoAnswerRight(problem.firstNote, problem.secondNote,
                                      EnteredPitch(static_cast<int16_t>(problem.firstNote)));
    judgement.expectedNote = problem.secondNote;
    judgement.questionEntryCount = questionEntryCount;
    // The right answer shows where the second note really was.
    judgement.showRightAnswer = [&problem] {
      WriteNote(problem.secondNote, problem.writingKey, ANSWER_NOTE_X, ANSWER_ACCIDENTAL_X);
    };
    judgement.replay = [&problem] { PlayQuestion(problem); };
    judgement.midiInput = true;
    if (!JudgeStaffAnswer(judgement)) return false;  // aBort in the wait: the try stays counted

    RemoveAllIcons();
    return true;
  };
  launch.beforeFinish = DisableMidiInput;
  RunLaunch(launch);
}

}  // namespace hv
