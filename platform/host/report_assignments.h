// The progress report's tables of assignments: for each part of each assignment a student has
// worked on, the attempts, the best score, whether a test was passed, and when.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/history/answer.h"

namespace hv::pc {

// How the page writes a text from the history and an activity's name.
struct ReportWords {
  std::function<std::string(const std::string&)> escape;
  std::function<std::string(int)> activityName;
};

// One student's table ("" when none of the answers belongs to an assignment).
std::string StudentAssignmentTable(const std::vector<const AnswerRecord*>& rows,
                                   const ReportWords& words);
// The class's table: every student's parts, one row each ("" when no answer belongs to an
// assignment).
std::string ClassAssignmentTable(
    const std::map<std::string, std::vector<const AnswerRecord*>>& students,
    const ReportWords& words);

}  // namespace hv::pc
