// The program's current folder.
#include "platform/host/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/history/postgres_history.h"

namespace hv::pc {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

void MakeAbsolute(std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (!ec) path = absolute.string();
}

}  // namespace

std::string DataFolderFor(const HostOptions& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  if (!options.menuStart) return {};
  // A relative $XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
  std::string base = Environment("XDG_DATA_HOME");
  if (base.empty() || base[0] != '/') {
    const std::string home = Environment("HOME");
    base = (home.empty() ? std::string(".") : home) + "/.local/share";
  }
  return base + "/harmovista";
}

bool EnterDataFolder(HostOptions& options, std::string& error) {
  const std::string folder = DataFolderFor(options);
  if (folder.empty()) return true;
  MakeAbsolute(options.scriptPath);
  MakeAbsolute(options.outDir);
  MakeAbsolute(options.midiLog);
  MakeAbsolute(options.audioOut);
  MakeAbsolute(options.soundFont);
  MakeAbsolute(options.reportPath);
  // A history named on the command line is found where the program was started; the default
  // one lives in the data folder beside the setup file.
  if (options.history != "none" && options.history != kDefaultHistoryFile &&
      !IsServerAddress(options.history))
    MakeAbsolute(options.history);
  for (std::string& history : options.histories) {
    if (history != "none" && history != kDefaultHistoryFile && !IsServerAddress(history)) {
      MakeAbsolute(history);
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec) std::filesystem::current_path(folder, ec);
  if (ec) {
    error = "cannot use the data folder " + folder + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace hv::pc
