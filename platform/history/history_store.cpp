// The answer history's stores.
#include "platform/history/history_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "platform/host/host_notices.h"

namespace hv::pc {

// --- memory --------------------------------------------------------------------------------------

bool MemoryHistory::Append(const AnswerRecord& record, std::string& /*error*/) {
  rows_.push_back(record);
  return true;
}

std::vector<AnswerRecord> MemoryHistory::Answers(const std::string& student, int activity) {
  std::vector<AnswerRecord> out;
  for (const AnswerRecord& row : rows_) {
    if ((student.empty() || row.student == student) && (activity == 0 || row.activity == activity))
      out.push_back(row);
  }
  return out;
}

// --- SQLite --------------------------------------------------------------------------------------

namespace {

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

constexpr const char* kSchema =
    "CREATE TABLE answers ("
    " id INTEGER PRIMARY KEY,"
    " at TEXT NOT NULL,"
    " student TEXT NOT NULL,"
    " student_file TEXT NOT NULL,"
    " activity INTEGER NOT NULL CHECK (activity BETWEEN 1 AND 14),"
    " mode TEXT NOT NULL CHECK (mode IN ('fixed', 'practice')),"
    " level INTEGER CHECK (level IS NULL OR level BETWEEN 1 AND 4),"
    " problem INTEGER NOT NULL,"
    " item TEXT NOT NULL,"
    " question TEXT NOT NULL,"
    " expected TEXT NOT NULL,"
    " given TEXT NOT NULL,"
    " correct INTEGER NOT NULL CHECK (correct IN (0, 1)),"
    " replays INTEGER NOT NULL,"
    " answer_ms INTEGER NOT NULL);"
    "CREATE INDEX answers_by_student ON answers (student, activity, id);";

std::string Message(sqlite3* db) {
  return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message != nullptr ? message : Message(db);
  sqlite3_free(message);
  return false;
}

Statement Prepare(sqlite3* db, const char* sql, std::string& error) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    error = Message(db);
    sqlite3_finalize(st);
    return nullptr;
  }
  return Statement(st);
}

// The single integer a pragma or query gives; false when it fails.
bool QueryInt(sqlite3* db, const char* sql, long long& value, std::string& error) {
  Statement st = Prepare(db, sql, error);
  if (!st) return false;
  const int rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) {
    error = Message(db);
    return false;
  }
  value = sqlite3_column_int64(st.get(), 0);
  return true;
}

