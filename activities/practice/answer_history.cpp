// The running problem's record for the answer history.
#include "activities/practice/answer_history.h"

#include <algorithm>
#include <cstdint>

#include "activities/frame/feedback.h"
#include "activities/frame/frame.h"
#include "activities/practice/assignment.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "midi/voices.h"
#include "platform/pc.h"
#include "state/state.h"

namespace hv {

namespace {

// Problems begun and not withdrawn since the launch started. It is 0 before the first one, which
// LaunchProblemNumber still reports as 1.
int launchProblem = 0;
// Program time at which the question ended. While it is -1 no end has been kept, and
// RecordJudgement writes an answer time of 0.
int64_t questionEndMs = -1;

std::string IntArray(const std::vector<int>& values) {
  std::string out = "[";
  for (size_t k = 0; k < values.size(); ++k) {
    if (k > 0) out += ',';
    out += std::to_string(values[k]);
  }
  return out + "]";
}

}  // namespace

void BeginLaunchHistory() {
  launchProblem = 0;
  SetProblemItem("", "");
  StopNoteCapture();
  BeginSkillPractice(currentActivity);
}

void BeginProblemHistory() {
  ++launchProblem;
  questionEndMs = -1;
  StartNoteCapture();
}

void WithdrawProblemHistory() {
  // The check keeps a withdrawal with no problem begun from taking the count below 0.
  if (launchProblem > 0) --launchProblem;
  StopNoteCapture();
}

void EndOfQuestion() {
  // Only the first call after BeginProblemHistory gets past this check. The call RecordJudgement
  // makes later therefore leaves the kept time alone, and the answer time runs from the start of
  // the answer loop and not from the judging.
  if (!NoteCaptureOn()) return;
  StopNoteCapture();
  questionEndMs = pc::ProgramTimeMs();
}

int LaunchProblemNumber() {
  return std::max(launchProblem, 1);
}

std::string BoxAnswerJson(int box) {
  return "{\"box\":" + std::to_string(box) + "}";
}

std::string NotesAnswerJson(const std::vector<int>& notes) {
  return "{\"notes\":" + IntArray(notes) + "}";
}

std::string NoteValuesJson(const std::vector<std::pair<int, char>>& notes) {
  std::string out = "{\"notes\":[";
  for (size_t k = 0; k < notes.size(); ++k) {
    if (k > 0) out += ',';
    out += '[';
    // A negative pitch becomes null just as 0 does, so {-1, 'q'} is written [null,"q"].
    out += notes[k].first > 0 ? std::to_string(notes[k].first) : std::string("null");
    out += ",\"";
    out += notes[k].second;
    out += "\"]";
  }
  return out + "]}";
}

std::string SoundingsJson(const std::vector<std::vector<int>>& soundings) {
  std::string out = "[";
  for (size_t k = 0; k < soundings.size(); ++k) {
    if (k > 0) out += ',';
    out += IntArray(soundings[k]);
  }
  return out + "]";
}

void RecordJudgement(const std::string& expected, const std::string& given, bool correct,
                     const std::vector<std::vector<int>>& extraSoundings) {
  // Outside an activity nothing at all happens: no record, no note for the test and no words on
  // the screen.
  if (currentActivity < 1 || currentActivity > ACTIVITY_COUNT) return;
  EndOfQuestion();  // a box chosen while the boxes were still being presented
  const int64_t now = pc::ProgramTimeMs();
  std::vector<std::vector<int>> soundings = CapturedNotes();
  soundings.insert(soundings.end(), extraSoundings.begin(), extraSoundings.end());

  pc::AnswerRecord record;
  record.student = studentName;
  // differs: history-student-is-file
  record.studentFile = historyStudentFile;
  record.activity = currentActivity;
  record.test = TestRunning();
  // A test taken in practice mode is not recorded as practice, so NoteJudgedProblem is passed over
  // for it below. Its level is still kept.
  record.practice = PracticeMode() && !record.test;
  record.level = PracticeMode() ? PracticeLevel() : 0;
  // Outside an assignment these fields keep the defaults of AnswerRecord.
  if (RunningPart() != nullptr) {
    record.assignment = pc::Assignment()->title;
    record.part = RunningPartNumber();
    record.attempt = RunningAttempt();
    record.partProblems = RunningPart()->problems;
    record.passMark = RunningPart()->passMark;
  }
  record.problem = LaunchProblemNumber();
  record.item = ProblemItem();
  record.skill = ProblemSkill().empty() ? std::string(UNKNOWN_SKILL) : ProblemSkill();
  record.question = SoundingsJson(soundings);
  record.expected = expected;
  record.given = given;
  record.correct = correct;
  // The first hearing is not a replay: timesHeard 3 gives 2 replays, and 0 gives 0 instead of -1.
  record.replays = std::max(timesHeard - 1, 0);
  record.answerMs = questionEndMs >= 0 ? std::max<int64_t>(now - questionEndMs, 0) : 0;
  // differs: answer-history
  pc::RecordAnswer(record);
  if (record.practice) NoteJudgedProblem(record.skill, record.item, correct);
  NoteTestAnswer(record.problem, record.item, correct);
  // A test says nothing about an answer until its end.
  if (!record.test) ShowJudgementWords(correct, record.item);
}

}  // namespace hv
