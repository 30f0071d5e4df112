// The part of a fold of the answers (AnswerFold) every store with practice summaries does alike:
// the file's (SqliteHistory) and a server's (PostgresHistory). Internal to platform/history.
#pragma once

#include <cstdint>
#include <string>

#include "platform/history/answer.h"

namespace hv::pc {

// Starts `fold` from the summary `store` keeps for the student in `activity` (when it was made
// under `rules` and the fold takes it; else from no answer) and gives it the store's answers
// after it; `through` becomes the id of the last one given. How many were given.
template <class Store>
size_t FoldFromKeptSummary(Store& store, const std::string& studentFile, int activity, int rules,
                           AnswerFold& fold, int64_t& through) {
  PracticeSummaryRecord kept;
  bool found = store.KeptSummary(studentFile, activity, kept) && kept.rules == rules;
  if (found && !fold.Start(&kept)) found = false;
  if (!found) fold.Start(nullptr);
  through = found ? kept.through : 0;
  return store.StudentAnswersAfter(studentFile, activity, through,
                                   [&fold](const AnswerRecord& r) { fold.Take(r); });
}

// What to keep after that: the fold's summary, under `rules`, reaching `through`.
inline PracticeSummaryRecord SummaryToKeep(const AnswerFold& fold, int rules, int64_t through) {
  PracticeSummaryRecord summary = fold.Summary();
  summary.rules = rules;
  summary.through = through;
  return summary;
}

}  // namespace hv::pc
