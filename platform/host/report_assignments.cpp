// The report's tables of assignments.
#include "platform/host/report_assignments.h"

#include <sstream>
#include <tuple>

namespace hv::pc {

namespace {

struct Attempt {
  int rights = 0;
  int answered = 0;
  std::string lastAt;
};

// What the history holds of one part of one assignment for one student.
struct PartRecord {
  int activity = 0;
  bool test = false;
  int problems = 0;
  int passMark = 0;
  std::map<int, Attempt> attempts;  // by attempt number

  bool Passes(const Attempt& a) const {
    return test && problems > 0 && a.rights * 100 >= passMark * problems;
  }
};

using PartKey = std::tuple<std::string, int>;  // title, part

std::map<PartKey, PartRecord> PartsOf(const std::vector<const AnswerRecord*>& rows) {
  std::map<PartKey, PartRecord> parts;
  for (const AnswerRecord* r : rows) {
    if (r->assignment.empty() || r->part < 1) continue;
    PartRecord& p = parts[{r->assignment, r->part}];
    p.activity = r->activity;
    p.test = r->test;
    p.problems = r->partProblems;
    p.passMark = r->passMark;
    Attempt& a = p.attempts[r->attempt];
    ++a.answered;
    if (r->correct) ++a.rights;
    a.lastAt = r->at;
  }
  return parts;
}

std::string Score(int rights, int problems) {
  const int percent = problems > 0 ? rights * 100 / problems : 0;
  return std::to_string(rights) + " of " + std::to_string(problems) + " (" +
         std::to_string(percent) + "%)";
}

constexpr const char* kHeader =
    "<th>Assignment</th><th>Part</th><th>Activity</th><th>Mode</th><th>Attempts</th>"
    "<th>Best score</th><th>Passed</th><th>Date</th></tr>";

// The cells of one part's row.
std::string PartCells(const PartKey& key, const PartRecord& p, const ReportWords& words) {
  const Attempt* best = nullptr;
  const Attempt* firstPass = nullptr;
  for (const auto& [number, a] : p.attempts) {
    if (best == nullptr || a.rights > best->rights) best = &a;
    if (firstPass == nullptr && p.Passes(a)) firstPass = &a;
  }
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

std::string StudentAssignmentTable(const std::vector<const AnswerRecord*>& rows,
                                   const ReportWords& words) {
  const std::map<PartKey, PartRecord> parts = PartsOf(rows);
  if (parts.empty()) return {};
  std::ostringstream s;
  s << "<h3>Assignments</h3><table class='assignments'><tr>" << kHeader;
  for (const auto& [key, part] : parts) s << "<tr>" << PartCells(key, part, words) << "</tr>";
  s << "</table>";
  return s.str();
}

std::string ClassAssignmentTable(
    const std::map<std::string, std::vector<const AnswerRecord*>>& students,
    const ReportWords& words) {
  std::ostringstream body;
  for (const auto& [name, rows] : students) {
    for (const auto& [key, part] : PartsOf(rows)) {
      body << "<tr><td>" << words.escape(name) << "</td>" << PartCells(key, part, words) << "</tr>";
    }
  }
  if (body.str().empty()) return {};
  return "<h3>Assignments</h3><table class='class-assignments'><tr><th>Student</th>" +
         std::string(kHeader) + body.str() + "</table>";
}

}  // namespace hv::pc
