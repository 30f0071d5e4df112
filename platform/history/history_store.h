// The answer history: every judged problem appended to a store. The SQLite file keeps it across
// runs (written in WAL mode, one transaction per answer, so a crash never loses a committed
// answer); the memory store keeps it for the run only, when history is switched off.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/history/answer.h"

namespace hv::pc {

// Version 1 had no skill column; version 2 adds `skill`. A version-1 file is upgraded in place
// when it is opened for writing.
constexpr int HISTORY_SCHEMA_VERSION = 2;
// PRAGMA application_id of a history file: "HVST".
constexpr int HISTORY_APPLICATION_ID = 0x48565354;
constexpr int HISTORY_BUSY_TIMEOUT_MS = 5000;

// The skill an answer's item implies (the program's own reading of its items; "unknown" where
// it cannot be read): given to the upgrade of version-1 files. Without one every old answer
// gets "unknown".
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
};

class MemoryHistory final : public HistoryStore {
 public:
  bool Append(const AnswerRecord& record, std::string& error) override;
  std::vector<AnswerRecord> Answers(const std::string& student, int activity) override;

 private:
  std::vector<AnswerRecord> rows_;
};

// A history file. Open refuses (null, `error` set to one line) a file that is not a history
// file of ours or has a newer schema, and never writes to it; a missing file is created only
// when `create` is set.
class SqliteHistory final : public HistoryStore {
 public:
  static std::unique_ptr<SqliteHistory> Open(const std::string& path, bool create,
                                             std::string& error);
  // The file for reading only (the report): never written, not even its journal mode.
  static std::unique_ptr<SqliteHistory> OpenForReading(const std::string& path, std::string& error);
  ~SqliteHistory() override;
  SqliteHistory(const SqliteHistory&) = delete;
  SqliteHistory& operator=(const SqliteHistory&) = delete;

  bool Append(const AnswerRecord& record, std::string& error) override;
  std::vector<AnswerRecord> Answers(const std::string& student, int activity) override;

 private:
  struct Db;
  explicit SqliteHistory(std::unique_ptr<Db> db);
  std::unique_ptr<Db> db_;
};

// The history the machine records to: the file at `path`, opened when it exists (a file that
// cannot be used is reported once on standard error and the run goes on without history) and
// created at the first answer; or, for path "none", memory only.
class AnswerHistory {
 public:
  explicit AnswerHistory(std::string path);
  void Record(const AnswerRecord& record);
  std::vector<AnswerRecord> Answers(const std::string& student, int activity);

 private:
  bool EnsureFile();
  void Refuse(const std::string& error);
  std::string path_;
  bool refused_ = false;
  std::unique_ptr<SqliteHistory> file_;
  MemoryHistory memory_;  // with history off, or after the file was refused
};

}  // namespace hv::pc
