// Adaptive practice from the answer history.
#include "activities/practice/practice_history.h"

#include <algorithm>
#include <map>

#include "activities/practice/practice.h"
#include "platform/pc.h"
#include "state/state.h"

namespace hv {

namespace {

// A miss of this launch waiting to be asked again.
struct Miss {
  std::string item;
  int problem = 0;
};

std::vector<Miss> launchMisses;
std::vector<std::string> earlierItems;  // from earlier launches, still to be practised
std::string lastItem;                   // the item of the problem before

// What adaptive practice keeps of a student's history of one activity: the level the last
// finished practice launch earned, the launch going on, and each practice item's standing.
// It is read from the history once and then follows every answer recorded; it grows with the
// items asked, not with the answers.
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
  // Practice items in the order first asked, each with its rights since its last miss (-1:
  // never missed).
  std::vector<std::string> items;
  std::map<std::string, int> rightsSinceMiss;

  // The level a finished practice launch earns; 0 for any other.
  int LaunchEarns() const {
    if (launchAnswers != PRACTICE_PROBLEMS || !launchPractice) return 0;
    return NextLevel(std::clamp(launchLevel, 1, PRACTICE_LEVELS), launchRights);
  }

  void Take(int problem, bool practice, int level, const std::string& item, bool correct) {
    ++answers;
    if (launchAnswers == 0 || problem <= launchPrevious) {
      if (const int earned = LaunchEarns(); earned != 0) earnedLevel = earned;
      launchAnswers = 0;
      launchPractice = practice;
      launchLevel = level;
      launchRights = 0;
    }
    ++launchAnswers;
    if (correct) ++launchRights;
    launchPrevious = problem;
    if (!practice) return;
    auto found = rightsSinceMiss.find(item);
    if (found == rightsSinceMiss.end()) {
      found = rightsSinceMiss.emplace(item, -1).first;
      items.push_back(item);
    }
    if (!correct) {
      found->second = 0;
    } else if (found->second >= 0) {
      ++found->second;
    }
  }

  int Level() const {
    const int earned = LaunchEarns();
    return earned != 0 ? earned : earnedLevel;
  }
};

struct SummaryKey {
  std::string student;
  int activity;
  auto operator<=>(const SummaryKey&) const = default;
};

std::map<SummaryKey, ActivitySummary> summaries;

// The summary of the student's history of `activity`, read again whenever the history holds
// answers it has not taken in (another program sharing the file, another history).
ActivitySummary& Summary(const std::string& student, int activity) {
  ActivitySummary& summary = summaries[{student, activity}];
  if (static_cast<size_t>(pc::PastAnswerCount(student, activity)) != summary.answers) {
    summary = ActivitySummary();
    for (const pc::AnswerRecord& r : pc::PastAnswers(student, activity)) {
      summary.Take(r.problem, r.practice, r.level, r.item, r.correct);
    }
  }
  return summary;
}

}  // namespace

// differs: practice-auto
int HistoryLevel(int activity) {
  return Summary(studentName, activity).Level();
}

std::vector<std::string> ItemsToPractise(const std::vector<std::pair<std::string, bool>>& answers) {
  std::map<std::string, int> rightsSinceMiss;  // -1: never missed
  std::vector<std::string> order;
  for (const auto& [item, correct] : answers) {
    auto found = rightsSinceMiss.find(item);
    if (found == rightsSinceMiss.end()) {
      found = rightsSinceMiss.emplace(item, -1).first;
      order.push_back(item);
    }
    if (!correct) {
      found->second = 0;
    } else if (found->second >= 0) {
      ++found->second;
    }
  }
  std::vector<std::string> out;
  for (const std::string& item : order) {
    const int rights = rightsSinceMiss[item];
    if (rights >= 0 && rights < 2) out.push_back(item);
  }
  return out;
}

void BeginItemPractice(int activity) {
  launchMisses.clear();
  earlierItems.clear();
  lastItem.clear();
  if (!AdaptiveLevels() || activity < 1) return;
  const ActivitySummary& summary = Summary(studentName, activity);
  for (const std::string& item : summary.items) {
    const int rights = summary.rightsSinceMiss.at(item);
    if (rights >= 0 && rights < 2) earlierItems.push_back(item);
  }
}

void NoteRecordedAnswer(const std::string& student, int activity, int problem, bool practice,
                        int level, const std::string& item, bool correct) {
  const auto found = summaries.find({student, activity});
  if (found != summaries.end()) found->second.Take(problem, practice, level, item, correct);
}

std::string WantedItem() {
  if (!AdaptiveLevels()) return {};
  const int problem = LaunchProblemNumber();
  // A miss of this launch comes back two or three problems after it.
  std::erase_if(launchMisses, [problem](const Miss& m) { return problem > m.problem + 3; });
  for (const Miss& m : launchMisses) {
    if (problem >= m.problem + 2 && m.item != lastItem) return m.item;
  }
  // An item of earlier launches, in one problem of three.
  if (earlierItems.empty() || pc::Random(3) != 0) return {};
  const std::string& item =
      earlierItems[static_cast<size_t>(pc::Random(static_cast<int>(earlierItems.size())))];
  return item == lastItem ? std::string() : item;
}

void NoteJudgedItem(const std::string& item, bool correct) {
  lastItem = item;
  // Asked again: the miss has come back (and goes on the list again when missed again).
  std::erase_if(launchMisses, [&item](const Miss& m) { return m.item == item; });
  if (!correct) launchMisses.push_back({item, LaunchProblemNumber()});
  auto earlier = std::find(earlierItems.begin(), earlierItems.end(), item);
  // Within the launch the item's own misses bring it back; the earlier list loses it once it
  // has been asked.
  if (earlier != earlierItems.end()) earlierItems.erase(earlier);
}

}  // namespace hv
