// The answer history: every judged problem appended to a store. The SQLite file keeps it across
// runs (written in WAL mode, one transaction per answer, so a crash never loses a committed
// answer); the memory store keeps it for the run only, when history is switched off.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/history/answer.h"

namespace hv::pc {

// Version 1 had no skill column; version 2 adds `skill` (history_upgrade.h); version 3 adds
// each answer's own id (`uid`, unique) and an index of the answers by student file; version 4
// the answers of an assignment (history_assignments.h). An older file is upgraded in place,
// step by step, when it is opened for writing.
constexpr int HISTORY_SCHEMA_VERSION = 4;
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

// A history file from this size up has its pages checked on a thread of its own (the check
// reads every page: about 0.45 s for a million answers), so that a launch does not wait for it;
// a smaller one is checked at opening.
constexpr long long HISTORY_CHECK_APART_BYTES = 4LL << 20;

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
  // The answers of the student whose file is `studentFile` (as DOS folds names: without regard
  // to case, within the data folder; StudentFileKey), in one activity (every activity when 0),
  // oldest first. Answers given with no student file belong to no student.
  virtual std::vector<AnswerRecord> StudentAnswers(const std::string& studentFile,
                                                   int activity) = 0;
  virtual size_t StudentCount(const std::string& studentFile, int activity) = 0;
};

// A student file's name as the history records it: relative to the data folder (the current
// folder) when it is inside it, with "/" between folders and no "./"; its case as typed.
std::string RecordedStudentFile(const std::string& typed);
// The same name as DOS folds it (upper case): two names with one key are one student file.
std::string StudentFileKey(const std::string& typed);
// A new answer id: a random (version 4) UUID.
std::string NewAnswerUid();

// The run's answers in memory. It keeps what adaptive practice reads back (time, student,
// student file, activity, mode, level, problem, item, skill, judgement), not the notes and
// answers of each problem, and each item's and skill's text once.
class MemoryHistory final : public HistoryStore {
 public:
  bool Append(const AnswerRecord& record, std::string& error) override;
  std::vector<AnswerRecord> Answers(const std::string& student, int activity) override;
  size_t Count(const std::string& student, int activity) override;
  std::vector<AnswerRecord> StudentAnswers(const std::string& studentFile, int activity) override;
  size_t StudentCount(const std::string& studentFile, int activity) override;

 private:
  struct Row {
    long long atMs;  // the time, ms since 1970 (-1: none); the review boxes' days come from it
    unsigned student;
    unsigned file;  // StudentFileKey of the student file
    unsigned item;
    unsigned skill;
    int problem;
    unsigned char activity;
    unsigned char level;
    bool practice;
    bool correct;
  };
  unsigned Intern(const std::string& text);
  // The answer a row keeps (without its student file).
  AnswerRecord RecordOf(const Row& row) const;
  std::vector<std::string> texts_;
  std::unordered_map<std::string, unsigned> textIndex_;
  std::deque<Row> rows_;  // grows without copying itself
};

