// The progress report's tables of assignments: for each part of each assignment a student has
// worked on, the attempts, the best score, whether a test was passed, and when.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace hv::pc {

// How the page writes a text from the history and an activity's name.
struct ReportWords {
  std::function<std::string(std::string_view)> escape;
  std::function<std::string(int)> activityName;
};

// One student's answers of assignments, tallied answer by answer.
class AssignmentTally {
 public:
  // An answer of part `part` (1..) of the assignment `title`, at its `attempt`.
  void Add(std::string_view title, int part, int attempt, int activity, bool test, int problems,
           int passMark, bool correct, std::string_view at);
  bool Empty() const { return parts_.empty(); }

  struct Attempt {
    int rights = 0;
    std::string lastAt;
  };
  struct Part {
    int activity = 0;
    bool test = false;
    int problems = 0;
    int passMark = 0;
    std::map<int, Attempt> attempts;  // by attempt number
  };
  using Key = std::tuple<std::string, int>;  // title, part
  const std::map<Key, Part>& Parts() const { return parts_; }

 private:
  std::map<Key, Part> parts_;
};

// One student's table ("" when none of their answers belongs to an assignment).
std::string StudentAssignmentTable(const AssignmentTally& tally, const ReportWords& words);
// The class's table: every student's parts, one row each ("" when no answer belongs to an
// assignment); `students` by their names as the page shows them.
std::string ClassAssignmentTable(
    const std::vector<std::pair<std::string, const AssignmentTally*>>& students,
    const ReportWords& words);

}  // namespace hv::pc
