// Adaptive practice from the answer history: levels, the skills of a launch, review boxes.
#include "activities/practice/practice_history.h"

#include <algorithm>
#include <set>

#include "activities/practice/skills.h"
#include "state/state.h"

namespace hv {

namespace {

// A miss of this launch whose skill is still to come back.
struct Miss {
  std::string skill;
  int returnsLeft = RETURNS_PER_MISS;
  int nextAt = 0;  // the first problem it may come back in
};

struct LaunchSkills {
  int activity = 0;
  std::map<std::string, SkillStanding> standings;  // from the history at the launch's start
  std::vector<Miss> misses;
  std::set<std::string> itemsAsked;
  std::map<std::string, int> skillsAsked;  // how often each skill was asked in the launch
  std::map<std::string, int> lastMissed;   // the problem each skill was last missed in
  std::set<std::string> reviewed;          // due skills asked in the launch
  std::string lastSkill;
  bool lastWasReturn = false;
  std::string plannedReturn;  // the skill ChooseSkill brought back for the running problem
  bool plannedReview = false;
  int reviews = 0;
};

LaunchSkills launch;

// A skill's standing after the answer `r` (none for an answer of no known skill).
void TakeIntoStandings(std::map<std::string, SkillStanding>& standings, const pc::AnswerRecord& r) {
  if (r.skill.empty() || r.skill == UNKNOWN_SKILL) return;
  SkillStanding& s = standings[r.skill];
  s = NextStanding(s, DayOfTime(r.at), r.correct);
}

// What adaptive practice keeps of a student's history of one activity: the level the last
// finished practice launch earned, the launch going on, and each skill's standing. The history
// keeps it beside the answers (pc::FoldPastAnswers), so a launch reads only the answers given
// since it was last kept; it grows with the skills asked, not with the answers.
struct ActivitySummary {
  size_t answers = 0;   // answers it has taken in
  int earnedLevel = 0;  // from the last finished practice launch; 0: none
  // The launch the last answers belong to: a launch starts where the problem number does not
  // go up.
  int launchAnswers = 0;
  int launchPrevious = 0;
  bool launchPractice = false;
  int launchLevel = 0;
  int launchRights = 0;
  std::map<std::string, SkillStanding> standings;

  // The level a finished practice launch earns; 0 for any other.
  int LaunchEarns() const {
    if (launchAnswers != PRACTICE_PROBLEMS || !launchPractice) return 0;
    return NextLevel(std::clamp(launchLevel, 1, PRACTICE_LEVELS), launchRights);
  }

  void Take(const pc::AnswerRecord& r) {
    ++answers;
    if (launchAnswers == 0 || r.problem <= launchPrevious) {
      if (const int earned = LaunchEarns(); earned != 0) earnedLevel = earned;
      launchAnswers = 0;
      launchPractice = r.practice;
      launchLevel = r.level;
      launchRights = 0;
    }
    ++launchAnswers;
    if (r.correct) ++launchRights;
    launchPrevious = r.problem;
    TakeIntoStandings(standings, r);
  }

