// Reading answer histories without writing them: files opened for reading only (nothing left
// beside them), and several files read as one, the same answer in two of them counted once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace hv::pc {

class HistoryStore;

// Whether `path` is a plain file that begins as a history file of ours (SQLite's header with
// the history's application id). Only its first bytes are read.
bool LooksLikeHistoryFile(const std::string& path);
// The history files in `folder` (by their first bytes), by name.
std::vector<std::string> HistoryFilesIn(const std::string& folder);

// Opens `path` for reading so that nothing is ever written to it and nothing is left beside it:
//  - with a write-ahead log beside it (a program has it open, or ended without closing it), for
//    reading only (URI mode=ro), through the log and index that are there;
//  - a file or folder that cannot be written, with no log: as immutable (nothing can change it);
//  - otherwise opened for writing but allowed only queries (PRAGMA query_only), so that its
//    last close removes the log and index reading made, as every program of ours does.
// A log that cannot be read (a read-only folder without its index, which SQLite needs and cannot
// make there) leaves the file read alone, immutable, with `*logUnread` set.
// Returns SQLite's result code; `*db` must be closed by the caller whatever the code.
int OpenHistoryForReading(const std::string& path, sqlite3** db, bool* logUnread = nullptr);

// What the report reads of one answer. The texts hold only during the call that gives them.
struct ReadAnswer {
  std::string_view at;  // UTC, 2026-12-26T09:15:02.123Z
  std::string_view student;
  std::string_view studentFile;
  std::string_view skill;  // the skill the problem trains, or its item where none is known
  int activity = 0;
  bool practice = false;
  int level = 0;  // 0 for none
  bool correct = false;
  int64_t answerMs = 0;
  // An answer of an assignment's part (an empty title outside one): mode test, the part, the
  // attempt, the part's problems and a test's pass mark.
  bool test = false;
  std::string_view assignment;
  int part = 0;
  int attempt = 0;
  int partProblems = 0;
  int passMark = 0;
};

// Several history files read as one.
class HistoryReading {
 public:
  HistoryReading();
  ~HistoryReading();
  HistoryReading(const HistoryReading&) = delete;
  HistoryReading& operator=(const HistoryReading&) = delete;

  // Adds a file. False, with `error` one line naming it, when it cannot be read at all (not a
  // history of ours, a newer format, no file). A damaged file is added (read for what can be
  // read of it) with `damaged` set.
  bool Add(const std::string& path, bool& damaged, std::string& error);
  // Adds another store (a server's), named `name`: read through its Answers, so its answers are
  // held while they are brought together with the others.
  void AddStore(const std::string& name, std::unique_ptr<HistoryStore> store);
  // Gives every answer once, in no set order: an answer found in several files (the same time,
  // student, activity, problem and answer) is given once. The pages of each file are checked
  // while it is read; false when a file turned out damaged: what was given is to be forgotten
  // and Each called again, which then gives what can be read of that file.
  bool Each(const std::function<void(const ReadAnswer&)>& each);
  // Whether the file added `index`-th is damaged (known after Each).
  bool Damaged(size_t index) const;
  // Whether the write-ahead log of the file added `index`-th could not be read: the answers in
  // it are not given.
  bool LogUnread(size_t index) const;
  // The answers read from each file, in the order added (after Each).
  const std::vector<size_t>& PerFile() const { return perFile_; }

 private:
  struct Source;
  void ReadAll(const std::function<void(const ReadAnswer&)>& each);
  std::vector<std::unique_ptr<Source>> sources_;
  std::vector<size_t> perFile_;
};

}  // namespace hv::pc
