// One judged problem as the answer history keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv::pc {

struct AnswerRecord {
  std::string at;       // UTC time of the judgement, 2026-12-26T09:15:02.123Z (set by the machine)
  std::string student;  // the student's name as the status line shows it
  // The student file's name as typed, within the data folder; "" when the answer was given
  // with no student file (it then belongs to no student's levels or reviews).
  std::string studentFile;
  int activity = 0;       // ActivityId 1..14
  bool practice = false;  // mode: practice, else fixed (or test)
  bool test = false;      // mode: test (a test part of an assignment)
  int level = 0;          // 1..4 in practice, 0 (no level) for fixed problems
  int problem = 1;        // 1..10 within the launch
  std::string item;       // what was asked, in a musician's words
  std::string skill;      // what the problem trains ("minor third up"), "unknown" if not known
  std::string question;   // JSON: the notes heard, one array per sounding
  std::string expected;   // JSON: the right answer
  std::string given;      // JSON: the student's answer
  bool correct = false;
  int replays = 0;
  int64_t answerMs = 0;  // from the end of the question to the answer
  // The answer's own id (a random UUID, set when it is first recorded): the same answer sent
  // twice (to a server, from a spool, merged from two files) is still one answer.
  std::string uid;
  // Answers of an assignment: its title, the part 1.. and the student's attempt 1.. at it, the
  // part's number of problems and, for a test, its pass mark in percent (empty and 0 outside an
  // assignment).
  std::string assignment;
  int part = 0;
  int attempt = 0;
  int partProblems = 0;
  int passMark = 0;
};

// What adaptive practice keeps of one student's answers in one activity, kept in the history
// file beside the answers so that a launch reads only the answers given since: a cache, made and
// read by the program (its fields are the program's), that the answers can always make again.
struct SkillStandingRecord {
  std::string skill;
  int box = 0;
  int64_t dueDay = 0;  // days since 1970-01-01
  int answers = 0;
  int rights = 0;
  int64_t lastDay = 0;
};
struct PracticeSummaryRecord {
  int rules = 0;        // the program's rules it was made under; another program's may differ
  int64_t through = 0;  // the history's mark of the last answer taken in (0: none)
  int64_t answers = 0;  // answers taken in
  int level = 0;        // the level the last finished practice launch earned (0: none)
  // The launch the last answers taken in belong to.
  int launchAnswers = 0;
  int launchProblem = 0;  // its last problem number
  bool launchPractice = false;
  int launchLevel = 0;
  int launchRights = 0;
  std::vector<SkillStandingRecord> skills;
};

// What adaptive practice makes of a student's answers in one activity, one answer at a time:
// started from a summary kept in the history (or none), given the answers after it, and asked
// for its summary (PracticeSummaryRecord) to keep for the next launch.
class AnswerFold {
 public:
  virtual ~AnswerFold() = default;
  // From `kept`, or from no answer when it is null. False: `kept` is refused (it is not one the
  // program makes, say from a file changed by hand), and the fold is started again from no
  // answer and given every answer.
  virtual bool Start(const PracticeSummaryRecord* kept) = 0;
  virtual void Take(const AnswerRecord& answer) = 0;
  virtual PracticeSummaryRecord Summary() const = 0;  // of the answers taken so far
};

}  // namespace hv::pc
