// The progress report: one self-contained HTML page (inline SVG charts, no scripts, nothing
// from the network) made from one or more answer histories.
#pragma once

#include <string>
#include <vector>

#include "platform/history/answer.h"

namespace hv::pc {

// The comment every report of ours begins with (after its doctype line): a file that does not
// begin so is never written over.
inline constexpr const char* kReportMarker = "<!-- Harmovista progress report -->";

enum class ReportOutcome {
  Written,
  Refused,  // the target is there and is not a report of ours: left as it is
  Failed,   // the page could not be written (the target, if there, left as it was)
};

// Reads every history of `histories` (history files, folders of them, "none") for reading only,
// each answer found in several of them once, and writes the page to `reportPath`: to a new file
// beside it, then renamed over it. A missing or empty history gives a page that says so; a
// damaged one, what can be read of it under a line that says it is damaged. Damaged files set
// aside beside a history file (FILE.damaged, FILE.damaged-2, ...) add what can be read of them,
// each under a line of its own. `error` is one line when the outcome is not Written.
ReportOutcome WriteReport(const std::vector<std::string>& histories, const std::string& reportPath,
                          std::string& error);

// The page for answers held in memory (a run's, with no history file); `source` says where they
// come from, `note` is shown when there are none.
std::string ReportHtml(const std::vector<AnswerRecord>& answers, const std::string& source,
                       const std::string& note);

}  // namespace hv::pc
