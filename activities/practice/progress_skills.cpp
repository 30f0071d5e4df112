// The Progress screen's skill source: the review boxes' due and weak skills, with their answers.
#include "activities/practice/progress_skills.h"

#include <map>
#include <string>
#include <vector>

#include "activities/practice/practice_history.h"
#include "progress/progress_data.h"

namespace hv {
namespace {

// Reads the student's standings once, then looks each skill up, so the result keeps the order and
// length of `skills`. A skill with no standing still gets its entry, with the counts SkillProgress
// starts with.
std::vector<SkillProgress> WithAnswers(const std::string& student, int activity,
                                       const std::vector<std::string>& skills) {
  const std::map<std::string, SkillStanding> standings = StudentSkillStandings(student, activity);
  std::vector<SkillProgress> out;
  for (const std::string& skill : skills) {
    SkillProgress progress;
    progress.skill = skill;
    if (const auto found = standings.find(skill); found != standings.end()) {
      progress.rights = found->second.rights;
      progress.answers = found->second.answers;
    }
    out.push_back(progress);
  }
  return out;
}

std::vector<SkillProgress> DueToday(const std::string& student, int activity) {
  return WithAnswers(student, activity, SkillsDueToday(student, activity));
}

std::vector<SkillProgress> Weakest(const std::string& student, int activity, int count) {
  return WithAnswers(student, activity, WeakestSkills(student, activity, count));
}

}  // namespace

void OfferSkillsToProgress() {
  // The order matters: due skills first, weakest second. Both are plain functions with no state of
  // their own, so the pointers stay valid for the whole run and each call reads the standings
  // afresh.
  SetSkillSource({&DueToday, &Weakest});
}

}  // namespace hv
