// An assignment as a teacher wrote it in its file, read by the host (assignment_file.h) and
// handed to the program as it stands: every field keeps the line it was written on, so a mistake
// the program finds (an activity or skill it does not know) still names the file's line.
#pragma once

#include <string>
#include <vector>

namespace hv::pc {

// The level a part names as "auto": the level follows the student's results.
constexpr int ASSIGNMENT_LEVEL_AUTO = 0;
constexpr int ASSIGNMENT_MAX_PROBLEMS = 100;

struct AssignmentPart {
  int line = 0;      // the line of its [[part]] header
  std::string name;  // what the status line calls it; empty: made from the activity
  int nameLine = 0;
  std::string activity;  // as the Activity menu shows it, as written
  int activityLine = 0;
  int level = ASSIGNMENT_LEVEL_AUTO;  // 1..4, or ASSIGNMENT_LEVEL_AUTO
  int levelLine = 0;
  std::vector<std::string> skills;  // empty: every skill of the level
  std::vector<int> skillLines;      // the line of each skill
  int problems = 10;                // 1..ASSIGNMENT_MAX_PROBLEMS
  int problemsLine = 0;
  bool test = false;  // mode "test", else "practice"
  int modeLine = 0;
  int passMark = 0;  // percent 1..100, a test only
  int passMarkLine = 0;
};

struct AssignmentRecord {
  std::string file;  // the file's name as given
  std::string title;
  int titleLine = 0;
  std::vector<AssignmentPart> parts;
};

}  // namespace hv::pc