std::string ColumnText(sqlite3_stmt* st, int column) {
  const unsigned char* text = sqlite3_column_text(st, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

bool FolderWritable(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat st {};
  // The write bits are looked at, not access(): a folder without them stays untouched even
  // when the program runs as root, as the emulated DOS files are.
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool FileWritable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Whether the open file is a history file of ours (or an empty database, `empty`), by reading
// it only.
bool CheckOurs(sqlite3* db, const std::string& path, bool& empty, std::string& error) {
  long long appId = 0, version = 0, objects = 0;
  std::string why;
  if (!QueryInt(db, "PRAGMA application_id", appId, why) ||
      !QueryInt(db, "PRAGMA user_version", version, why) ||
      !QueryInt(db, "SELECT count(*) FROM sqlite_master", objects, why)) {
    error = path + " is not a history file: " + why;
    return false;
  }
  empty = appId == 0 && version == 0 && objects == 0;
  if (!empty && appId != HISTORY_APPLICATION_ID) {
    error = path + " is not a history file of this program";
    return false;
  }
  if (!empty && version > HISTORY_SCHEMA_VERSION) {
    error = path + " has a newer history format (" + std::to_string(version) + ")";
    return false;
  }
  if (!empty && version != HISTORY_SCHEMA_VERSION) {
    error = path + " has an unknown history format (" + std::to_string(version) + ")";
    return false;
  }
  return true;
}

}  // namespace

struct SqliteHistory::Db {
  Connection connection;
  Statement insert;
};

SqliteHistory::SqliteHistory(std::unique_ptr<Db> db) : db_(std::move(db)) {}
SqliteHistory::~SqliteHistory() = default;

std::unique_ptr<SqliteHistory> SqliteHistory::Open(const std::string& path, bool create,
                                                   std::string& error) {
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  if (!exists && !create) {
    error = "no history file " + path;
    return nullptr;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    error = path + " is not a file";
    return nullptr;
  }
  // The folder takes the file and its write-ahead log.
  if (!FolderWritable(path)) {
    error = "cannot write " + path + ": the folder is read-only";
    return nullptr;
  }
  if (exists && !FileWritable(path)) {
    error = "cannot write " + path + ": the file is read-only";
    return nullptr;
  }
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) {
    error = "cannot open " + path + ": " + Message(raw);
    return nullptr;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), HISTORY_BUSY_TIMEOUT_MS);

  // Only reads until the file is known to be ours (or empty): a foreign file is never written.
  bool empty = false;
  if (!CheckOurs(db.get(), path, empty, error)) return nullptr;
  std::string why;

  long long ignored = 0;
  if (!QueryInt(db.get(), "PRAGMA journal_mode=WAL", ignored, why) ||
      !Exec(db.get(), "PRAGMA synchronous=FULL", why)) {
    error = "cannot use " + path + ": " + why;
    return nullptr;
  }
  if (empty) {
    // Two programs may create the file at once: the schema goes in under the write lock, and
    // only when nobody else has put it there first.
    if (!Exec(db.get(), "BEGIN IMMEDIATE", why)) {
      error = "cannot create " + path + ": " + why;
      return nullptr;
    }
    long long nowVersion = 0;
    bool ok = QueryInt(db.get(), "PRAGMA user_version", nowVersion, why);
    if (ok && nowVersion == 0) {
      ok = Exec(db.get(), kSchema, why) &&
           Exec(db.get(),
                ("PRAGMA application_id=" + std::to_string(HISTORY_APPLICATION_ID) +
                 "; PRAGMA user_version=" + std::to_string(HISTORY_SCHEMA_VERSION))
                    .c_str(),
                why);
    }
    if (!ok || !Exec(db.get(), "COMMIT", why)) {
      std::string rollbackError;
      Exec(db.get(), "ROLLBACK", rollbackError);
      error = "cannot create " + path + ": " + why;
      return nullptr;
    }
  }
  auto parts = std::make_unique<Db>();
  parts->insert = Prepare(db.get(),
                          "INSERT INTO answers (at, student, student_file, activity, mode, level,"
                          " problem, item, question, expected, given, correct, replays, answer_ms)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)",
                          why);
  if (!parts->insert) {
    error = "cannot use " + path + ": " + why;
    return nullptr;
  }
  parts->connection = std::move(db);
  return std::unique_ptr<SqliteHistory>(new SqliteHistory(std::move(parts)));
}

std::unique_ptr<SqliteHistory> SqliteHistory::OpenForReading(const std::string& path,
                                                             std::string& error) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) {
    error = "cannot open " + path + ": " + Message(raw);
    return nullptr;
  }
  sqlite3_busy_timeout(db.get(), HISTORY_BUSY_TIMEOUT_MS);
  bool empty = false;
  if (!CheckOurs(db.get(), path, empty, error)) return nullptr;
  if (empty) {
    error = path + " holds no history";
    return nullptr;
  }
  auto parts = std::make_unique<Db>();
  parts->connection = std::move(db);
  return std::unique_ptr<SqliteHistory>(new SqliteHistory(std::move(parts)));
}

