// Adaptive practice from the answer history: the level a launch starts at, the skills it asks,
// and the review of skills over days.
//
// Levels: with adaptive levels a launch of an activity starts one level above the student's last
// finished launch of it with 8 or more of 10 right, one below after 4 or fewer (level 1 at
// first).
//
// Skills within a launch: a skill missed comes back as a new problem of the same skill (another
// root, register or key: never the same item) no sooner than three problems later, at most twice
// per miss, and never in two problems running, so the level's other skills keep at least half
// of the launch. The other problems go to the skills the history has due for review (at most
// half of the launch), then to the level's skills asked least in the launch, new and weak ones
// first. No item is asked twice in a launch while its level has others to draw.
//
// Review over days: each student's skills of an activity move through review boxes 1..5, a skill
// in box b being due REVIEW_DAYS[b - 1] days after its last move. A right answer to a skill that
// is due (or new) moves it up a box, a right answer before it is due leaves it; a miss puts it
// back into box 1. The days are the calendar days (UTC) of the history's times, so under a
// script program time passes them.
//
// At a fixed level none of this changes what is asked: problems are drawn as the level draws
// them (no item twice in a launch), whatever the answers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "activities/practice/answer_history.h"
#include "activities/practice/assignment.h"
#include "activities/practice/practice.h"
#include "platform/pc.h"

namespace hv {

// Draws a generator gets to hit a wanted skill with an item not yet asked in the launch.
constexpr int PROBLEM_REDRAWS = 2000;
// Draws that show which skills the running level holds.
constexpr int SKILL_SAMPLES = 150;
// A missed skill comes back this many problems later at the earliest, this many times.
constexpr int RETURN_DISTANCE = 3;
constexpr int RETURNS_PER_MISS = 2;
constexpr int REVIEW_BOXES = 5;
constexpr std::array<int, REVIEW_BOXES> REVIEW_DAYS = {1, 2, 4, 8, 16};

// The level the student's last finished practice launch of `activity` has earned; 0 when the
// history holds none.
int HistoryLevel(int activity);

// --- review boxes -------------------------------------------------------------------------------
// The calendar day (days since 1970-01-01) of a history time "2026-12-26T09:15:02.123Z"; 0 when
// it cannot be read.
int64_t DayOfTime(const std::string& at);

struct SkillStanding {
  int box = 0;         // 0: never answered; else 1..REVIEW_BOXES
  int64_t dueDay = 0;  // the day the skill is due for review
  int answers = 0;
  int rights = 0;
  int64_t lastDay = 0;  // the day of its last answer
  bool operator==(const SkillStanding&) const = default;
};
// A skill's standing after an answer on `day`.
SkillStanding NextStanding(SkillStanding standing, int64_t day, bool correct);
// Every skill's standing after `rows` (oldest first); rows without a skill are left out.
std::map<std::string, SkillStanding> SkillStandings(const std::vector<pc::AnswerRecord>& rows);

// A skill is weak once answered twice or more with less than WEAK_SHARE_PERCENT of its answers
// right.
constexpr int WEAK_SHARE_PERCENT = 80;

// For a progress screen: the skills of `student` in `activity` due for review today, in the
// order of the activity's skill table, and its `count` weakest skills, the most often missed
// (the lowest share right) first, and of those the most answered.
std::vector<std::string> SkillsDueToday(const std::string& student, int activity);
std::vector<std::string> WeakestSkills(const std::string& student, int activity, int count);
// The standing of every skill `student` has answered in `activity`.
std::map<std::string, SkillStanding> StudentSkillStandings(const std::string& student,
                                                           int activity);

// --- a launch ----------------------------------------------------------------------------------
// At a launch's start (with the launch history): the student's standings in the activity.
void BeginSkillPractice(int activity);
// The skill the running problem should ask among `levelSkills` (the skills the level's draws
// gave), empty for any. Only with adaptive levels.
std::string ChooseSkill(const std::vector<std::string>& levelSkills);
// Whether an item has been asked in the running launch (drawn by DrawPracticeProblem).
bool AskedInLaunch(const std::string& item);
void NoteAskedItem(const std::string& item);
// A judged problem, for the skills that come back and the items asked.
void NoteJudgedProblem(const std::string& skill, const std::string& item, bool correct);

// What a drawn problem asks: its skill and its item.
struct ProblemName {
  std::string skill;
  std::string item;
};

// A practice problem from `draw` (a generator returning a question), `name` giving its skill and
// item (in an assignment's part that names skills, only those count as the level's): drawn
// again, at most PROBLEM_REDRAWS times, until it asks the skill ChooseSkill wants
// (with adaptive levels) with an item not yet asked in the launch; when the skill has no such
// item, the first draw with an item not yet asked; when every draw's item was asked (a level of
// few problems), the first draw of the wanted skill, or the first draw. `name` may
// give any text that tells the problems apart as its item, and draws nothing from the program's
// random generator (at a fixed level the draws stay those of the level).
template <class Draw, class Name>
auto DrawPracticeProblem(Draw draw, Name name) {
  // An assignment's part may name the skills it asks (none: every skill of the level).
  const std::vector<std::string>& partSkills = RunningPartSkills();
  auto inPart = [&partSkills](const std::string& skill) {
    return partSkills.empty() ||
           std::find(partSkills.begin(), partSkills.end(), skill) != partSkills.end();
  };
  std::string wanted;
  if (AdaptiveLevels()) {
    std::vector<std::string> levelSkills;
    for (int k = 0; k < SKILL_SAMPLES; ++k) {
      const std::string skill = ProblemName(name(draw())).skill;
      if (inPart(skill)) levelSkills.push_back(skill);
    }
    wanted = ChooseSkill(levelSkills);
  }
  auto question = draw();
  auto fallback = question;  // the first draw of the wanted skill, else the first draw
  bool fallbackFits = false;
  auto unasked = question;  // the first draw of any skill with an item not yet asked
  bool haveUnasked = false;
  for (int k = 0; k < PROBLEM_REDRAWS; ++k) {
    if (k > 0) question = draw();
    const ProblemName named = name(question);
    const bool fits = wanted.empty() ? inPart(named.skill) : named.skill == wanted;
    const bool fresh = !AskedInLaunch(named.item);
    if (fits && fresh) {
      NoteAskedItem(named.item);
      return question;
    }
    if (fits && !fallbackFits) {
      fallback = question;
      fallbackFits = true;
    }
    if (fresh && !haveUnasked) {
      unasked = question;
      haveUnasked = true;
    }
  }
  // The wanted skill has no item left: another skill rather than a problem asked before; but
  // never a skill outside the part's.
  if (haveUnasked && (partSkills.empty() || !fallbackFits)) fallback = unasked;
  NoteAskedItem(ProblemName(name(fallback)).item);
  return fallback;
}

}  // namespace hv
