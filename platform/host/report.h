// The progress report: one self-contained HTML page (inline SVG charts, no scripts, nothing
// from the network) made from the answer history.
#pragma once

#include <string>
#include <vector>

#include "platform/history/answer.h"

namespace hv::pc {

// The activities' names, index = ActivityId (element 0, Free Form Play, is never asked for). The
// platform holds no copy: the program's own table is handed in (platform/host/main.cpp).
using ActivityNames = std::vector<std::string>;

// The page for these answers (oldest first), each activity named from `names`. `note` is shown
// when there are none (why not); `warnings` above everything (a damaged history).
std::string ReportHtml(const std::vector<AnswerRecord>& answers, const std::string& source,
                       const std::string& note, const ActivityNames& names,
                       const std::vector<std::string>& warnings = {});
// Reads the history file and writes the report. A missing or empty history gives a page that
// says so; a damaged one, what can be read of it under a line that says it is damaged. Damaged
// files set aside beside it (FILE.damaged, FILE.damaged-2, ...) add what can be read of them,
// each under a line of its own. False with `error` set only when the page cannot be written.
bool WriteReport(const std::string& historyPath, const std::string& reportPath,
                 const ActivityNames& names, std::string& error);

}  // namespace hv::pc
