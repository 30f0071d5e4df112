// The causes of the host's problems in words, and the data folder's problems told.
#include "platform/host/host_notices.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/host/data_folder.h"
#include "platform/host/options.h"

namespace hv::pc {

std::string FolderWriteProblem(const std::string& folder) {
  const std::string where = folder.empty() ? std::string(".") : folder;
  if (access(where.c_str(), W_OK | X_OK) == 0) return {};
  const int error = errno;
  return "cannot write in the folder " + where + ": " + std::strerror(error);
}

std::string HistoryProblemCause(const std::string& path, const std::string& sqliteError) {
  std::error_code ec;
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  if (!std::filesystem::is_directory(folder, ec)) {
    return "the folder " + folder + " does not exist";
  }
  // SQLite says "unable to open database file" for a folder it may not write its file or its
  // journal in: the folder's permission is the cause.
  if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) {
    return "the history " + path + " is read-only";
  }
  const std::string problem = FolderWriteProblem(folder);
  return problem.empty() ? sqliteError : problem;
}

bool EnterDataFolderOrTell(HostOptions& options) {
  std::string message;
  if (!EnterDataFolder(options, message)) {
    std::fprintf(stderr, "harmovista: %s\n", message.c_str());
    if (!options.reportPath.empty() || (options.headless && !options.menuStart)) return false;
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    PostHostNotice("The data folder cannot be used (" + message + "). Your files are kept in " +
                   here + " instead.");
    return true;
  }
  const std::string folder = DataFolderFor(options);
  if (folder.empty()) return true;
  std::error_code ec;
  const std::string problem = FolderWriteProblem(std::filesystem::current_path(ec).string());
  if (!problem.empty()) {
    std::fprintf(stderr, "harmovista: the data folder %s: %s\n", folder.c_str(), problem.c_str());
    PostHostNotice("Nothing can be saved in the data folder " + folder + ": " + problem + ".");
  }
  return true;
}

}  // namespace hv::pc
