// Reading answer histories without writing them.
#include "platform/history/history_reading.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <future>
#include <unordered_map>

#include "platform/history/history_store.h"
#include "platform/history/private/sqlite_calls.h"

namespace hv::pc {
namespace {

using sqlite::Connection;
using sqlite::Prepare;
using sqlite::Statement;

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Writable by this process, and by its mode bits too: a file or folder without write bits is
// left untouched even by root.
bool Writable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         access(path.c_str(), W_OK) == 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A file: URI of `path` with its query (`?mode=ro`, ...): absolute, with the characters that
// mean something in a URI escaped.
std::string FileUri(const std::string& path, const std::string& query) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(path, ec).string();
  if (ec) absolute = path;
  std::string uri = "file://";
  for (const char c : absolute) {
    if (c == '?' || c == '#' || c == '%' || static_cast<unsigned char>(c) <= ' ') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri + query;
}

// A look at the schema: true when the connection can read the file.
bool CanRead(sqlite3* db) {
  return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
         SQLITE_OK;
}

}  // namespace

bool LooksLikeHistoryFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  std::array<unsigned char, 100> header{};
  const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool read =
      plain && ::read(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size());
  close(fd);
  if (!read || std::memcmp(header.data(), "SQLite format 3", 16) != 0) return false;
  // The application id: four bytes, big-endian, at offset 68.
  const auto id = (static_cast<uint32_t>(header[68]) << 24) |
                  (static_cast<uint32_t>(header[69]) << 16) |
                  (static_cast<uint32_t>(header[70]) << 8) | static_cast<uint32_t>(header[71]);
  return id == static_cast<uint32_t>(HISTORY_APPLICATION_ID);
}

std::vector<std::string> HistoryFilesIn(const std::string& folder) {
  std::vector<std::string> out;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return out;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (LooksLikeHistoryFile(prefix + name)) out.push_back(prefix + name);
  }
  closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
}

int OpenHistoryForReading(const std::string& path, sqlite3** db, bool* logUnread) {
  *db = nullptr;
  if (logUnread != nullptr) *logUnread = false;
  const bool log = Exists(path + "-wal");
  const bool journal = Exists(path + "-journal");
  const bool writable = Writable(path) && Writable(FolderOf(path));
  const int readOnly = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  auto open = [&](const std::string& query, int flags) {
    if (*db != nullptr) sqlite3_close_v2(*db);
    *db = nullptr;
    return sqlite3_open_v2(FileUri(path, query).c_str(), db, flags, nullptr);
  };
  int rc = SQLITE_OK;
  if (!log && !writable) {
    // Nothing can change it, and no log or index can be made beside it.
    return open("?immutable=1", readOnly);
  }
  if (!log && !journal) {
    rc = open("?mode=rw", SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(*db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) return rc;
    }
  }
  rc = open("?mode=ro", readOnly);
  // A log beside the file with no index SQLite may make beside it: the file alone.
  if (rc == SQLITE_OK && !CanRead(*db)) {
    rc = open("?immutable=1", readOnly);
    if (logUnread != nullptr) *logUnread = true;
  }
  return rc;
}

// --- several files as one ---------------------------------------------------------------------

struct HistoryReading::Source {
  std::string path;
  std::unique_ptr<SqliteHistory> damaged;  // read by what can be read of it
  std::unique_ptr<HistoryStore> store;     // any other store, read through its Answers
  Connection connection;                   // a file taken to be sound
  // The check of its pages (the store's own), run while it is read.
  std::future<std::unique_ptr<SqliteHistory>> check;
  bool skill = false;       // it has a skill column
  bool assignment = false;  // it has the columns of an assignment's answers
  bool logUnread = false;   // its write-ahead log could not be read
};

HistoryReading::HistoryReading() = default;
HistoryReading::~HistoryReading() {
  for (auto& source : sources_) {
    if (source->check.valid()) source->check.wait();
  }
}

bool HistoryReading::LogUnread(size_t index) const {
  return index < sources_.size() && sources_[index]->logUnread;
}

bool HistoryReading::Damaged(size_t index) const {
  return index < sources_.size() && sources_[index]->damaged != nullptr;
}

namespace {

long long Pragma(sqlite3* db, const char* sql, int& rc) {
  Statement st = Prepare(db, sql);
  if (!st) {
    rc = sqlite3_errcode(db);
    return 0;
  }
  rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) return 0;
  rc = SQLITE_OK;
  return sqlite3_column_int64(st.get(), 0);
}

}  // namespace

void HistoryReading::AddStore(const std::string& name, std::unique_ptr<HistoryStore> store) {
  auto source = std::make_unique<Source>();
  source->path = name;
  source->store = std::move(store);
  sources_.push_back(std::move(source));
}

