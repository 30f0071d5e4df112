// The machine's answer history (AnswerHistory): the file with the answers waiting for it, the
// page check of a large file beside the reading, a share's other files, a server with its
// spool, or memory; and what adaptive practice reads of it.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "platform/history/file_system.h"
#include "platform/history/history_store.h"
#include "platform/history/postgres_history.h"
#include "platform/history/private/page_check.h"
#include "platform/history/private/summary_fold.h"
#include "platform/history/server_history.h"
#include "platform/host/host_notices.h"
#include "platform/log.h"

namespace hv::pc {

namespace {

void Say(const std::string& line) {
  log::Sayf("history: %s", line.c_str());
}

bool SameFile(const std::string& path, const struct stat& before) {
  struct stat now {};
  return stat(path.c_str(), &now) == 0 && now.st_dev == before.st_dev &&
         now.st_ino == before.st_ino;
}

}  // namespace

// The page check of a large file, on a thread of its own.
struct AnswerHistory::PageCheck {
  std::thread thread;
  struct stat file {};     // the file checked
  bool logBefore = false;  // a write-ahead log was beside it
  HistoryPageCheck check;
  bool passed = false;  // read once the thread has been joined
  std::atomic<bool> done{false};

  void Run(const std::string& path, int busyMs) {
    passed = check.Run(path, busyMs);
    done = true;
  }
  void Interrupt() { check.Interrupt(); }
};

AnswerHistory::AnswerHistory(std::string address, int busyTimeoutMs, int serverRetryMs)
    : path_(std::move(address)), busyTimeoutMs_(busyTimeoutMs) {
  if (path_ == "none" || path_.empty()) {
    memoryOnly_ = true;
    return;
  }
  if (IsServerAddress(path_)) {
    const std::string server = std::move(path_);
    path_.clear();
    server_ =
        std::make_unique<ServerHistory>(server, HISTORY_SPOOL_FILE, busyTimeoutMs, serverRetryMs);
    return;
  }
  if (OnNetworkShare(FolderOf(path_))) {
    networkShare_ = true;
    sharedPath_ = path_;
    path_ = MachineHistoryFile(sharedPath_);
    Say(FolderOf(sharedPath_) +
        " is on a network share, where one history file cannot be shared by several"
        " machines: this machine keeps its answers in " +
        path_ +
        ", for itself only; for a class on several machines use a server"
        " (--history=postgresql://USER@HOST/DATABASE)");
  }
  struct stat st {};
  if (stat(path_.c_str(), &st) == 0) {
    // A large file is read at once and checked meanwhile; the first write waits for the check.
    if (st.st_size < HISTORY_CHECK_APART_BYTES || !StartPageCheck()) {
      EnsureFile(busyTimeoutMs_, true);
    }
  }
}

bool AnswerHistory::StartPageCheck() {
  std::string error;
  HistoryCause cause = HistoryCause::None;
  struct stat log {};
  const bool logBefore = stat((path_ + "-wal").c_str(), &log) == 0;
  unchecked_ = SqliteHistory::OpenUnchecked(path_, error, cause);
  // A file of an older version is checked and upgraded at once, as it is opened for writing.
  if (unchecked_ && unchecked_->SchemaVersion() != HISTORY_SCHEMA_VERSION) unchecked_.reset();
  if (!unchecked_) return false;
  check_ = std::make_unique<PageCheck>();
  check_->logBefore = logBefore;
  if (stat(path_.c_str(), &check_->file) != 0) {
    check_.reset();
    unchecked_.reset();
    return false;
  }
  PageCheck* check = check_.get();
  check->thread =
      std::thread([check, path = path_, busyMs = busyTimeoutMs_] { check->Run(path, busyMs); });
  return true;
}

bool AnswerHistory::FinishPageCheck(bool wait) {
  if (!check_) return true;
  // Not waited for: the file is read through `unchecked_` until the next look.
  if (!wait && !check_->done) return false;
  check_->thread.join();
  const bool passed = check_->passed && SameFile(path_, check_->file);
  check_.reset();
  unchecked_.reset();
  // A file that did not pass is opened as any other: checked again, and refused or set aside.
  EnsureFile(busyTimeoutMs_, true, passed);
  return true;
}

AnswerHistory::~AnswerHistory() {
  server_.reset();  // its last try to send, then its spool's
  if (check_) {
    // Nothing waits to be written (a write waits for the check): a check still running is cut
    // short and the file left as it is, to be checked again at its next opening; one that has
    // ended is acted on as at any other time (a damaged file set aside).
    if (waiting_.empty() && !check_->done) {
      check_->Interrupt();
      check_->thread.join();
      // The log the reading made holds nothing (it is a reader's): it goes as it came.
      struct stat log {};
      if (!check_->logBefore && (stat((path_ + "-wal").c_str(), &log) != 0 || log.st_size == 0)) {
        unchecked_->CheckpointAtClose();
      }
      check_.reset();
      unchecked_.reset();
      return;
    }
    FinishPageCheck(true);
  }
  if (file_ && waiting_.empty() && !pendingSummaries_.empty()) KeepPendingSummaries();
  if (memoryOnly_ || waiting_.empty()) return;
  if (Flush(busyTimeoutMs_)) return;
  Say(std::to_string(waiting_.size()) + (waiting_.size() == 1 ? " answer" : " answers") +
      " of this run could not be recorded: " + lastError_);
}

void AnswerHistory::Refuse(const std::string& error) {
  Say(error + "; going on without history");
  PostHostNotice("Your answers are not kept in the history: " + HistoryProblemCause(path_, error) +
                 ".");
  memoryOnly_ = true;
  file_.reset();
  std::string ignored;
  for (const AnswerRecord& r : waiting_) memory_.Append(r, ignored);
  waiting_.clear();
  behind_ = false;
}

// differs: history-troubles-said
void AnswerHistory::FallBehind(const std::string& error) {
  lastError_ = error;
  if (behind_) return;
  Say(error + "; the answers are kept and written as soon as it can be");
  behind_ = true;
}

bool AnswerHistory::EnsureFile(int busyMs, bool quiet, bool pagesChecked) {
  if (file_) return true;
  if (memoryOnly_) return false;
  struct stat before {};
  const bool existed = stat(path_.c_str(), &before) == 0;
  std::string error;
  HistoryCause cause = HistoryCause::None;
  file_ = SqliteHistory::Open(path_, true, error, cause, busyMs, networkShare_, pagesChecked);
  if (file_) {
    file_->SetUncertainRow(uncertainRow_);
    uncertainRow_ = 0;
    return true;
  }
  if (cause == HistoryCause::Damaged) {
    // Never written to: it is moved aside whole and a fresh file takes its place (unless
    // another program has done so already).
    std::string kept, why;
    if (existed && SameFile(path_, before) && !SetAsideDamagedHistory(path_, kept, why)) {
      Refuse(error + "; it is left as it is (" + why + ")");
      return false;
    }
    Say(path_ + " is damaged" +
        (kept.empty() ? "; another program has set it aside"
                      : "; it is kept as " + kept + " and a fresh history is started in " + path_));
    uncertainRow_ = 0;  // a row of the damaged file, never of the fresh one
    file_ = SqliteHistory::Open(path_, true, error, cause, busyMs, networkShare_);
    if (file_) return true;
  }
  if (PassingCause(cause)) {
    lastError_ = error;
    if (!quiet) FallBehind(error);
    return false;
  }
  Refuse(error);
  return false;
}

bool AnswerHistory::Flush(int busyMs) {
  if (memoryOnly_ || waiting_.empty()) return waiting_.empty();
  FinishPageCheck(true);
  if (!EnsureFile(busyMs, false)) return false;
  file_->SetBusyTimeout(busyMs);
  while (!waiting_.empty()) {
    std::string error;
    if (!file_->Append(waiting_.front(), error)) {
      const HistoryCause cause = file_->LastCause();
      if (!PassingCause(cause)) {
        Refuse(error);
        return false;
      }
      FallBehind(error);
      // A disk that failed may have left the connection in a state of its own: the next try
      // opens the file again.
      if (cause == HistoryCause::IoError) {
        uncertainRow_ = file_->UncertainRow();
        file_.reset();
      }
      return false;
    }
    waiting_.pop_front();
  }
  file_->SetBusyTimeout(busyTimeoutMs_);
  if (!pendingSummaries_.empty()) KeepPendingSummaries();
  if (behind_) {
    Say("caught up: every answer of this run is recorded in " + path_);
    behind_ = false;
  }
  return true;
}

void AnswerHistory::Record(const AnswerRecord& given) {
  AnswerRecord record = given;
  if (record.uid.empty()) record.uid = NewAnswerUid();
  std::string ignored;
  if (RecordedStudentFile(record.studentFile).empty()) anonymous_.Append(record, ignored);
  if (server_) {
    server_->Record(record);
    return;
  }
  if (memoryOnly_) {
    memory_.Append(record, ignored);
    return;
  }
  waiting_.push_back(record);
  Flush(behind_ ? HISTORY_RETRY_BUSY_MS : busyTimeoutMs_);
}

bool AnswerHistory::Remove(const std::vector<std::string>& uids) {
  if (uids.empty()) return true;
  std::erase_if(waiting_, [&](const AnswerRecord& r) {
    return std::find(uids.begin(), uids.end(), r.uid) != uids.end();
  });
  FinishPageCheck(true);
  if (memoryOnly_ || !OpenIfThere()) return true;
  std::string error;
  return file_->Remove(uids, error);
}

// Reading never creates the file: it is made at the first answer.
bool AnswerHistory::OpenIfThere() {
  if (file_) return true;
  if (!FinishPageCheck(false)) return false;  // read through unchecked_ meanwhile
  if (file_) return true;
  struct stat st {};
  return stat(path_.c_str(), &st) == 0 && EnsureFile(HISTORY_RETRY_BUSY_MS, true);
}

namespace {

bool ByName(const AnswerRecord& r, const std::string& student) {
  return student.empty() || r.student == student;
}

bool ByFile(const AnswerRecord& r, const std::string& key) {
  return !r.studentFile.empty() && StudentFileKey(r.studentFile) == key;
}

}  // namespace

// The file's answers (read by `read`), then the other machines' files of a share, then the
// answers still waiting.
template <typename Read>
std::vector<AnswerRecord> AnswerHistory::Gather(Read read,
                                                bool (*match)(const AnswerRecord&,
                                                              const std::string&),
                                                const std::string& who, int activity) {
  std::vector<AnswerRecord> out;
  if (OpenIfThere()) {
    out = read(*file_);
  } else if (unchecked_) {
    out = read(*unchecked_);
  } else if (memoryOnly_) {
    return read(memory_);
  }
  if (networkShare_) {
    bool others = false;
    for (const std::string& name : OtherMachineHistoryFiles(sharedPath_, path_)) {
      std::string error;
      auto other = SqliteHistory::OpenForReading(name, error);
      if (!other) continue;
      std::vector<AnswerRecord> rows = read(*other);
      out.insert(out.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
      others = true;
    }
    // One student on several machines: their answers in the order they were given.
    if (others) {
      std::stable_sort(out.begin(), out.end(),
                       [](const AnswerRecord& x, const AnswerRecord& y) { return x.at < y.at; });
    }
  }
  for (const AnswerRecord& r : waiting_) {
    if (match(r, who) && (activity == 0 || r.activity == activity)) out.push_back(r);
  }
  return out;
}

size_t AnswerHistory::Count(const std::string& student, int activity) {
  if (server_) return server_->Count(student, activity);
  if (memoryOnly_) return memory_.Count(student, activity);
  if (networkShare_) return Answers(student, activity).size();
  size_t n = 0;
  if (OpenIfThere()) {
    n = file_->Count(student, activity);
  } else if (unchecked_) {
    n = unchecked_->Count(student, activity);
  } else if (memoryOnly_) {
    return memory_.Count(student, activity);
  }
  for (const AnswerRecord& r : waiting_) {
    if (ByName(r, student) && (activity == 0 || r.activity == activity)) ++n;
  }
  return n;
}

std::vector<AnswerRecord> AnswerHistory::Answers(const std::string& student, int activity) {
  if (server_) return server_->Answers(student, activity);
  if (memoryOnly_) return memory_.Answers(student, activity);
  return Gather([&](HistoryStore& store) { return store.Answers(student, activity); }, ByName,
                student, activity);
}

size_t AnswerHistory::StudentCount(const std::string& studentFile, int activity) {
  const std::string key = StudentFileKey(studentFile);
  if (key.empty()) return anonymous_.StudentCount("", activity);
  if (server_) return server_->StudentCount(studentFile, activity);
  if (memoryOnly_) return memory_.StudentCount(studentFile, activity);
  if (networkShare_) return StudentAnswers(studentFile, activity).size();
  size_t n = 0;
  if (OpenIfThere()) {
    n = file_->StudentCount(studentFile, activity);
  } else if (unchecked_) {
    n = unchecked_->StudentCount(studentFile, activity);
  } else if (memoryOnly_) {
    return memory_.StudentCount(studentFile, activity);
  }
  for (const AnswerRecord& r : waiting_) {
    if (ByFile(r, key) && (activity == 0 || r.activity == activity)) ++n;
  }
  return n;
}

std::vector<AnswerRecord> AnswerHistory::StudentAnswers(const std::string& studentFile,
                                                        int activity) {
  const std::string key = StudentFileKey(studentFile);
  if (key.empty()) return anonymous_.StudentAnswers("", activity);
  if (server_) return server_->StudentAnswers(studentFile, activity);
  if (memoryOnly_) return memory_.StudentAnswers(studentFile, activity);
  return Gather([&](HistoryStore& store) { return store.StudentAnswers(studentFile, activity); },
                ByFile, key, activity);
}

void AnswerHistory::ForEachStudentAnswer(const std::string& studentFile, int activity,
                                         const std::function<void(const AnswerRecord&)>& take) {
  const std::string key = StudentFileKey(studentFile);
  if (key.empty() || server_ || memoryOnly_ || networkShare_) {
    for (const AnswerRecord& r : StudentAnswers(studentFile, activity)) take(r);
    return;
  }
  if (SqliteHistory* file = OpenIfThere() ? file_.get() : unchecked_.get()) {
    file->ForEachStudentAnswer(studentFile, activity, take);
  }
  for (const AnswerRecord& r : waiting_) {
    if (ByFile(r, key) && (activity == 0 || r.activity == activity)) take(r);
  }
}

void AnswerHistory::FoldStudentAnswers(const std::string& studentFile, int activity, int rules,
                                       AnswerFold& fold) {
  const std::string key = StudentFileKey(studentFile);
  if (server_ && !key.empty()) {
    server_->FoldStudentAnswers(studentFile, activity, rules, fold);
    return;
  }
  if (key.empty() || memoryOnly_ || networkShare_) {
    fold.Start(nullptr);
    for (const AnswerRecord& r : StudentAnswers(studentFile, activity)) fold.Take(r);
    return;
  }
  SqliteHistory* file = OpenIfThere() ? file_.get() : unchecked_.get();
  if (file_ && !pendingSummaries_.empty()) KeepPendingSummaries();
  if (file == nullptr) {
    fold.Start(nullptr);  // no file yet: only answers waiting for it
  } else {
    struct stat read {};
    stat(path_.c_str(), &read);
    int64_t through = 0;
    if (FoldFromKeptSummary(*file, studentFile, activity, rules, fold, through) > 0) {
      PendingSummary pending{studentFile, activity, SummaryToKeep(fold, rules, through), read};
      std::erase_if(pendingSummaries_, [&](const PendingSummary& p) {
        return p.activity == activity && StudentFileKey(p.studentFile) == key;
      });
      pendingSummaries_.push_back(std::move(pending));
      // While the pages are still being checked it waits: nothing is written to an unchecked
      // file.
      if (OpenIfThere()) KeepPendingSummaries();
    }
  }
  for (const AnswerRecord& r : waiting_) {
    if (ByFile(r, key) && r.activity == activity) fold.Take(r);
  }
}

void AnswerHistory::KeepPendingSummaries() {
  for (const PendingSummary& p : pendingSummaries_) {
    // Only into the file they were read from (not a fresh one started in place of a damaged).
    if (SameFile(path_, p.file)) {
      file_->KeepSummary(p.studentFile, p.activity, p.summary, HISTORY_RETRY_BUSY_MS);
    }
  }
  pendingSummaries_.clear();
}

}  // namespace hv::pc
