// The answer history: every judged problem appended to a store. The SQLite file keeps it across
// runs (written in WAL mode, one transaction per answer, so a crash never loses a committed
// answer); the memory store keeps it for the run only, when history is switched off.
#pragma once

#include <sys/types.h>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/history/answer.h"

namespace hv::pc {

// Version 1 had no skill column; version 2 adds `skill`; version 3 the answers of an assignment
// (history_assignments.h). An older file is upgraded in place when it is opened for writing
// (history_upgrade.h, then history_assignments.h).
constexpr int HISTORY_SCHEMA_VERSION = 3;
// PRAGMA application_id of a history file: "HVST".
constexpr int HISTORY_APPLICATION_ID = 0x48565354;
constexpr int HISTORY_BUSY_TIMEOUT_MS = 5000;
// The wait for another writer while answers are already waiting to be written: short, so a
// long-held lock does not freeze every answer for the whole timeout.
constexpr int HISTORY_RETRY_BUSY_MS = 100;

// Why a history file could not be used or written.
enum class HistoryCause {
  None,
  Locked,      // another program holds the write lock past the wait
  Full,        // no room left on the disk
  IoError,     // the disk would not read or write
  Damaged,     // fails SQLite's check of its pages
  NotOurs,     // not a history file of this program
  Newer,       // a history file of a later version
  Unknown,     // a schema version this program does not know
  ReadOnly,    // the file or its folder cannot be written
  NotAFile,    // the file or one of its companions (-wal, -shm) is a folder, FIFO, ...
  CannotOpen,  // anything else opening it
};

// A cause that goes away by itself (a lock released, room made): the answers wait and are
// written later. Every other cause leaves the file alone for the run.
bool PassingCause(HistoryCause cause);

// The skill an answer's item implies (the program's own reading of its items; "unknown" where
// it cannot be read): given to the upgrade of version-1 files and to the reading of one for the
// report. Without one every old answer's skill is "unknown".
using SkillReader = std::string (*)(int activity, const std::string& item);
void SetSkillReader(SkillReader reader);
SkillReader CurrentSkillReader();

class HistoryStore {
 public:
  virtual ~HistoryStore() = default;
  // Appends one answer; false (with `error` set) when it could not be committed.
  virtual bool Append(const AnswerRecord& record, std::string& error) = 0;
  // The answers of `student` (every student when empty) in one activity (every activity when
  // 0), oldest first.
  virtual std::vector<AnswerRecord> Answers(const std::string& student, int activity) = 0;
  // How many answers Answers gives.
  virtual size_t Count(const std::string& student, int activity) = 0;
};

// The run's answers in memory. It keeps what adaptive practice reads back (time, student,
// activity, mode, level, problem, item, skill, judgement), not the notes and answers of each
// problem, and each item's and skill's text once.
class MemoryHistory final : public HistoryStore {
 public:
  bool Append(const AnswerRecord& record, std::string& error) override;
  std::vector<AnswerRecord> Answers(const std::string& student, int activity) override;
  size_t Count(const std::string& student, int activity) override;

 private:
  struct Row {
    long long atMs;  // the time, ms since 1970 (-1: none); the review boxes' days come from it
    unsigned student;
    unsigned item;
    unsigned skill;
    int problem;
    unsigned char activity;
    unsigned char level;
    bool practice;
    bool correct;
  };
  unsigned Intern(const std::string& text);
  std::vector<std::string> texts_;
  std::unordered_map<std::string, unsigned> textIndex_;
  std::deque<Row> rows_;  // grows without copying itself
};

// A history file. Open refuses (null, `error` set to one line naming the file and the cause) a
// file that is not a history file of ours, has a newer schema or is damaged, and never writes
// to it; a missing file is created only when `create` is set.
class SqliteHistory final : public HistoryStore {
 public:
  static std::unique_ptr<SqliteHistory> Open(const std::string& path, bool create,
                                             std::string& error);
  static std::unique_ptr<SqliteHistory> Open(const std::string& path, bool create,
                                             std::string& error, HistoryCause& cause,
                                             int busyTimeoutMs = HISTORY_BUSY_TIMEOUT_MS);
  // The file for reading only (the report): never written, not even its journal mode. A
  // damaged file is opened all the same (Damaged() says so) and gives what can be read of it.
  static std::unique_ptr<SqliteHistory> OpenForReading(const std::string& path, std::string& error);
  ~SqliteHistory() override;
  SqliteHistory(const SqliteHistory&) = delete;
  SqliteHistory& operator=(const SqliteHistory&) = delete;

  bool Append(const AnswerRecord& record, std::string& error) override;
  // Why the last Append failed.
  HistoryCause LastCause() const { return lastCause_; }
  std::vector<AnswerRecord> Answers(const std::string& student, int activity) override;
  size_t Count(const std::string& student, int activity) override;
  bool Damaged() const { return damaged_; }
  void SetBusyTimeout(int ms);
  // The row of a commit whose outcome is not known (its sync failed), 0 for none: carried to
  // the next connection to the file when this one is given up.
  long long UncertainRow() const { return uncertainRow_; }
  void SetUncertainRow(long long row) { uncertainRow_ = row; }

 private:
  struct Db;
  explicit SqliteHistory(std::unique_ptr<Db> db);
  std::vector<AnswerRecord> ReadDamaged(const std::string& student, int activity);
  std::unique_ptr<Db> db_;
  HistoryCause lastCause_ = HistoryCause::None;
  bool damaged_ = false;
  // Looked for before the answer is written again, so that it is never doubled.
  long long uncertainRow_ = 0;
};

// Moves a damaged history file (with its -wal and -shm) aside, untouched, to a new name beside
// it that says so ("Harmvst.sqlite.damaged", then ".damaged-2", ...); `kept` is that name.
bool SetAsideDamagedHistory(const std::string& path, std::string& kept, std::string& error);

// The history the machine records to: the file at `path`, opened when it exists and created at
// the first answer; or, for path "none", memory only. An answer that cannot be written for a
// passing cause waits in memory and is written, in order, with the next answer or at the end
// of the run; the user is told once when the history falls behind and once when it has caught
// up. A file that cannot be used for the run is reported once and the run goes on with the
// history in memory; a damaged one is set aside and a fresh one started.
class AnswerHistory {
 public:
  explicit AnswerHistory(std::string path, int busyTimeoutMs = HISTORY_BUSY_TIMEOUT_MS);
  // A last try, with the whole wait, for answers still waiting; says how many were lost.
  ~AnswerHistory();
  AnswerHistory(const AnswerHistory&) = delete;
  AnswerHistory& operator=(const AnswerHistory&) = delete;

  void Record(const AnswerRecord& record);
  std::vector<AnswerRecord> Answers(const std::string& student, int activity);
  size_t Count(const std::string& student, int activity);
  // Answers judged and not yet in the file.
  size_t Waiting() const { return waiting_.size(); }
  // Writes what waits, with a wait of `busyMs` for another writer; true when nothing waits.
  bool Flush(int busyMs);

 private:
  bool EnsureFile(int busyMs, bool quiet);
  bool OpenIfThere();
  void Refuse(const std::string& error);
  void FallBehind(const std::string& error);
  std::string path_;
  int busyTimeoutMs_;
  bool memoryOnly_ = false;
  bool behind_ = false;  // the user was told the history is falling behind
  std::string lastError_;
  std::unique_ptr<SqliteHistory> file_;
  long long uncertainRow_ = 0;        // of a connection given up
  std::deque<AnswerRecord> waiting_;  // judged, in order, not yet committed to the file
  MemoryHistory memory_;              // with history off, or after the file was refused
};

}  // namespace hv::pc