  int Level() const {
    const int earned = LaunchEarns();
    return earned != 0 ? earned : earnedLevel;
  }
};

// The rules a kept summary was made under: changed with anything that changes what an answer
// does to a summary (the review days and boxes, how a launch earns its level), so that a summary
// made under others is made again from the answers.
constexpr int SUMMARY_RULES = 1;

ActivitySummary FromRecord(const pc::PracticeSummaryRecord& kept) {
  ActivitySummary s;
  s.answers = static_cast<size_t>(kept.answers);
  s.earnedLevel = kept.level;
  s.launchAnswers = kept.launchAnswers;
  s.launchPrevious = kept.launchProblem;
  s.launchPractice = kept.launchPractice;
  s.launchLevel = kept.launchLevel;
  s.launchRights = kept.launchRights;
  for (const pc::SkillStandingRecord& k : kept.skills) {
    s.standings[k.skill] = {k.box, k.dueDay, k.answers, k.rights, k.lastDay};
  }
  return s;
}

pc::PracticeSummaryRecord ToRecord(const ActivitySummary& s) {
  pc::PracticeSummaryRecord r;
  r.answers = static_cast<int64_t>(s.answers);
  r.level = s.earnedLevel;
  r.launchAnswers = s.launchAnswers;
  r.launchProblem = s.launchPrevious;
  r.launchPractice = s.launchPractice;
  r.launchLevel = s.launchLevel;
  r.launchRights = s.launchRights;
  for (const auto& [skill, k] : s.standings) {
    r.skills.push_back({skill, k.box, k.dueDay, k.answers, k.rights, k.lastDay});
  }
  return r;
}

// Whether a kept summary is one these rules make (a file changed by hand may hold anything).
bool Plausible(const pc::PracticeSummaryRecord& kept) {
  auto within = [](int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; };
  if (!within(kept.level, 0, PRACTICE_LEVELS) || !within(kept.launchLevel, 0, PRACTICE_LEVELS) ||
      kept.answers < 0 || !within(kept.launchAnswers, 0, kept.answers) ||
      !within(kept.launchRights, 0, kept.launchAnswers)) {
    return false;
  }
  return std::all_of(kept.skills.begin(), kept.skills.end(), [&](const pc::SkillStandingRecord& k) {
    return !k.skill.empty() && within(k.box, 1, REVIEW_BOXES) &&
           within(k.answers, 1, kept.answers) && within(k.rights, 0, k.answers);
  });
}

struct SummaryFold final : pc::AnswerFold {
  ActivitySummary summary;
  bool Start(const pc::PracticeSummaryRecord* kept) override {
    if (kept != nullptr && !Plausible(*kept)) return false;
    summary = kept != nullptr ? FromRecord(*kept) : ActivitySummary();
    return true;
  }
  void Take(const pc::AnswerRecord& r) override { summary.Take(r); }
  pc::PracticeSummaryRecord Summary() const override { return ToRecord(summary); }
};

// The summary of the student's history of `activity` ("" for the answers given with no
// student file): the one the history keeps, with the answers given since.
ActivitySummary Summary(const std::string& studentFile, int activity) {
  SummaryFold fold;
  pc::FoldPastAnswers(studentFile, activity, SUMMARY_RULES, fold);
  return std::move(fold.summary);
}

int64_t Today() {
  return DayOfTime(pc::AnswerTimeNow());
}

double Share(const SkillStanding& s) {
  return s.answers == 0 ? 1.0 : static_cast<double>(s.rights) / s.answers;
}

}  // namespace

// differs: practice-auto
int HistoryLevel(int activity) {
  return Summary(historyStudentFile, activity).Level();
}

// --- review boxes -------------------------------------------------------------------------------

int64_t DayOfTime(const std::string& at) {
  if (at.size() < 10 || at[4] != '-' || at[7] != '-') return 0;
  auto number = [&at](size_t from, size_t digits) {
    int n = 0;
    for (size_t k = from; k < from + digits; ++k) {
      if (at[k] < '0' || at[k] > '9') return -1;
      n = n * 10 + (at[k] - '0');
    }
    return n;
  };
  const int y0 = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (y0 < 0 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
  // Days from civil: the year taken to start in March.
  const int y = m <= 2 ? y0 - 1 : y0;
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

SkillStanding NextStanding(SkillStanding s, int64_t day, bool correct) {
  ++s.answers;
  if (correct) ++s.rights;
  s.lastDay = day;
  if (!correct || s.box == 0) {
    s.box = 1;
  } else if (day >= s.dueDay) {
    s.box = std::min(s.box + 1, REVIEW_BOXES);
  } else {
    return s;  // answered before it was due: it stays where it is
  }
  s.dueDay = day + REVIEW_DAYS[static_cast<size_t>(s.box - 1)];
  return s;
}

std::map<std::string, SkillStanding> SkillStandings(const std::vector<pc::AnswerRecord>& rows) {
  std::map<std::string, SkillStanding> out;
  for (const pc::AnswerRecord& r : rows) TakeIntoStandings(out, r);
  return out;
}

std::vector<std::string> SkillsDueToday(const std::string& student, int activity) {
  const ActivitySummary summary = Summary(student, activity);
  const auto& standings = summary.standings;
  const int64_t today = Today();
  std::vector<std::string> due;
  for (const std::string& skill : ActivitySkills(activity)) {
    const auto found = standings.find(skill);
    if (found != standings.end() && found->second.dueDay <= today) due.push_back(skill);
  }
  return due;
}

std::vector<std::string> WeakestSkills(const std::string& student, int activity, int count) {
  const ActivitySummary summary = Summary(student, activity);
  const auto& standings = summary.standings;
  std::vector<std::pair<std::string, SkillStanding>> weak;
  for (const auto& [skill, s] : standings) {
    if (s.answers >= 2 && s.rights * 100 < s.answers * WEAK_SHARE_PERCENT)
      weak.emplace_back(skill, s);
  }
  // The lowest share right first (compared cross-multiplied, so equal shares tie), then the
  // most answered.
  std::stable_sort(weak.begin(), weak.end(), [](const auto& a, const auto& b) {
    const int64_t left = static_cast<int64_t>(a.second.rights) * b.second.answers;
    const int64_t right = static_cast<int64_t>(b.second.rights) * a.second.answers;
    if (left != right) return left < right;
    return a.second.answers > b.second.answers;
  });
  std::vector<std::string> out;
  for (const auto& [skill, standing] : weak) {
    if (static_cast<int>(out.size()) >= count) break;
    out.push_back(skill);
  }
  return out;
}

std::map<std::string, SkillStanding> StudentSkillStandings(const std::string& student,
                                                           int activity) {
  return Summary(student, activity).standings;
}

// --- a launch ----------------------------------------------------------------------------------

void BeginSkillPractice(int activity) {
  launch = LaunchSkills{};
  launch.activity = activity;
  if (!AdaptiveLevels() || activity < 1) return;
  launch.standings = Summary(historyStudentFile, activity).standings;
}

std::string ChooseSkill(const std::vector<std::string>& levelSkills) {
  launch.plannedReturn.clear();
  launch.plannedReview = false;
  if (!AdaptiveLevels()) return {};
  // The level's skills in the order of the activity's table (the draws' order is chance).
  std::vector<std::string> skills;
  for (const std::string& s : ActivitySkills(launch.activity)) {
    if (std::find(levelSkills.begin(), levelSkills.end(), s) != levelSkills.end()) {
      skills.push_back(s);
    }
  }
  for (const std::string& s : levelSkills) {
    if (std::find(skills.begin(), skills.end(), s) == skills.end()) skills.push_back(s);
  }
  if (skills.empty()) return {};
  const bool several = skills.size() > 1;
  auto fresh = [&](const std::string& s) { return !several || s != launch.lastSkill; };
  const int problem = LaunchProblemNumber();

  // A skill just missed waits for its return, while others are there to ask.
  auto cooling = [problem](const std::string& s) {
    const auto found = launch.lastMissed.find(s);
    return found != launch.lastMissed.end() && problem < found->second + RETURN_DISTANCE;
  };
  // A skill missed in this launch, never in two problems running.
  if (!launch.lastWasReturn) {
    for (const Miss& m : launch.misses) {
      if (m.returnsLeft > 0 && problem >= m.nextAt && fresh(m.skill) &&
          std::find(skills.begin(), skills.end(), m.skill) != skills.end()) {
        launch.plannedReturn = m.skill;
        return m.skill;
      }
    }
  }
  // A skill due for review, at most half of the launch.
  if (launch.reviews < PRACTICE_PROBLEMS / 2) {
    const int64_t today = Today();
    for (const std::string& s : skills) {
      const auto found = launch.standings.find(s);
      if (found == launch.standings.end() || found->second.dueDay > today) continue;
      if (launch.reviewed.count(s) != 0 || !fresh(s) || cooling(s)) continue;
      launch.plannedReview = true;
      return s;
    }
  }
  // The level's skills asked least in the launch; among those, new ones and the weakest first,
  // then any.
  auto asked = [](const std::string& s) {
    const auto found = launch.skillsAsked.find(s);
    return found == launch.skillsAsked.end() ? 0 : found->second;
  };
  auto share = [](const std::string& s) {
    const auto found = launch.standings.find(s);
    return found == launch.standings.end() ? -1.0 : Share(found->second);  // new: first
  };
  const bool othersWarm = std::any_of(
      skills.begin(), skills.end(), [&](const std::string& s) { return fresh(s) && !cooling(s); });
  std::vector<std::string> best;
  for (const std::string& s : skills) {
    if (!fresh(s) || (othersWarm && cooling(s))) continue;
    if (best.empty()) {
      best.push_back(s);
      continue;
    }
    const int a = asked(s), b = asked(best.front());
    const double sa = share(s), sb = share(best.front());
    if (a < b || (a == b && sa < sb)) {
      best.assign(1, s);
    } else if (a == b && sa == sb) {
      best.push_back(s);
    }
  }
  if (best.empty()) return {};
  return best[static_cast<size_t>(pc::Random(static_cast<int>(best.size())))];
}

bool AskedInLaunch(const std::string& item) {
  return launch.itemsAsked.count(item) != 0;
}

void NoteAskedItem(const std::string& item) {
  launch.itemsAsked.insert(item);
}

void NoteJudgedProblem(const std::string& skill, const std::string& item, bool correct) {
  const int problem = LaunchProblemNumber();
  launch.itemsAsked.insert(item);
  ++launch.skillsAsked[skill];
  const bool wasReturn = !launch.plannedReturn.empty() && launch.plannedReturn == skill;
  launch.lastSkill = skill;
  launch.lastWasReturn = wasReturn;
  if (launch.plannedReview && launch.reviewed.insert(skill).second) ++launch.reviews;
  launch.plannedReturn.clear();
  launch.plannedReview = false;

  if (!correct) launch.lastMissed[skill] = problem;
  auto miss = std::find_if(launch.misses.begin(), launch.misses.end(),
                           [&skill](const Miss& m) { return m.skill == skill; });
  if (wasReturn && miss != launch.misses.end()) {
    // One of the miss's returns; missed again, it needs no more than the miss gave it.
    --miss->returnsLeft;
    miss->nextAt = problem + RETURN_DISTANCE;
  } else if (!correct) {
    if (miss == launch.misses.end()) {
      launch.misses.push_back({skill, RETURNS_PER_MISS, problem + RETURN_DISTANCE});
    } else {
      miss->returnsLeft = RETURNS_PER_MISS;
      miss->nextAt = std::max(miss->nextAt, problem + RETURN_DISTANCE);
    }
  }
  std::erase_if(launch.misses, [](const Miss& m) { return m.returnsLeft <= 0; });
}

}  // namespace hv
