// The report's tables of assignments.
#include "platform/host/report_assignments.h"

#include <sstream>

namespace hv::pc {

namespace {

// Whole-number cross-multiplication avoids rounding: 2 of 3 at a pass mark of 67 gives 200 against
// 201, not a pass. Without the check on `problems`, a test of no problems would pass with 0
// against 0.
bool Passes(const AssignmentTally::Part& p, const AssignmentTally::Attempt& a) {
  return p.test && p.problems > 0 && a.rights * 100 >= p.passMark * p.problems;
}

std::string Score(int rights, int problems) {
  // The percentage is cut, not rounded: 2 of 3 shows as 66%. No problems shows as 0% rather than
  // dividing by zero.
  const int percent = problems > 0 ? rights * 100 / problems : 0;
  return std::to_string(rights) + " of " + std::to_string(problems) + " (" +
         std::to_string(percent) + "%)";
}

// Closes the heading row but does not open it, so that the class's table can put its Student
// column in front.
constexpr const char* kHeader =
    "<th>Assignment</th><th>Part</th><th>Activity</th><th>Mode</th><th>Attempts</th>"
    "<th>Best score</th><th>Passed</th><th>Date</th></tr>";

// The cells of one part's row: the best attempt's score; the day a test was first passed, else
// of the last attempt.
std::string PartCells(const AssignmentTally::Key& key, const AssignmentTally::Part& p,
                      const ReportWords& words) {
  const AssignmentTally::Attempt* best = nullptr;
  const AssignmentTally::Attempt* firstPass = nullptr;
  for (const auto& [number, a] : p.attempts) {
    // The map runs by attempt number and the comparison is strict, so the earliest of equally good
    // attempts is kept.
    if (best == nullptr || a.rights > best->rights) best = &a;
    if (firstPass == nullptr && Passes(p, a)) firstPass = &a;
  }
  // `attempts` is never empty here, because Add makes a part and its first attempt together;
  // `best` and rbegin() rely on that.
  const std::string day =
      (firstPass != nullptr ? firstPass : &p.attempts.rbegin()->second)->lastAt.substr(0, 10);
  std::ostringstream s;
  s << "<td>" << words.escape(std::get<0>(key)) << "</td><td class='n'>" << std::get<1>(key)
    << "</td><td>" << words.escape(words.activityName(p.activity)) << "</td><td>"
    << (p.test ? "test, pass mark " + std::to_string(p.passMark) + "%" : std::string("practice"))
    << "</td><td class='n'>" << p.attempts.size() << "</td><td class='n'>"
    << Score(best->rights, p.problems) << "</td><td>"
    << (p.test ? (firstPass != nullptr ? "passed" : "not passed") : "-") << "</td><td>"
    << words.escape(day) << "</td>";
  return s.str();
}

}  // namespace

void AssignmentTally::Add(std::string_view title, int part, int attempt, int activity, bool test,
                          int problems, int passMark, bool correct, std::string_view at) {
  // Answers without a title or with a part below 1 make no entry, so they leave the tally empty.
  if (title.empty() || part < 1) return;
  Part& p = parts_[{std::string(title), part}];
  // The latest call's values replace the earlier ones, so every attempt of the part is judged by
  // the pass mark and problem count added last.
  p.activity = activity;
  p.test = test;
  p.problems = problems;
  p.passMark = passMark;
  Attempt& a = p.attempts[attempt];
  if (correct) ++a.rights;
  // Compared as text, so calls may come in any order as long as the times are written in a form
  // that sorts by time.
  if (at > a.lastAt) a.lastAt.assign(at);
}

std::string StudentAssignmentTable(const AssignmentTally& tally, const ReportWords& words) {
  if (tally.Empty()) return {};
  std::ostringstream s;
  s << "<h3>Assignments</h3><table class='assignments'><tr>" << kHeader;
  for (const auto& [key, part] : tally.Parts())
    s << "<tr>" << PartCells(key, part, words) << "</tr>";
  s << "</table>";
  return s.str();
}

std::string ClassAssignmentTable(
    const std::vector<std::pair<std::string, const AssignmentTally*>>& students,
    const ReportWords& words) {
  // The rows are built first, since only they show whether the heading is needed: students may all
  // have empty tallies. The tally pointers must not be null.
  std::ostringstream body;
  for (const auto& [name, tally] : students) {
    for (const auto& [key, part] : tally->Parts()) {
      body << "<tr><td>" << words.escape(name) << "</td>" << PartCells(key, part, words) << "</tr>";
    }
  }
  if (body.str().empty()) return {};
  return "<h3>Assignments</h3><table class='class-assignments'><tr><th>Student</th>" +
         std::string(kHeader) + body.str() + "</table>";
}

}  // namespace hv::pc
