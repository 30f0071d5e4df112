// One judged problem as the answer history keeps it.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace hv::pc
