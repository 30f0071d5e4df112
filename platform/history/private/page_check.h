// The page check of a history file, for the machine's history to run on a thread of its own:
// SQLite's quick_check through a connection of its own that only reads and never checkpoints
// at closing. Internal to platform/history.
#pragma once

#include <mutex>
#include <string>

struct sqlite3;

namespace hv::pc {

class HistoryPageCheck {
 public:
  // Whether `path` is a sound history file of ours (an empty one is not); false too when cut
  // short.
  bool Run(const std::string& path, int busyMs);
  // From another thread: cuts a check short.
  void Interrupt();

 private:
  std::mutex mutex_;  // guards `db_` against an interruption while it closes
  sqlite3* db_ = nullptr;
  bool interrupted_ = false;
};

}  // namespace hv::pc
