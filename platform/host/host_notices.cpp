// The host's problems for the window, and their causes in words.
#include "platform/host/host_notices.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace hv::pc {
namespace {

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
  out.swap(Pending());
  return out;
}

std::string FolderWriteProblem(const std::string& folder) {
  const std::string where = folder.empty() ? std::string(".") : folder;
  if (access(where.c_str(), W_OK | X_OK) == 0) return {};
  const int error = errno;
  return "cannot write in the folder " + where + ": " + std::strerror(error);
}

std::string HistoryProblemCause(const std::string& path, const std::string& sqliteError) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
  if (ec) folder = ".";
  if (!std::filesystem::is_directory(folder, ec)) {
    return "the folder " + folder.string() + " of the history " + path + " does not exist";
  }
  // SQLite says "unable to open database file" for a folder it may not write its file or its
  // journal in: the folder's permission is the cause.
  if (access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0) {
    const std::string problem = FolderWriteProblem(folder.string());
    if (!problem.empty()) return problem;
  } else {
    return "the history " + path + " is read-only";
  }
  return sqliteError;
}

}  // namespace hv::pc