bool HistoryReading::Add(const std::string& path, bool& damaged, std::string& error) {
  damaged = false;
  auto source = std::make_unique<Source>();
  source->path = path;
  sqlite3* raw = nullptr;
  bool logUnread = false;
  int rc = OpenHistoryForReading(path, &raw, &logUnread);
  Connection db(raw);
  source->logUnread = logUnread;
  // Whether it is ours and of a version this program reads, as the store looks at it; the
  // store's own look (with its check of every page) for anything else.
  bool looked = rc == SQLITE_OK;
  if (looked) {
    sqlite3_busy_timeout(db.get(), HISTORY_BUSY_TIMEOUT_MS);
    const long long id = Pragma(db.get(), "PRAGMA application_id", rc);
    const long long version = rc == SQLITE_OK ? Pragma(db.get(), "PRAGMA user_version", rc) : 0;
    looked = rc == SQLITE_OK && id == HISTORY_APPLICATION_ID && version >= 1 &&
             version <= HISTORY_SCHEMA_VERSION;
  }
  if (!looked && logUnread) {
    error = path + " keeps its answers in " + path + "-wal, which cannot be read in a read-only" +
            " folder without " + path + "-shm";
    return false;
  }
  if (!looked) {
    db.reset();
    std::unique_ptr<SqliteHistory> store = SqliteHistory::OpenForReading(path, error);
    if (!store) return false;
    if (!store->Damaged()) {
      error = "cannot read " + path;
      return false;
    }
    damaged = true;
    source->damaged = std::move(store);
    sources_.push_back(std::move(source));
    return true;
  }
  Statement columns = Prepare(db.get(), "SELECT name FROM pragma_table_info('answers')");
  while (columns && sqlite3_step(columns.get()) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(columns.get(), 0);
    if (name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), "skill") == 0) {
      source->skill = true;
    }
    if (name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), "attempt") == 0) {
      source->assignment = true;
    }
  }
  columns.reset();
  source->connection = std::move(db);
  source->check = std::async(std::launch::async, [path] {
    std::string ignored;
    return SqliteHistory::OpenForReading(path, ignored);
  });
  sources_.push_back(std::move(source));
  return true;
}

namespace {

std::string_view Text(sqlite3_stmt* st, int column) {
  const unsigned char* text = sqlite3_column_text(st, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<size_t>(sqlite3_column_bytes(st, column))};
}

// The columns the report reads, in the order ReadRow takes them, then the answer's own fields
// that tell two answers at one time apart.
std::string ReadColumns(bool skill, bool assignment) {
  return std::string("at, student, student_file, activity, mode, level, ") +
         (skill ? "CASE WHEN skill IS NULL OR skill IN ('', 'unknown') THEN item ELSE skill END"
                : "item") +
         ", correct, answer_ms, problem, given" +
         (assignment ? ", assignment, part, attempt, part_problems, pass_mark"
                     : ", NULL, NULL, NULL, NULL, NULL");
}
// The columns ReadColumns gives.
constexpr int kReadColumns = 16;

ReadAnswer ReadRow(sqlite3_stmt* st) {
  ReadAnswer a;
  a.at = Text(st, 0);
  a.student = Text(st, 1);
  a.studentFile = Text(st, 2);
  a.activity = sqlite3_column_int(st, 3);
  a.practice = Text(st, 4) == "practice";
  a.level = sqlite3_column_int(st, 5);
  a.skill = Text(st, 6);
  a.correct = sqlite3_column_int(st, 7) != 0;
  a.answerMs = sqlite3_column_int64(st, 8);
  a.test = Text(st, 4) == "test";
  a.assignment = Text(st, 11);
  a.part = sqlite3_column_int(st, 12);
  a.attempt = sqlite3_column_int(st, 13);
  a.partProblems = sqlite3_column_int(st, 14);
  a.passMark = sqlite3_column_int(st, 15);
  return a;
}

// The skills of the items of a version-1 file (no skill column), as the store's upgrade reads
// them; an item whose skill is not known stands for itself. Each item is looked up once.
class OldItemSkills {
 public:
  std::string_view Of(int activity, std::string_view item) {
    const SkillReader reader = CurrentSkillReader();
    if (reader == nullptr) return item;
    key_.assign(1, static_cast<char>(activity));
    key_.append(item);
    auto found = skills_.find(key_);
    if (found == skills_.end()) {
      std::string skill = reader(activity, std::string(item));
      if (skill.empty() || skill == "unknown") skill.assign(item);
      found = skills_.emplace(key_, std::move(skill)).first;
    }
    return found->second;
  }

 private:
  std::string key_;
  std::unordered_map<std::string, std::string> skills_;
};

// Each answer once, with how many times it is in the one file that has it most often (two
// answers of one file at one time are two answers; a copy of a file's answer in another file is
// the same answer): `run` counts the copies in file `src`, the one read now.
constexpr const char* kMergedTable =
    "CREATE TABLE merged (at TEXT, student TEXT, student_file TEXT, activity INTEGER,"
    " mode TEXT, level INTEGER, skill TEXT, correct INTEGER, answer_ms INTEGER,"
    " problem INTEGER, given TEXT, assignment TEXT, part INTEGER, attempt INTEGER,"
    " part_problems INTEGER, pass_mark INTEGER, src INTEGER, run INTEGER, copies INTEGER,"
    " PRIMARY KEY (at, student, student_file, activity, problem, given)) WITHOUT ROWID";

constexpr const char* kMergeAnswer =
    "INSERT INTO merged VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15,"
    " ?16, ?17, 1, 1)"
    " ON CONFLICT DO UPDATE SET"
    " run = CASE WHEN src = excluded.src THEN run + 1 ELSE 1 END, src = excluded.src,"
    " copies = max(copies, CASE WHEN src = excluded.src THEN run + 1 ELSE 1 END)";

}  // namespace

