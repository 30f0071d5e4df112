// The host's problems, kept until the program shows them in the window. Each is also told on
// standard error where it happens.
#pragma once

#include <string>
#include <vector>

namespace hv::pc {

// Keeps one line for the window (the same line is posted once only).
void PostHostNotice(const std::string& line);
std::vector<std::string> TakePostedNotices();

// The cause of a history file that cannot be opened or written, in words that name it: a
// folder without write permission, a missing folder, else SQLite's own message.
std::string HistoryProblemCause(const std::string& path, const std::string& sqliteError);
// Empty when the program can write in `folder`, else what stops it.
std::string FolderWriteProblem(const std::string& folder);

}  // namespace hv::pc
