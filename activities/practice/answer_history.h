// Every judged problem, fixed or practice, goes into the machine's answer history: what was
// asked (ProblemItem, activities/practice/practice.h), the notes heard, the right answer and the
// student's, the judgement, the replays and the time taken. The frame keeps the running
// problem's part of it: the problem starts at CountTry (the question's notes are captured from
// then on), the question ends where the answer loop begins, the record is made where the
// answer is judged.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hv {

// At an activity's entry: the launch's problem count back to 0.
void BeginLaunchHistory();
// A problem starts (its try counted): problem number + 1, the note capture on.
void BeginProblemHistory();
// The try was withdrawn (aBort before answering): problem number - 1, the capture off.
void WithdrawProblemHistory();
// The question has been heard and the answer loop begins: the capture off, the time kept.
void EndOfQuestion();
// The number of the running problem within the launch, 1..10.
int LaunchProblemNumber();

// The answer forms the history keeps (JSON).
std::string BoxAnswerJson(int box);                          // {"box":2}
std::string NotesAnswerJson(const std::vector<int>& notes);  // {"notes":[74]}
// {"notes":[[60,"q"],[62,"e"]]}: a note value w h q e s; pitch 0 is written as null.
std::string NoteValuesJson(const std::vector<std::pair<int, char>>& notes);
// The notes heard, one array per sounding: [[64,67,71]].
std::string SoundingsJson(const std::vector<std::vector<int>>& soundings);

// Records the running problem as judged. `extraSoundings` are heard after the captured ones
// (a melody the interface plays itself).
void RecordJudgement(const std::string& expected, const std::string& given, bool correct,
                     const std::vector<std::vector<int>>& extraSoundings = {});

}  // namespace hv
