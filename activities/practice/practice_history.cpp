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

// The launches in a run of answers of one activity: a launch starts where the problem number
// does not go up.
std::vector<std::vector<pc::AnswerRecord>> Launches(const std::vector<pc::AnswerRecord>& rows) {
  std::vector<std::vector<pc::AnswerRecord>> launches;
  int previous = 0;
  for (const pc::AnswerRecord& r : rows) {
    if (launches.empty() || r.problem <= previous) launches.emplace_back();
    launches.back().push_back(r);
    previous = r.problem;
  }
  return launches;
}

}  // namespace

// differs: practice-auto
int HistoryLevel(int activity) {
  const auto launches = Launches(pc::PastAnswers(studentName, activity));
  for (auto it = launches.rbegin(); it != launches.rend(); ++it) {
    const std::vector<pc::AnswerRecord>& launch = *it;
    // Only a finished practice launch moves the level; an aborted one leaves it.
    if (launch.size() != static_cast<size_t>(PRACTICE_PROBLEMS) || !launch.front().practice) {
      continue;
    }
    const int rights = static_cast<int>(
        std::count_if(launch.begin(), launch.end(), [](const auto& r) { return r.correct; }));
    return NextLevel(std::clamp(launch.front().level, 1, PRACTICE_LEVELS), rights);
  }
  return 0;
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
  std::vector<std::pair<std::string, bool>> answers;
  for (const pc::AnswerRecord& r : pc::PastAnswers(studentName, activity)) {
    if (r.practice) answers.emplace_back(r.item, r.correct);
  }
  earlierItems = ItemsToPractise(answers);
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