bool SqliteHistory::Append(const AnswerRecord& r, std::string& error) {
  sqlite3* db = db_->connection.get();
  if (!db_->insert) {
    error = "the history is open for reading only";
    return false;
  }
  sqlite3_stmt* st = db_->insert.get();
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  auto text = [st](int index, const std::string& value) {
    sqlite3_bind_text(st, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  };
  text(1, r.at);
  text(2, r.student);
  text(3, r.studentFile);
  sqlite3_bind_int(st, 4, r.activity);
  text(5, r.practice ? "practice" : "fixed");
  if (r.practice && r.level > 0) {
    sqlite3_bind_int(st, 6, r.level);
  } else {
    sqlite3_bind_null(st, 6);
  }
  sqlite3_bind_int(st, 7, r.problem);
  text(8, r.item);
  text(9, r.question);
  text(10, r.expected);
  text(11, r.given);
  sqlite3_bind_int(st, 12, r.correct ? 1 : 0);
  sqlite3_bind_int(st, 13, r.replays);
  sqlite3_bind_int64(st, 14, r.answerMs);
  // One statement outside an explicit transaction is one transaction of its own: committed
  // (and synced) when step returns.
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) {
    error = Message(db);
    return false;
  }
  return true;
}

std::vector<AnswerRecord> SqliteHistory::Answers(const std::string& student, int activity) {
  std::vector<AnswerRecord> out;
  std::string error;
  Statement st = Prepare(db_->connection.get(),
                         "SELECT at, student, student_file, activity, mode, level, problem, item,"
                         " question, expected, given, correct, replays, answer_ms FROM answers"
                         " WHERE (?1 = '' OR student = ?1) AND (?2 = 0 OR activity = ?2)"
                         " ORDER BY id",
                         error);
  if (!st) return out;
  sqlite3_bind_text(st.get(), 1, student.data(), static_cast<int>(student.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_int(st.get(), 2, activity);
  while (sqlite3_step(st.get()) == SQLITE_ROW) {
    AnswerRecord r;
    r.at = ColumnText(st.get(), 0);
    r.student = ColumnText(st.get(), 1);
    r.studentFile = ColumnText(st.get(), 2);
    r.activity = sqlite3_column_int(st.get(), 3);
    r.practice = ColumnText(st.get(), 4) == "practice";
    r.level = sqlite3_column_int(st.get(), 5);  // NULL reads as 0
    r.problem = sqlite3_column_int(st.get(), 6);
    r.item = ColumnText(st.get(), 7);
    r.question = ColumnText(st.get(), 8);
    r.expected = ColumnText(st.get(), 9);
    r.given = ColumnText(st.get(), 10);
    r.correct = sqlite3_column_int(st.get(), 11) != 0;
    r.replays = sqlite3_column_int(st.get(), 12);
    r.answerMs = sqlite3_column_int64(st.get(), 13);
    out.push_back(std::move(r));
  }
  return out;
}

// --- the machine's history
// -------------------------------------------------------------------------

AnswerHistory::AnswerHistory(std::string path) : path_(std::move(path)) {
  if (path_ == "none" || path_.empty()) {
    refused_ = true;  // memory only
    return;
  }
  struct stat st {};
  if (stat(path_.c_str(), &st) == 0) EnsureFile();
}

void AnswerHistory::Refuse(const std::string& error) {
  std::fprintf(stderr, "harmovista: history: %s; going on without history\n", error.c_str());
  PostHostNotice("Your answers are not kept in the history: " + HistoryProblemCause(path_, error) +
                 ".");
  refused_ = true;
}

bool AnswerHistory::EnsureFile() {
  if (file_) return true;
  if (refused_) return false;
  std::string error;
  file_ = SqliteHistory::Open(path_, true, error);
  if (!file_) Refuse(error);
  return file_ != nullptr;
}

void AnswerHistory::Record(const AnswerRecord& record) {
  std::string error;
  if (EnsureFile()) {
    if (file_->Append(record, error)) return;
    Refuse("cannot record in " + path_ + ": " + error);
    file_.reset();
  }
  memory_.Append(record, error);
}

std::vector<AnswerRecord> AnswerHistory::Answers(const std::string& student, int activity) {
  if (file_) return file_->Answers(student, activity);
  return memory_.Answers(student, activity);
}

}  // namespace hv::pc
