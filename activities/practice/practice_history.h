// Adaptive practice from the answer history: the level a launch starts at, and the items that
// come back. With adaptive levels a launch of an activity starts one level above the student's
// last finished launch of it with 8 or more of 10 right, one below after 4 or fewer (level 1 at
// first). An item missed in the launch is asked again within the next three problems (never in
// the very next one, which must differ from the one before it); items missed in earlier
// launches come back more often until they have been answered right twice since.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "activities/practice/answer_history.h"

namespace hv {

constexpr int ITEM_REDRAWS = 5000;  // draws a generator gets to hit a wanted item

// The level the student's last finished practice launch of `activity` has earned; 0 when the
// history holds none.
int HistoryLevel(int activity);

// At a launch's start (with the launch history): the items of earlier launches still to be
// practised.
void BeginItemPractice(int activity);
// The item the running problem should ask, empty for any.
std::string WantedItem();
// An answer recorded in the history, for what adaptive practice keeps of it.
void NoteRecordedAnswer(const std::string& student, int activity, int problem, bool practice,
                        int level, const std::string& item, bool correct);
// A judged problem's item, for the items that come back.
void NoteJudgedItem(const std::string& item, bool correct);

// The items of earlier answers (oldest first, each with its judgement) still to be practised:
// missed and not answered right twice since.
std::vector<std::string> ItemsToPractise(const std::vector<std::pair<std::string, bool>>& answers);

// A practice problem from `draw` (a generator returning a question), drawn again, at most
// ITEM_REDRAWS times, until `name` of it is the wanted item. A `draw` that takes the wanted
// item (empty for any) may build its question around it where a redraw would seldom hit it.
template <class Draw, class Name>
auto DrawWantedItem(Draw draw, Name name) {
  const std::string wanted = WantedItem();
  auto once = [&] {
    if constexpr (std::is_invocable_v<Draw&, const std::string&>) {
      return draw(wanted);
    } else {
      return draw();
    }
  };
  auto question = once();
  for (int k = 1; !wanted.empty() && name(question) != wanted && k < ITEM_REDRAWS; ++k) {
    question = once();
  }
  return question;
}

}  // namespace hv
