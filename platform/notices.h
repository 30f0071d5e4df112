// The host's problems, kept until the program shows them in the window (TakeHostNotices,
// platform/desktop.h). Each is also told on standard error where it happens.
#pragma once

#include <string>
#include <vector>

namespace hv::pc {

// Keeps one line for the window (the same line is posted once only).
void PostHostNotice(const std::string& line);
std::vector<std::string> TakePostedNotices();

}  // namespace hv::pc
