// The host's problems for the window.
#include "platform/notices.h"

#include <algorithm>
#include <mutex>

namespace hv::pc {
namespace {

// Collects problem lines and hands them over in batches, in posting order. One lock guards both
// lists: a take empties Pending, while Posted keeps its lines, so a repeat is dropped even after
// the first was taken.
std::mutex& NoticeLock() {
  static std::mutex lock;
  return lock;
}
std::vector<std::string>& Pending() {
  static std::vector<std::string> lines;
  return lines;
}
std::vector<std::string>& Posted() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace

void PostHostNotice(const std::string& line) {
  const std::lock_guard<std::mutex> hold(NoticeLock());
  std::vector<std::string>& posted = Posted();
  if (std::find(posted.begin(), posted.end(), line) != posted.end()) return;
  posted.push_back(line);
  Pending().push_back(line);
}

std::vector<std::string> TakePostedNotices() {
  const std::lock_guard<std::mutex> hold(NoticeLock());
  std::vector<std::string> out;
  // Swapping with an empty vector hands over the lines and clears the list in one step.
  out.swap(Pending());
  return out;
}

}  // namespace hv::pc
