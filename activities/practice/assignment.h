// A teacher's assignment (the host's --assignment): its parts, in order, each an activity at a
// level (or adaptive) with a number of problems, as practice or as a test with a pass mark.
//
// The Activity menu opens on the next part's activity and launches that part; any other
// activity launches as it would without the assignment. A practice part runs as practice mode
// at its level and skills. A test part plays each problem once (replays as the setup allows),
// says nothing about an answer until its end, then shows "Passed: 17 of 20 (85%); pass mark
// 80%." or "Not passed: ..." and, on request, the missed problems one by one with their right
// answers. Every launch of a part is a new attempt at it, numbered after the attempts the
// answer history already holds; its answers carry the assignment's title, the part and the
// attempt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace hv {

// The ActivityId of a name as the Activity menu shows it (case and outer spaces aside); 0 for
// none.
int ActivityOfName(std::string_view name);
// What the program checks in an assignment the host has read: every activity is one of the
// menu's and every skill one of its activity's. False with `error` naming the file and line.
bool CheckAssignment(const pc::AssignmentRecord& assignment, std::string& error);

// The run has an assignment.
bool AssignmentOpen();
// The activity of the next part not yet taken in this run (0: none left, or no assignment).
int NextPartActivity();

// Before a launch of `activity` from the Activity menu: the part it runs (the next part when
// it is of this activity, else this activity's first part not yet taken, else its last part
// again), with its attempt number; none when the activity has no part.
void BeginAssignmentLaunch(int activity);
// The running practice part reached its end (FinishLaunch).
void FinishPracticePart();
// After the launch: a finished part (or a test begun) is taken; no part runs.
void EndAssignmentLaunch();

// The part of the running launch (null outside an assignment's part), its number 1.. and the
// attempt.
const pc::AssignmentPart* RunningPart();
int RunningPartNumber();
int RunningAttempt();
// The running launch is a test part: no right answer, pointer or signal until its end.
bool TestRunning();
// The skills the running part asks (empty: every skill of the level).
const std::vector<std::string>& RunningPartSkills();
// The status line's activity title during problem `problem` of the part: "Intervals test 3 of
// 20", the name cut where both would not fit in the status box.
std::string PartStatusTitle(int problem);
// What the part is called: its name, else the activity's name (with " test" for a test).
std::string PartName(const pc::AssignmentPart& part);

// A judged problem of a test: a miss is kept, with what was asked, for the end.
void NoteTestAnswer(int problem, const std::string& item, bool correct);
// The end of a test's last problem: the result box, then the missed problems on request.
void FinishTest(int rights);
// "Passed: 17 of 20 (85%); pass mark 80%." (the percentage rounded down, as a pass is
// judged: 85% or more of the problems right passes a pass mark of 85).
std::string TestResultText(int rights, int problems, int passMark);
bool TestPassed(int rights, int problems, int passMark);

// Another assignment was opened for the run (pc::SetAssignment): no part of it is taken yet,
// and the attempts given in the run so far still count.
void AssignmentReplaced();
// Gives the Practice menu, a layer below, the checks and the step above for "Open
// assignment...": handed over once at start-up.
void OfferAssignmentsToPracticeMenu();

// A new run (tests).
void ResetAssignment();

}  // namespace hv