// A history file. On a network share (networkShare) it keeps a rollback journal instead of
// the write-ahead log, which needs memory shared by every program using the file. Open refuses
// (null, `error` set to one line naming the file and the cause) a file that is not a history file
// of ours, has a newer schema or is damaged, and never writes to it; a missing file is created only
// when `create` is set.
class SqliteHistory final : public HistoryStore {
 public:
  static std::unique_ptr<SqliteHistory> Open(const std::string& path, bool create,
                                             std::string& error);
  // With `pagesChecked` the page check is left out: the caller has just checked this file.
  static std::unique_ptr<SqliteHistory> Open(const std::string& path, bool create,
                                             std::string& error, HistoryCause& cause,
                                             int busyTimeoutMs = HISTORY_BUSY_TIMEOUT_MS,
                                             bool networkShare = false, bool pagesChecked = false);
  // An existing history file of ours (by its ids, its pages not looked at) for reading only,
  // while its pages are being checked: nothing is written to it, not its journal mode nor a
  // checkpoint at closing. Null (`error`, `cause` set) where Open would refuse it at once.
  static std::unique_ptr<SqliteHistory> OpenUnchecked(const std::string& path, std::string& error,
                                                      HistoryCause& cause);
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
  std::vector<AnswerRecord> StudentAnswers(const std::string& studentFile, int activity) override;
  size_t StudentCount(const std::string& studentFile, int activity) override;
  // StudentAnswers one answer at a time, without holding them all.
  void ForEachStudentAnswer(const std::string& studentFile, int activity,
                            const std::function<void(const AnswerRecord&)>& take);
  // The practice summary kept for the student file in `activity` (history_summaries.h);
  // false for none.
  bool KeptSummary(const std::string& studentFile, int activity, PracticeSummaryRecord& out);
  // Keeps it, waiting for another writer no longer than `busyMs`; false when it could not be
  // kept (it is a cache: nothing is lost).
  bool KeepSummary(const std::string& studentFile, int activity,
                   const PracticeSummaryRecord& summary, int busyMs);
  // The student file's answers in `activity` after the answer with id `after`, oldest first,
  // each given to `take` with only what adaptive practice reads of it (time, mode, level,
  // problem, skill, judgement); `after` moves to the last one's id. How many were given. The
  // index of the answers by student file finds them without reading the others.
  size_t StudentAnswersAfter(const std::string& studentFile, int activity, int64_t& after,
                             const std::function<void(const AnswerRecord&)>& take);
  // Takes the answers with these ids out of the file, in one transaction (a spool's answers
  // once a server has them).
  bool Remove(const std::vector<std::string>& uids, std::string& error);
  bool Damaged() const { return damaged_; }
  // The schema version the file had when it was opened (OpenUnchecked).
  long long SchemaVersion() const;
  // Lets the last close of an OpenUnchecked file checkpoint and remove the log and index its
  // opening made: for a log that holds nothing, so that nothing is written to the file.
  void CheckpointAtClose();
  void SetBusyTimeout(int ms);
  // The row of a commit whose outcome is not known (its sync failed), 0 for none: carried to
  // the next connection to the file when this one is given up.
  long long UncertainRow() const { return uncertainRow_; }
  void SetUncertainRow(long long row) { uncertainRow_ = row; }

 private:
  struct Db;
  explicit SqliteHistory(std::unique_ptr<Db> db);
  std::vector<AnswerRecord> ReadDamaged(const std::string& student, const std::string& fileKey,
                                        int activity);
  std::vector<AnswerRecord> Select(const std::string& where, const std::string& key, int activity);
  void SelectEach(const std::string& where, const std::string& key, int activity,
                  const std::function<void(const AnswerRecord&)>& take);
  size_t CountWhere(const std::string& where, const std::string& key, int activity);
  std::unique_ptr<Db> db_;
  HistoryCause lastCause_ = HistoryCause::None;
  bool damaged_ = false;
  // Looked for before the answer is written again, so that it is never doubled.
  long long uncertainRow_ = 0;
};

// Moves a damaged history file (with its -wal and -shm) aside, untouched, to a new name beside
// it that says so ("Harmvst.sqlite.damaged", then ".damaged-2", ...); `kept` is that name.
bool SetAsideDamagedHistory(const std::string& path, std::string& kept, std::string& error);

class ServerHistory;

// How long a server that could not be reached is left alone before it is tried again (at the
// next answer or reading after that; doubled by each failed try, up to two minutes), so that
// an unreachable server does not hold up every answer by its connection timeout.
constexpr int HISTORY_SERVER_RETRY_MS = 10000;

// The history the machine records to: the file at `address`, opened when it exists and created at
// the first answer; a PostgreSQL server for a server address (postgresql://...), with the answers
// it cannot take kept in a local spool file (HISTORY_SPOOL_FILE, in the current folder) and
// sent when it can; or, for "none", memory only. An answer that cannot be written for a
// passing cause waits in memory and is written, in order, with the next answer or at the end
// of the run; the user is told once when the history falls behind and once when it has caught
// up. A file that cannot be used for the run is reported once and the run goes on with the
// history in memory; a damaged one is set aside and a fresh one started. A file on a network
// share is kept for this machine only (file_system.h): its name gets the machine's name, and
// the other machines' files beside it are read too.
//
// Answers given with no student file are recorded (student_file "") and read back, for this
// run only, under the empty student file: they never count for a student.
class AnswerHistory {
 public:
  explicit AnswerHistory(std::string address, int busyTimeoutMs = HISTORY_BUSY_TIMEOUT_MS,
                         int serverRetryMs = HISTORY_SERVER_RETRY_MS);
  // A last try, with the whole wait, for answers still waiting; says how many were lost.
  ~AnswerHistory();
  AnswerHistory(const AnswerHistory&) = delete;
  AnswerHistory& operator=(const AnswerHistory&) = delete;

