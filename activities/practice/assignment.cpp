// The run's assignment: which part a launch runs, its attempt, and a test's end.
#include "activities/practice/assignment.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>

#include "activities/practice/skills.h"
#include "platform/pc.h"
#include "progress/practice_menu.h"
#include "screen/message_boxes.h"
#include "state/activity_table.h"
#include "state/command_codes.h"
#include "state/screen_metrics.h"
#include "state/state.h"

namespace hv {

namespace {

// One wrong answer of the running test, kept in the order judged so that FinishTest can show it
// afterwards.
struct MissedProblem {
  int problem = 0;
  std::string item;
};

// The taken flags last from launch to launch. The other fields belong to the running launch, and
// BeginAssignmentLaunch sets them anew. The attempt may be left over after a launch, so it is read
// through RunningAttempt, which gives 0 when no part runs.
struct AssignmentState {
  std::vector<bool> taken;  // per part: launched (a test) or finished (practice) this run
  int runningPart = -1;     // index into the parts; -1: none
  int attempt = 0;
  bool finished = false;  // the running launch reached its end
  std::vector<MissedProblem> missed;
};
AssignmentState state;

// The last attempt number given in this run per assignment title and part number (1..): kept
// while other assignments are opened, so that opening one again never numbers an attempt that
// left no answer in the history (a test begun and aborted at once) a second time.
std::map<std::pair<std::string, int>, int> attemptsInRun;

const pc::AssignmentRecord* Record() {
  return pc::Assignment();
}

void EnsureSized() {
  const auto* a = Record();
  const size_t n = a != nullptr ? a->parts.size() : 0;
  // Only a different number of parts is noticed here. Another assignment with equally many parts
  // would keep the old flags, which is why AssignmentReplaced empties the state.
  if (state.taken.size() != n) state.taken.assign(n, false);
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // Text of nothing but blanks and tabs gives an empty string; without this return, substr would
  // be called with npos and throw.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

bool SameLetters(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts are needed since tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Where(const pc::AssignmentRecord& a, int line) {
  return a.file + ":" + std::to_string(line > 0 ? line : 1) + ": ";
}

// The highest attempt at part `part` (1..) of the assignment the history holds for the student
// (their student file).
int HistoryAttempts(int activity, int part) {
  // Stays 0 when the history holds no attempt, which makes the first one number 1. Record() is
  // used unchecked below, so an assignment must be open; BeginAssignmentLaunch sees to that.
  int highest = 0;
  const std::string& title = Record()->title;
  pc::ForEachPastAnswer(historyStudentFile, activity, [&](const pc::AnswerRecord& r) {
    if (r.part == part && r.assignment == title) highest = std::max(highest, r.attempt);
  });
  return highest;
}

}  // namespace

int ActivityOfName(std::string_view name) {
  const std::string wanted = Trimmed(name);
  // Ids start at 1, which leaves 0 free to mean that no activity has the name. Upper and lower
  // case and outer blanks make no difference.
  for (int id = 1; id <= ACTIVITY_COUNT; ++id) {
    if (SameLetters(wanted, ACTIVITY_NAMES[static_cast<size_t>(id)])) return id;
  }
  return 0;
}

// Stops at the first mistake and describes only that one; error is left untouched when the result
// is true. Each skill needs its line number at the same index in skillLines.
bool CheckAssignment(const pc::AssignmentRecord& assignment, std::string& error) {
  for (const pc::AssignmentPart& part : assignment.parts) {
    if (ActivityOfName(part.activity) == 0) {
      std::string names;
      for (int id = 1; id <= ACTIVITY_COUNT; ++id) {
        names += (id > 1 ? ", " : "") + std::string(ACTIVITY_NAMES[static_cast<size_t>(id)]);
      }
      error = Where(assignment, part.activityLine) + "no activity is called \"" + part.activity +
              "\" (the Activity menu has " + names + ")";
      return false;
    }
    const int activity = ActivityOfName(part.activity);
    for (size_t k = 0; k < part.skills.size(); ++k) {
      if (IsActivitySkill(activity, part.skills[k])) continue;
      error = Where(assignment, part.skillLines[k]) + "\"" + part.skills[k] + "\" is no skill of " +
              std::string(ACTIVITY_NAMES[static_cast<size_t>(activity)]);
      return false;
    }
  }
  return true;
}

bool AssignmentOpen() {
  const auto* a = Record();
  return a != nullptr && !a->parts.empty();
}

int NextPartActivity() {
  if (!AssignmentOpen()) return 0;
  EnsureSized();
  const auto& parts = Record()->parts;
  // Parts are offered in file order, and 0 comes back once all are taken.
  for (size_t k = 0; k < parts.size(); ++k) {
    if (!state.taken[k]) return ActivityOfName(parts[k].activity);
  }
  return 0;
}

// differs: assignment-file
void BeginAssignmentLaunch(int activity) {
  // Cleared before the early returns, so that a launch belonging to no part does not go on with
  // the part, or the missed problems, of an earlier one.
  state.runningPart = -1;
  state.finished = false;
  state.missed.clear();
  if (!AssignmentOpen()) return;
  EnsureSized();
  const auto& parts = Record()->parts;
  int chosen = -1;
  int firstOpen = -1;
  int last = -1;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (ActivityOfName(parts[k].activity) != activity) continue;
    last = static_cast<int>(k);
    if (!state.taken[k] && firstOpen < 0) firstOpen = static_cast<int>(k);
  }
  // The first part of this activity not yet taken runs; when all of them are taken, the last one
  // runs again. If parts 1 and 3 have this activity and part 1 is taken, part 3 is chosen, and it
  // is chosen again after that.
  chosen = firstOpen >= 0 ? firstOpen : last;
  if (chosen < 0) return;
  const size_t k = static_cast<size_t>(chosen);
  state.runningPart = chosen;
  int& inRun = attemptsInRun[{Record()->title, chosen + 1}];
  // The larger of the two numbers counts, as either can be behind the other. With 2 in the history
  // and 3 given in this run the new attempt is 4. The map entry starts at 0 when the part is new
  // to the run.
  state.attempt = std::max(HistoryAttempts(activity, chosen + 1), inRun) + 1;
  inRun = state.attempt;
  // A test is taken once it has begun: starting it again is a new attempt.
  if (parts[k].test) state.taken[k] = true;
}

// differs: assignment-practice-part
void FinishPracticePart() {
  // Only marks the launch as finished; EndAssignmentLaunch turns that into a taken part. A
  // practice part left before this call stays open and is offered again by NextPartActivity.
  if (RunningPart() != nullptr) state.finished = true;
}

void EndAssignmentLaunch() {
  // Must come before the resets below, which wipe the index and the mark it reads.
  if (state.runningPart >= 0 && state.finished) {
    state.taken[static_cast<size_t>(state.runningPart)] = true;
  }
  state.runningPart = -1;
  state.finished = false;
  state.missed.clear();
}

// Null when the launch belongs to no part, so callers test the result first. The pointer leads
// into the assignment record itself and the index is checked against it on each call, so ask again
// instead of keeping the pointer.
const pc::AssignmentPart* RunningPart() {
  if (state.runningPart < 0 || !AssignmentOpen()) return nullptr;
  const auto& parts = Record()->parts;
  if (static_cast<size_t>(state.runningPart) >= parts.size()) return nullptr;
  return &parts[static_cast<size_t>(state.runningPart)];
}

int RunningPartNumber() {
  return RunningPart() != nullptr ? state.runningPart + 1 : 0;
}

int RunningAttempt() {
  return RunningPart() != nullptr ? state.attempt : 0;
}

// differs: assignment-test-part
bool TestRunning() {
  const pc::AssignmentPart* part = RunningPart();
  return part != nullptr && part->test;
}

const std::vector<std::string>& RunningPartSkills() {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<std::string> none;
  const pc::AssignmentPart* part = RunningPart();
  return part != nullptr ? part->skills : none;
}

std::string PartName(const pc::AssignmentPart& part) {
  if (!part.name.empty()) return part.name;
  // Relies on CheckAssignment having accepted the activity's name, since an unknown one would give
  // index 0.
  const int id = ActivityOfName(part.activity);
  std::string name(ACTIVITY_NAMES[static_cast<size_t>(id)]);
  return part.test ? name + " test" : name;
}

std::string PartStatusTitle(int problem) {
  const pc::AssignmentPart* part = RunningPart();
  if (part == nullptr) return {};
  const std::string count = " " + std::to_string(problem) + " of " + std::to_string(part->problems);
  // The name gives way to the count where both do not fit before the status box's right frame
  // (whole 8-pixel characters from the title's x 421).
  const int fits = (ToDevX(639) - 1 - ToDevX(421)) / 8;
  std::string name = PartName(*part);
  // The count is never shortened. With room for 20 characters, " 10 of 12" takes 9 and leaves 11
  // for the name; at least one character of the name is kept.
  const int room = std::max(1, fits - static_cast<int>(count.size()));
  if (static_cast<int>(name.size()) > room) name.resize(static_cast<size_t>(room));
  return name + count;
}

void NoteTestAnswer(int problem, const std::string& item, bool correct) {
  if (!TestRunning() || correct) return;
  state.missed.push_back({problem, item});
}

bool TestPassed(int rights, int problems, int passMark) {
  // Multiplied out instead of divided, so no rounding enters: 2 of 3 against a mark of 67 compares
  // 200 with 201 and fails. A test without problems is not passed.
  return problems > 0 && rights * 100 >= passMark * problems;
}

std::string TestResultText(int rights, int problems, int passMark) {
  // Rounded down, which keeps the shown figure in step with TestPassed: 199 of 200 shows 99% and
  // does not pass a mark of 100.
  const int percent = problems > 0 ? rights * 100 / problems : 0;
  return std::string(TestPassed(rights, problems, passMark) ? "Passed: " : "Not passed: ") +
         std::to_string(rights) + " of " + std::to_string(problems) + " (" +
         std::to_string(percent) + "%); pass mark " + std::to_string(passMark) + "%.";
}

// Has to run before EndAssignmentLaunch, which drops the running part and the missed problems
// shown here. An abort at the result or at any missed problem ends the showing.
void FinishTest(int rights) {
  const pc::AssignmentPart* part = RunningPart();
  if (part == nullptr) return;
  state.finished = true;
  ShowLinesBox({TestResultText(rights, part->problems, part->passMark)});
  if (commandCode == CMD_ABORT || state.missed.empty()) return;
  const size_t count = state.missed.size();
  const std::string question =
      count == 1 ? "See the missed problem?" : "See the " + std::to_string(count) + " missed?";
  if (!AskYesNo(question)) return;
  for (size_t k = 0; k < count; ++k) {
    const MissedProblem& missed = state.missed[k];
    ShowLinesBox({"Missed " + std::to_string(k + 1) + " of " + std::to_string(count) +
                      ": problem " + std::to_string(missed.problem),
                  "The right answer: " + missed.item});
    if (commandCode == CMD_ABORT) return;
  }
}

void AssignmentReplaced() {
  state = AssignmentState{};
}

void OfferAssignmentsToPracticeMenu() {
  // The menu gets both halves: the check that can refuse an assignment, with its error text, and
  // the reset for when one is replaced.
  SetAssignmentTaker({&CheckAssignment, &AssignmentReplaced});
}

void ResetAssignment() {
  state = AssignmentState{};
  // Unlike AssignmentReplaced, this also forgets the numbers given in the run, so the next attempt
  // is numbered from the history alone.
  attemptsInRun.clear();
}

}  // namespace hv