bool HistoryReading::Each(const std::function<void(const ReadAnswer&)>& each) {
  perFile_.assign(sources_.size(), 0);
  ReadAll(each);
  // The checks of the pages: a file found damaged is read again for what can be read of it.
  bool whole = true;
  for (auto& source : sources_) {
    if (!source->check.valid()) continue;
    std::unique_ptr<SqliteHistory> checked = source->check.get();
    if (checked && checked->Damaged()) {
      source->damaged = std::move(checked);
      source->connection.reset();
      whole = false;
    }
  }
  return whole;
}

void HistoryReading::ReadAll(const std::function<void(const ReadAnswer&)>& each) {
  // One sound file: read straight through, nothing held.
  if (sources_.size() == 1 && sources_[0]->connection) {
    Statement st = Prepare(
        sources_[0]->connection.get(),
        "SELECT " + ReadColumns(sources_[0]->skill, sources_[0]->assignment) + " FROM answers");
    const bool old = !sources_[0]->skill;
    OldItemSkills skills;
    size_t n = 0;
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
      ReadAnswer answer = ReadRow(st.get());
      if (old) answer.skill = skills.Of(answer.activity, answer.skill);
      each(answer);
      ++n;
    }
    perFile_[0] = n;
    return;
  }
  // Several: each answer goes once into a table of a private temporary file (its pages cached
  // within SQLite's small default cache, the rest on disk), which is then read through.
  sqlite3* raw = nullptr;
  sqlite3_open_v2("", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                  nullptr);
  Connection merged(raw);
  if (!merged || sqlite3_exec(merged.get(), kMergedTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(merged.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return;
  }
  Statement insert = Prepare(merged.get(), kMergeAnswer);
  if (!insert) return;
  auto bindText = [&](int index, std::string_view text) {
    sqlite3_bind_text(insert.get(), index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
  };
  for (size_t k = 0; k < sources_.size(); ++k) {
    Source& source = *sources_[k];
    HistoryStore* whole = source.damaged ? source.damaged.get() : source.store.get();
    if (whole != nullptr) {
      for (const AnswerRecord& r : whole->Answers("", 0)) {
        sqlite3_reset(insert.get());
        bindText(1, r.at);
        bindText(2, r.student);
        bindText(3, r.studentFile);
        sqlite3_bind_int(insert.get(), 4, r.activity);
        bindText(5, r.test ? "test" : r.practice ? "practice" : "fixed");
        sqlite3_bind_int(insert.get(), 6, r.level);
        bindText(7, r.skill.empty() || r.skill == "unknown" ? r.item : r.skill);
        sqlite3_bind_int(insert.get(), 8, r.correct ? 1 : 0);
        sqlite3_bind_int64(insert.get(), 9, r.answerMs);
        sqlite3_bind_int(insert.get(), 10, r.problem);
        bindText(11, r.given);
        if (r.assignment.empty()) {
          for (int c = 12; c <= 16; ++c) sqlite3_bind_null(insert.get(), c);
        } else {
          bindText(12, r.assignment);
          sqlite3_bind_int(insert.get(), 13, r.part);
          sqlite3_bind_int(insert.get(), 14, r.attempt);
          sqlite3_bind_int(insert.get(), 15, r.partProblems);
          sqlite3_bind_int(insert.get(), 16, r.passMark);
        }
        sqlite3_bind_int64(insert.get(), 17, static_cast<long long>(k));
        sqlite3_step(insert.get());
        ++perFile_[k];
      }
      continue;
    }
    Statement st =
        Prepare(source.connection.get(),
                "SELECT " + ReadColumns(source.skill, source.assignment) + " FROM answers");
    OldItemSkills skills;
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
      sqlite3_reset(insert.get());
      for (int c = 0; c < kReadColumns; ++c) {
        if (sqlite3_column_type(st.get(), c) == SQLITE_NULL) {
          sqlite3_bind_null(insert.get(), c + 1);
        } else {
          sqlite3_bind_value(insert.get(), c + 1, sqlite3_column_value(st.get(), c));
        }
      }
      if (!source.skill) bindText(7, skills.Of(sqlite3_column_int(st.get(), 3), Text(st.get(), 6)));
      sqlite3_bind_int64(insert.get(), 17, static_cast<long long>(k));
      sqlite3_step(insert.get());
      ++perFile_[k];
    }
  }
  insert.reset();
  Statement all = Prepare(merged.get(), "SELECT * FROM merged");
  while (all && sqlite3_step(all.get()) == SQLITE_ROW) {
    const ReadAnswer answer = ReadRow(all.get());
    for (int copy = sqlite3_column_int(all.get(), kReadColumns + 2); copy > 0; --copy) {
      each(answer);
    }
  }
  all.reset();
  sqlite3_exec(merged.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace hv::pc