  // Gives the answer an id when it has none.
  void Record(const AnswerRecord& record);
  // By the student's name (every student when empty).
  std::vector<AnswerRecord> Answers(const std::string& student, int activity);
  size_t Count(const std::string& student, int activity);
  // By the student file (HistoryStore::StudentAnswers); "" gives this run's answers given with
  // no student file.
  std::vector<AnswerRecord> StudentAnswers(const std::string& studentFile, int activity);
  size_t StudentCount(const std::string& studentFile, int activity);
  // StudentAnswers one answer at a time; from the file without holding them all.
  void ForEachStudentAnswer(const std::string& studentFile, int activity,
                            const std::function<void(const AnswerRecord&)>& take);
  // Gives `fold` the student's answers in `activity`, oldest first, as adaptive practice reads
  // them: from the summary kept in the history file for `rules` on (AnswerFold), then the
  // file's answers after it, then those still waiting to be written; and keeps the summary of
  // the file's answers again when there were any after it (on a server, the same there:
  // ServerHistory::FoldStudentAnswers). No summary is kept on a share, with history off, or
  // for answers given with no student file: there the fold starts with none and is given
  // every answer.
  void FoldStudentAnswers(const std::string& studentFile, int activity, int rules,
                          AnswerFold& fold);
  // Answers judged and not yet in the file.
  size_t Waiting() const { return waiting_.size(); }
  // Writes what waits, with a wait of `busyMs` for another writer; true when nothing waits.
  bool Flush(int busyMs);
  // Takes the answers with these ids out (those waiting and those in the file).
  bool Remove(const std::vector<std::string>& uids);
  // The file written (for a share, this machine's own), "" for a server or none.
  const std::string& Path() const { return path_; }

 private:
  bool EnsureFile(int busyMs, bool quiet, bool pagesChecked = false);
  bool OpenIfThere();
  bool StartPageCheck();
  // Ends the page check (waiting for it with `wait`) and opens the file as its outcome says;
  // false while it is still running.
  bool FinishPageCheck(bool wait);
  void Refuse(const std::string& error);
  void FallBehind(const std::string& error);
  template <typename Read>
  std::vector<AnswerRecord> Gather(Read read,
                                   bool (*match)(const AnswerRecord&, const std::string&),
                                   const std::string& who, int activity);
  std::string path_;
  std::string sharedPath_;  // on a network share: the name the machines' files come from
  bool networkShare_ = false;
  int busyTimeoutMs_;
  bool memoryOnly_ = false;
  bool behind_ = false;  // the user was told the history is falling behind
  std::string lastError_;
  std::unique_ptr<SqliteHistory> file_;
  std::unique_ptr<ServerHistory> server_;
  // While the pages of a large file are checked: the check, and the file open for reading only.
  // Nothing is written to the file before the check has passed.
  struct PageCheck;
  std::unique_ptr<PageCheck> check_;
  std::unique_ptr<SqliteHistory> unchecked_;
  long long uncertainRow_ = 0;        // of a connection given up
  std::deque<AnswerRecord> waiting_;  // judged, in order, not yet committed to the file
  // Practice summaries made while the file's pages were being checked, kept once it has passed
  // (at the next reading, answer or the end of the run), into the file they were read from.
  struct PendingSummary {
    std::string studentFile;
    int activity;
    PracticeSummaryRecord summary;
    struct stat file;
  };
  std::vector<PendingSummary> pendingSummaries_;
  void KeepPendingSummaries();
  MemoryHistory memory_;     // with history off, or after the file was refused
  MemoryHistory anonymous_;  // this run's answers given with no student file
};

// The spool of a server history: the answers the server could not take yet.
inline constexpr const char* HISTORY_SPOOL_FILE = "Harmvst.spool.sqlite";

}  // namespace hv::pc
