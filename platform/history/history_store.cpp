// The answer history's stores.
#include "platform/history/history_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>

#include "platform/history/history_assignments.h"
#include "platform/history/history_reading.h"
#include "platform/history/history_summaries.h"
#include "platform/history/history_upgrade.h"
#include "platform/history/private/page_check.h"
#include "platform/history/private/sqlite_calls.h"

namespace hv::pc {

// --- the reader of old items ---------------------------------------------------------------------

namespace {

using sqlite::ColumnText;
using sqlite::Connection;
using sqlite::Exec;
using sqlite::Prepare;
using sqlite::Statement;
// Null until SetSkillReader is called. Both users take it through CurrentSkillReader at the moment
// of need: the version 1 to 2 upgrade, which is handed whatever is set then, and ReadRecord, which
// gives "unknown" while there is no reader.
SkillReader skillReader = nullptr;
}  // namespace

// Has to be called before a version-1 file is opened for writing, because the upgrade runs inside
// that open with the reader of that moment. Reading such a file as it is asks for the reader again
// at each row without a skill.
void SetSkillReader(SkillReader reader) {
  skillReader = reader;
}

SkillReader CurrentSkillReader() {
  return skillReader;
}

// The causes that can go away while the file itself stays as it is: another program's lock, a full
// disk, a failed read or write. The others, such as Damaged, NotOurs or Newer, speak of the file
// or its place, and waiting does not change them.
bool PassingCause(HistoryCause cause) {
  return cause == HistoryCause::Locked || cause == HistoryCause::Full ||
         cause == HistoryCause::IoError;
}

// --- memory --------------------------------------------------------------------------------------

unsigned MemoryHistory::Intern(const std::string& text) {
  // Rows hold small indexes instead of strings, since the same student, item and skill come back
  // in row after row. Texts are only ever appended here, so an index handed out earlier keeps its
  // meaning; an equal text gets the index it got the first time.
  const auto found = textIndex_.find(text);
  if (found != textIndex_.end()) return found->second;
  const auto index = static_cast<unsigned>(texts_.size());
  texts_.push_back(text);
  textIndex_.emplace(text, index);
  return index;
}

namespace {

// "2026-12-26T09:15:02.123Z" to milliseconds since 1970 and back; -1 for a time that is none.
long long TimeMs(const std::string& at) {
  // All seven numbers must be read, or the time counts as none. For example
  // 1970-01-01T00:00:02.123Z gives 2 seconds and 123 ms, so 2123.
  std::tm tm{};
  int ms = 0;
  if (std::sscanf(at.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &ms) != 7) {
    return -1;
  }
  // struct tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11. timegm
  // takes the fields as UTC, where mktime would shift them by the machine's time zone.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return static_cast<long long>(timegm(&tm)) * 1000 + ms;
}

std::string TimeText(long long ms) {
  // The -1 that TimeMs gives for an unreadable time comes back as an empty text and not as a
  // moment in 1969.
  if (ms < 0) return {};
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms % 1000));
  return text;
}

}  // namespace

bool MemoryHistory::Append(const AnswerRecord& record, std::string& /*error*/) {
  // The time is kept as a number and the file by its folded key, so the lookups by student file
  // compare keys without folding each row again. The narrowing to unsigned char has room for the
  // ranges the SQLite table allows, activities 1 to 14 and levels 1 to 4.
  Row row{};
  row.atMs = TimeMs(record.at);
  row.student = Intern(record.student);
  row.file = Intern(StudentFileKey(record.studentFile));
  row.item = Intern(record.item);
  row.skill = Intern(record.skill);
  row.problem = record.problem;
  row.activity = static_cast<unsigned char>(record.activity);
  row.level = static_cast<unsigned char>(record.level);
  row.practice = record.practice;
  row.correct = record.correct;
  rows_.push_back(row);
  return true;
}

AnswerRecord MemoryHistory::RecordOf(const Row& row) const {
  // Rebuilds what Append kept of an answer; the question, the expected and given texts, the
  // replays, the answer time and the uid are not in a row, so those fields stay at their defaults.
  // The student file is left out too, and StudentAnswers sets it itself.
  AnswerRecord r;
  r.at = TimeText(row.atMs);
  r.student = texts_[row.student];
  r.item = texts_[row.item];
  r.skill = texts_[row.skill];
  r.activity = row.activity;
  r.level = row.level;
  r.problem = row.problem;
  r.practice = row.practice;
  r.correct = row.correct;
  return r;
}

std::vector<AnswerRecord> MemoryHistory::Answers(const std::string& student, int activity) {
  std::vector<AnswerRecord> out;
  for (const Row& row : rows_) {
    // An empty student and activity 0 each mean no filter. Count below holds the same condition
    // turned round, so the two must be changed together or the count will not match the list.
    if ((!student.empty() && texts_[row.student] != student) ||
        (activity != 0 && row.activity != activity)) {
      continue;
    }
    out.push_back(RecordOf(row));
  }
  return out;
}

size_t MemoryHistory::Count(const std::string& student, int activity) {
  size_t n = 0;
  for (const Row& row : rows_) {
    if ((student.empty() || texts_[row.student] == student) &&
        (activity == 0 || row.activity == activity)) {
      ++n;
    }
  }
  return n;
}

std::vector<AnswerRecord> MemoryHistory::StudentAnswers(const std::string& studentFile,
                                                        int activity) {
  const std::string key = StudentFileKey(studentFile);
  std::vector<AnswerRecord> out;
  for (const Row& row : rows_) {
    if (texts_[row.file] != key || (activity != 0 && row.activity != activity)) continue;
    AnswerRecord r = RecordOf(row);
    // The folded key, not the name as typed, because a row keeps nothing else of the file name.
    r.studentFile = key;
    out.push_back(std::move(r));
  }
  return out;
}

size_t MemoryHistory::StudentCount(const std::string& studentFile, int activity) {
  const std::string key = StudentFileKey(studentFile);
  size_t n = 0;
  for (const Row& row : rows_) {
    if (texts_[row.file] == key && (activity == 0 || row.activity == activity)) ++n;
  }
  return n;
}

// --- student files and answer ids ----------------------------------------------------------------

std::string RecordedStudentFile(const std::string& typed) {
  // Brings the ways of typing one file to one spelling, leaving the case alone. With /home/school
  // as the current folder, /home/school/DATA/anna.stu, ./DATA/anna.stu and DATA\anna.stu all
  // become DATA/anna.stu. An absolute path outside the current folder stays absolute, and an empty
  // name stays empty.
  std::string name = typed;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (!name.empty() && name[0] == '/') {
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) {
      // The folder ends in exactly one slash, also when it is the root itself. Without that slash
      // /home/school would match the start of /home/school2/a.stu and cut it wrongly.
      const std::string folder = std::string(here) + (std::strcmp(here, "/") == 0 ? "" : "/");
      if (name.compare(0, folder.size(), folder) == 0) name.erase(0, folder.size());
    }
  }
  while (name.compare(0, 2, "./") == 0) name.erase(0, 2);
  return name;
}

std::string StudentFileKey(const std::string& typed) {
  // Folds a to z and nothing else, the same letters SQLite's NOCASE folds, so memory, the SQL
  // lookups and the damaged-file scan agree on which names are one file. DATA/anna.stu and
  // data/ANNA.STU both give DATA/ANNA.STU; bytes outside ASCII are kept as they are.
  std::string key = RecordedStudentFile(typed);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

std::string NewAnswerUid() {
  // getrandom may give fewer bytes than asked for or be interrupted by a signal, so the loop goes
  // on from what it has until all 16 are there.
  unsigned char bytes[16] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      // No kernel randomness: the time and the process make it unique all the same.
      const auto now = std::chrono::system_clock::now().time_since_epoch().count();
      static unsigned sequence = 0;
      const unsigned long long mix[2] = {
          static_cast<unsigned long long>(now),
          (static_cast<unsigned long long>(getpid()) << 32) | ++sequence};
      // The two 8-byte numbers fill all 16 bytes, replacing any random bytes already read, so the
      // loop can end here.
      std::memcpy(bytes, mix, sizeof bytes);
      break;
    }
  }
  // Marks the id as a version 4 UUID: the high half of byte 6 becomes 4 and the top two bits of
  // byte 8 become 10. A random 0xff turns into 0x4f in the first and 0xbf in the second. It comes
  // after the fallback so that ids made there have the same form.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  // 32 hex digits, 4 dashes and the closing zero.
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

// --- SQLite --------------------------------------------------------------------------------------

namespace {

// The table as version 1 made it; version 2 adds the skill column (history_upgrade.h) at its
// end, in a new file as in an upgraded one: a new file is made at version 1 and upgraded.
constexpr const char* kSchemaV1 =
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

// Version 3: each answer's own id, and the answers by student file as DOS folds its name.
constexpr const char* kSchemaV3Step =
    "ALTER TABLE answers ADD COLUMN uid TEXT;"
    "CREATE UNIQUE INDEX answers_by_uid ON answers (uid);"
    "CREATE INDEX answers_by_student_file ON answers (student_file COLLATE NOCASE, activity, id);";

// The order is a contract with BindRecord, which binds these sixteen as ?1 to ?16 with the
// assignment columns after them. A column added or moved here has to move there too.
constexpr const char* kColumns =
    "at, student, student_file, activity, mode, level, problem, item, question, expected, given,"
    " correct, replays, answer_ms, skill, uid";
// The same from older files read as they are (for the report), without the id: a version-1
// file has no skill yet, and neither has an id (Db::Columns adds it or NULL).
constexpr const char* kColumnsV1 =
    "at, student, student_file, activity, mode, level, problem, item, question, expected, given,"
    " correct, replays, answer_ms, NULL";
// ReadRecord reads by position, so each variant must give the same number of columns in the same
// places: skill is the fifteenth, the uid that Db::Columns adds is the sixteenth, and the
// assignment columns follow.
constexpr const char* kColumnsV2 =
    "at, student, student_file, activity, mode, level, problem, item, question, expected, given,"
    " correct, replays, answer_ms, skill";

// What went wrong, as SQLite says it.
struct Fault {
  HistoryCause cause = HistoryCause::None;
  std::string detail;  // SQLite's message, with the system's where it tells more
};

// Has to be called right after the failed call and before any rollback, because SQLite's message
// belongs to the connection's latest call. A null connection is what SQLite leaves when it could
// not even allocate one, and then there is no message to ask for.
Fault FaultOf(sqlite3* db, int rc) {
  Fault f;
  if (db == nullptr) {
    f.cause = HistoryCause::CannotOpen;
    f.detail = "out of memory";
    return f;
  }
  // Extended codes carry the primary code in their low byte: SQLITE_IOERR_FSYNC is 1034, and 1034
  // & 0xff is 10, SQLITE_IOERR. Without the mask the switch would miss them.
  const int primary = rc & 0xff;
  const int systemError = sqlite3_system_errno(db);
  f.detail = sqlite3_errmsg(db);
  // The system's text is added just for the codes where a system call is what failed; elsewhere
  // the number need not have anything to do with the error.
  if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL) &&
      systemError != 0) {
    f.detail += std::string(" (") + std::strerror(systemError) + ")";
  }
  switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      f.cause = HistoryCause::Locked;
      break;
    case SQLITE_FULL:
      f.cause = HistoryCause::Full;
      break;
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
      // A disk or quota that ran out can surface as a plain I/O error. It is told as Full, so the
      // user hears of the space and not of a broken disk.
      f.cause = systemError == ENOSPC || systemError == EDQUOT ? HistoryCause::Full
                                                               : HistoryCause::IoError;
      break;
    case SQLITE_CORRUPT:
      f.cause = HistoryCause::Damaged;
      break;
    // SQLite could not recognise the file as a database at all, so there is no telling that it was
    // ever a history: it counts as foreign, not as damaged.
    case SQLITE_NOTADB:
      f.cause = HistoryCause::NotOurs;
      break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      f.cause = HistoryCause::ReadOnly;
      break;
    default:
      f.cause = systemError == ENOSPC || systemError == EDQUOT ? HistoryCause::Full
                                                               : HistoryCause::CannotOpen;
  }
  return f;
}

// One line naming the file and the cause.
std::string Describe(HistoryCause cause, const std::string& path, const std::string& detail) {
  switch (cause) {
    case HistoryCause::Locked:
      return path + " is locked by another program";
    case HistoryCause::Full:
      return "the disk holding " + path + " is full";
    case HistoryCause::IoError:
      return path + " cannot be read or written: " + detail;
    case HistoryCause::Damaged:
      return path + " is damaged" + (detail.empty() ? "" : " (" + detail + ")");
    case HistoryCause::NotOurs:
      return path + " is not a history file of this program" +
             (detail.empty() ? "" : " (" + detail + ")");
    case HistoryCause::Newer:
      return path + " has a newer history format (" + detail + ")";
    case HistoryCause::Unknown:
      return path + " has an unknown history format (" + detail + ")";
    case HistoryCause::ReadOnly:
      return "cannot write " + path + ": " + (detail.empty() ? "it is read-only" : detail);
    // Here the detail is already the whole line, so nothing is put round it.
    case HistoryCause::NotAFile:
      return detail;
    case HistoryCause::CannotOpen:
    // Both leave the switch for the general line at the end. The switch has no default, so a
    // compiler that warns of unhandled enum values can point out a cause added later.
    case HistoryCause::None:
      break;
  }
  return "cannot open " + path + ": " + detail;
}

std::string TypeName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a plain file";
}

// The single integer a pragma or query gives; the SQLite result code otherwise.
int QueryInt(sqlite3* db, const char* sql, long long& value) {
  // `value` is written only when a row came. A statement that ends without a row is turned into
  // SQLITE_ERROR, since a caller that sees SQLITE_OK takes the value as read.
  int rc = SQLITE_OK;
  Statement st = Prepare(db, sql, rc);
  if (!st) return rc;
  rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
  value = sqlite3_column_int64(st.get(), 0);
  return SQLITE_OK;
}

void RollBack(sqlite3* db) {
  // Autocommit is off only while a transaction is open. SQLite ends the transaction by itself
  // after some errors, such as a full disk, and a ROLLBACK then would just fail; so this may be
  // called whether or not one is open.
  if (sqlite3_get_autocommit(db) == 0) Exec(db, "ROLLBACK");
}

bool FolderWritable(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The slash is kept so that the root works: /h.db gives "/", data/h.db gives "data/", and a bare
  // h.db gives the current folder.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat st {};
  // The write bits are looked at, not access(): a folder without them stays untouched even
  // when the program runs as root, as the emulated DOS files are.
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool FileWritable(const std::string& path) {
  struct stat st {};
  // Judged by the write bits, as in FolderWritable, and any one of the three is enough. A missing
  // file counts as not writable, so Usable asks only about a file that exists.
  return stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// What a look at the file found.
struct FileState {
  // The ids stay 0 until Inspect has read them, which its failure path relies on to tell a damaged
  // history from a foreign file.
  bool empty = false;  // a new database: no schema, no ids
  long long appId = 0;
  long long version = 0;
};

// Reads the file's ids and schema (and, for a file of ours, checks its pages) in one read
// transaction, so a schema another program commits meanwhile is seen whole or not at all.
// Only reads.
bool Inspect(sqlite3* db, const std::string& path, bool checkPages, FileState& state,
             HistoryCause& cause, std::string& error) {
  // The fault is taken before the rollback, which would replace SQLite's message with its own.
  auto fail = [&](int rc) {
    Fault f = FaultOf(db, rc);
    RollBack(db);
    // A file that says it is ours and cannot be read through is damaged; a file that does not
    // say so is not ours, damaged or not.
    if (f.cause == HistoryCause::Damaged && state.appId != HISTORY_APPLICATION_ID) {
      f.cause = HistoryCause::NotOurs;
    }
    cause = f.cause;
    error = Describe(f.cause, path, f.detail);
    return false;
  };
  int rc = Exec(db, "BEGIN");
  if (rc != SQLITE_OK) return fail(rc);
  long long objects = 0;
  // Read first, so that a failure further on already knows whether the file called itself ours.
  if ((rc = QueryInt(db, "PRAGMA application_id", state.appId)) != SQLITE_OK) return fail(rc);
  if ((rc = QueryInt(db, "PRAGMA user_version", state.version)) != SQLITE_OK) return fail(rc);
  if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) {
    return fail(rc);
  }
  // All three must be zero. A database with tables but no ids belongs to some other program, and
  // treating it as new would put our table into it; it is refused just below instead.
  state.empty = state.appId == 0 && state.version == 0 && objects == 0;
  if (!state.empty && state.appId != HISTORY_APPLICATION_ID) {
    RollBack(db);
    cause = HistoryCause::NotOurs;
    error = Describe(cause, path, "");
    return false;
  }
  // A newer version is refused because its columns and rules are not known here. An older one
  // passes, and the caller decides whether to upgrade it or read it as it is.
  if (!state.empty && state.version > HISTORY_SCHEMA_VERSION) {
    RollBack(db);
    cause = HistoryCause::Newer;
    error = Describe(cause, path, std::to_string(state.version));
    return false;
  }
  if (!state.empty && checkPages) {
    // Goes through the pages of the whole file, so its time grows with the history; callers that
    // cannot wait pass `checkPages` as false. The first row is "ok" or the first problem found,
    // and one problem is enough for the verdict.
    Statement st = Prepare(db, "PRAGMA quick_check", rc);
    if (!st) return fail(rc);
    rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return fail(rc);
    const std::string verdict = ColumnText(st.get(), 0);
    if (verdict != "ok") {
      // The statement is still in the middle of its rows, so it is finalized before the
      // transaction it reads in is ended.
      st.reset();
      RollBack(db);
      cause = HistoryCause::Damaged;
      error = Describe(cause, path, verdict);
      return false;
    }
  }
  RollBack(db);  // nothing was written: the read transaction just ends
  cause = HistoryCause::None;
  return true;
}

// Puts the file in WAL mode, or, on a network share, in the rollback journal (WAL needs memory
// that programs on several machines cannot share). The pragma answers with the mode now in
// force, by name: anything else than the mode asked for is a failure. Switching needs the file
// to itself for a moment: another program reading or creating it at the same time is waited
// for, up to `busyMs`.
bool UseJournal(sqlite3* db, const std::string& path, bool networkShare, int busyMs,
                HistoryCause& cause, std::string& error) {
  const char* wanted = networkShare ? "delete" : "wal";
  const std::string pragma = std::string("PRAGMA journal_mode=") + wanted;
  // A steady clock, so that setting the system time neither cuts the wait short nor stretches it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMs);
  for (;;) {
    int rc = SQLITE_OK;
    std::string mode;
    {
      Statement st = Prepare(db, pragma, rc);
      if (st) {
        rc = sqlite3_step(st.get());
        if (rc == SQLITE_ROW) {
          mode = ColumnText(st.get(), 0);
          rc = SQLITE_OK;
        }
      }
    }
    // SQLite can answer without an error and still keep the old mode, for instance where the file
    // system cannot share memory. Without this comparison the program would go on in a mode it did
    // not choose.
    if (rc == SQLITE_OK && mode != wanted) {
      cause = HistoryCause::CannotOpen;
      error = Describe(cause, path, "its journal mode stays " + mode + ", not " + wanted);
      return false;
    }
    // FULL makes each commit in WAL mode sync the log before it returns; Append counts an answer
    // as kept on the strength of that. The setting belongs to the connection, so it is made at
    // every open for writing.
    if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK) return true;
    const Fault f = FaultOf(db, rc);
    // Waiting can help against a lock and nothing else, so other faults are told at once. The
    // deadline is looked at after a try, which means that even a `busyMs` of 0 makes one attempt.
    if (f.cause != HistoryCause::Locked || std::chrono::steady_clock::now() >= deadline) {
      cause = f.cause;
      error = Describe(f.cause, path, f.detail);
      return false;
    }
    sqlite3_sleep(10);
  }
}

// Brings a schema of version `from` (0: none yet) to HISTORY_SCHEMA_VERSION, inside the
// caller's write transaction. Each later version adds its step here.
bool CreateOrUpgradeSchema(sqlite3* db, long long from, int& rc, std::string& unknown) {
  // The steps run one after another, each moving `from` on by one: a version-2 file skips the
  // first two and takes the last two, and a new file takes all four. New and upgraded files
  // therefore end with the same schema. The order must stay, since each step expects the table as
  // the one before it left it.
  if (from == 0) {
    rc = Exec(db, kSchemaV1);
    if (rc != SQLITE_OK) return false;
    from = 1;
  }
  if (from == 1) {
    rc = UpgradeHistoryV1ToV2(db, CurrentSkillReader());
    if (rc != SQLITE_OK) return false;
    from = 2;
  }
  if (from == 2) {
    rc = Exec(db, kSchemaV3Step);
    if (rc != SQLITE_OK) return false;
    from = 3;
  }
  if (from == 3) {
    rc = AddAssignmentColumns(db);
    if (rc != SQLITE_OK) return false;
    from = 4;
  }
  // Reached with another number when no step starts from the file's version, such as -1, or when
  // the schema version was raised without adding its step. `rc` may still be SQLITE_OK then, so
  // `unknown` is what tells the caller this case from an SQLite error.
  if (from != HISTORY_SCHEMA_VERSION) {
    unknown = std::to_string(from);
    return false;
  }
  // The ids are written last and in the same transaction as the tables, so a crash or rollback
  // leaves neither: a file that carries the current version number has the whole schema.
  const std::string ids = "PRAGMA application_id=" + std::to_string(HISTORY_APPLICATION_ID) +
                          "; PRAGMA user_version=" + std::to_string(HISTORY_SCHEMA_VERSION);
  rc = Exec(db, ids.c_str());
  return rc == SQLITE_OK;
}

// Creates or upgrades the schema under the write lock (BEGIN IMMEDIATE waits for another
// writer up to the busy timeout), after looking again at what the file holds now: another
// program may have created it first.
bool EnsureSchema(sqlite3* db, const std::string& path, HistoryCause& cause, std::string& error) {
  auto fail = [&](int rc) {
    const Fault f = FaultOf(db, rc);
    RollBack(db);
    cause = f.cause;
    error = Describe(f.cause, path, f.detail);
    return false;
  };
  // Taking the write lock before looking is what makes the look count. With a plain BEGIN two
  // programs could both find the file empty and both try to create the table.
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return fail(rc);
  long long appId = 0, version = 0, objects = 0;
  if ((rc = QueryInt(db, "PRAGMA application_id", appId)) != SQLITE_OK ||
      (rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK ||
      (rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) {
    return fail(rc);
  }
  // The checks of Inspect are made again on purpose: its read transaction has ended, and another
  // program may have written since.
  const bool empty = appId == 0 && version == 0 && objects == 0;
  if (!empty && appId != HISTORY_APPLICATION_ID) {
    RollBack(db);
    cause = HistoryCause::NotOurs;
    error = Describe(cause, path, "");
    return false;
  }
  if (version > HISTORY_SCHEMA_VERSION) {
    RollBack(db);
    cause = HistoryCause::Newer;
    error = Describe(cause, path, std::to_string(version));
    return false;
  }
  if (version == HISTORY_SCHEMA_VERSION) {
    RollBack(db);  // another program made it meanwhile
    return true;
  }
  // Filled only when no step fits the version. Then SQLite has no error to report, and the line is
  // made from the version number instead.
  std::string unknown;
  if (!CreateOrUpgradeSchema(db, empty ? 0 : version, rc, unknown)) {
    if (!unknown.empty()) {
      RollBack(db);
      cause = HistoryCause::Unknown;
      error = Describe(cause, path, unknown);
      return false;
    }
    return fail(rc);
  }
  rc = Exec(db, "COMMIT");
  // A failed commit can leave the transaction open, for example while another program holds the
  // file; `fail` takes the message and then rolls back.
  if (rc != SQLITE_OK) return fail(rc);
  return true;
}

// Whether the file (if it `exists`) and the folder can take a history file: looked at before
// SQLite opens it.
bool Usable(const std::string& path, bool create, bool& exists, HistoryCause& cause,
            std::string& error) {
  auto refuse = [&](HistoryCause c, const std::string& text) {
    cause = c;
    error = text;
    return false;
  };
  struct stat st {};
  // Told to the caller too, since Open adds the create flag only for a file that is not there.
  // stat follows links, so a link to a plain file counts as a plain file.
  exists = stat(path.c_str(), &st) == 0;
  if (!exists && !create) return refuse(HistoryCause::CannotOpen, "no history file " + path);
  if (exists && !S_ISREG(st.st_mode)) {
    return refuse(HistoryCause::NotAFile, path + " is " + TypeName(st.st_mode) + ", not a file");
  }
  // The companions SQLite keeps beside the file must be plain files too.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    struct stat companion {};
    // A missing companion is the normal case and passes; only something there that is not a plain
    // file refuses the history.
    if (stat((path + suffix).c_str(), &companion) == 0 && !S_ISREG(companion.st_mode)) {
      return refuse(HistoryCause::NotAFile, path + suffix + " is " + TypeName(companion.st_mode) +
                                                ", not a file, so " + path + " cannot be used");
    }
  }
  // The folder takes the file and its write-ahead log.
  if (!FolderWritable(path)) {
    return refuse(HistoryCause::ReadOnly,
                  Describe(HistoryCause::ReadOnly, path, "the folder is read-only"));
  }
  if (exists && !FileWritable(path)) {
    return refuse(HistoryCause::ReadOnly,
                  Describe(HistoryCause::ReadOnly, path, "the file is read-only"));
  }
  return true;
}

}  // namespace

struct SqliteHistory::Db {
  // Declared before `insert` because members are destroyed in reverse order: the prepared
  // statement has to be finalized before its connection closes.
  Connection connection;
  // Null in a store opened for reading. Append, KeepSummary and Remove look at it to refuse a
  // write, so it must stay unset there.
  Statement insert;
  std::string path;
  bool hasSkills = true;       // false: a version-1 file open for reading
  bool hasUids = true;         // false: a file before version 3 open for reading
  bool hasAssignments = true;  // false: a file before version 4 open for reading
  long long version = HISTORY_SCHEMA_VERSION;
  // What SetBusyTimeout or Open last set, kept so that KeepSummary can put it back after its own
  // shorter or longer wait.
  int busyMs = HISTORY_BUSY_TIMEOUT_MS;
  // The columns a SELECT reads (ReadRecord's order).
  std::string Columns() const {
    return std::string(hasSkills ? kColumnsV2 : kColumnsV1) + (hasUids ? ", uid" : ", NULL") +
           AssignmentSelectColumns(hasAssignments);
  }
};

SqliteHistory::SqliteHistory(std::unique_ptr<Db> db) : db_(std::move(db)) {}
// Defined here, where Db is a complete type, because the unique_ptr that holds it has to be able
// to delete it.
SqliteHistory::~SqliteHistory() = default;

std::unique_ptr<SqliteHistory> SqliteHistory::Open(const std::string& path, bool create,
                                                   std::string& error) {
  HistoryCause cause = HistoryCause::None;
  return Open(path, create, error, cause);
}

// The order matters. The file system is looked at first, then the file is opened and only read
// until Inspect has accepted it, and only then are the journal mode and the schema changed. A
// refusal before that point leaves a foreign, newer or damaged file as it was found.
// `pagesChecked` skips the slow page check where the caller has had it done.
std::unique_ptr<SqliteHistory> SqliteHistory::Open(const std::string& path, bool create,
                                                   std::string& error, HistoryCause& cause,
                                                   int busyTimeoutMs, bool networkShare,
                                                   bool pagesChecked) {
  auto refuse = [&](HistoryCause c, const std::string& text) {
    cause = c;
    error = text;
    return nullptr;
  };
  bool exists = false;
  if (!Usable(path, create, exists, cause, error)) return nullptr;
  sqlite3* raw = nullptr;
  // The create flag is given only when the file was missing, so one that vanishes after the look
  // is an error and not silently replaced by an empty history. NOMUTEX leaves out SQLite's own
  // locking of the connection: two threads must not use one store at the same time.
  const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Takes the handle before the result is looked at, since a failed open usually leaves one too
  // and it has to be closed all the same.
  Connection db(raw);
  if (rc != SQLITE_OK) {
    const Fault f = FaultOf(raw, rc);
    return refuse(f.cause, Describe(f.cause, path, f.detail));
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), busyTimeoutMs);
  // Closing never checkpoints: a file found damaged or foreign is left as it was.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Only reads until the file is known to be ours (or empty) and sound.
  FileState state;
  if (!Inspect(db.get(), path, !pagesChecked, state, cause, error)) return nullptr;
  // Comes before the schema work because SQLite cannot change the journal mode inside a
  // transaction. Here and no earlier, as it may write to the file's header.
  if (!UseJournal(db.get(), path, networkShare, busyTimeoutMs, cause, error)) return nullptr;
  if (state.empty || state.version != HISTORY_SCHEMA_VERSION) {
    if (!EnsureSchema(db.get(), path, cause, error)) return nullptr;
  }
  // The file is now known to be ours, so the usual clean-up is allowed again: the last connection
  // to close copies the log into the file and removes it.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  auto parts = std::make_unique<Db>();
  int prepared = SQLITE_OK;
  // Prepared once and reused for every answer. It also proves that the table has all the columns
  // before the store is handed out. Sixteen parameters are the plain columns, and the last five,
  // ?17 to ?21, belong to the assignment.
  parts->insert =
      Prepare(db.get(),
              std::string("INSERT INTO answers (") + kColumns + ", " + ASSIGNMENT_COLUMNS +
                  ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13,"
                  " ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)",
              prepared);
  if (!parts->insert) {
    const Fault f = FaultOf(db.get(), prepared);
    return refuse(f.cause, Describe(f.cause, path, f.detail));
  }
  parts->path = path;
  parts->busyMs = busyTimeoutMs;
  // Moved last: preparing the insert and describing its failure both need `db` before this.
  parts->connection = std::move(db);
  cause = HistoryCause::None;
  return std::unique_ptr<SqliteHistory>(new SqliteHistory(std::move(parts)));
}

// Opens an existing history quickly, without the page check, the upgrade or a change of journal
// mode, so it must do with whatever version the file has. No insert is prepared and query_only is
// on, so writes are refused both by the store and by SQLite.
std::unique_ptr<SqliteHistory> SqliteHistory::OpenUnchecked(const std::string& path,
                                                            std::string& error,
                                                            HistoryCause& cause) {
  bool exists = false;
  if (!Usable(path, false, exists, cause, error)) return nullptr;
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) {
    const Fault f = FaultOf(raw, rc);
    cause = f.cause;
    error = Describe(f.cause, path, f.detail);
    return nullptr;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), HISTORY_RETRY_BUSY_MS);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Exec(db.get(), "PRAGMA query_only=1");
  FileState state;
  if (!Inspect(db.get(), path, false, state, cause, error)) return nullptr;
  // There is no table to read in an empty database, and this way of opening does not create one.
  if (state.empty) {
    cause = HistoryCause::CannotOpen;
    error = path + " holds no history";
    return nullptr;
  }
  auto parts = std::make_unique<Db>();
  parts->path = path;
  // The skill came with version 2 and the uid with version 3. Db::Columns puts NULL where a column
  // is missing, so ReadRecord finds the same positions in every version.
  parts->hasSkills = state.version >= 2;
  parts->hasUids = state.version >= 3;
  parts->hasAssignments = HasAssignmentColumns(db.get());
  parts->version = state.version;
  parts->connection = std::move(db);
  return std::unique_ptr<SqliteHistory>(new SqliteHistory(std::move(parts)));
}

// Unlike Open, it accepts a damaged file: the store is then marked, and its answers come from
// ReadDamaged. Anything else wrong, such as a foreign or newer file, still refuses. The store has
// no insert, so it cannot be written through.
std::unique_ptr<SqliteHistory> SqliteHistory::OpenForReading(const std::string& path,
                                                             std::string& error) {
  sqlite3* raw = nullptr;
  const int rc = OpenHistoryForReading(path, &raw);  // leaves nothing beside the file
  Connection db(raw);
  if (rc != SQLITE_OK) {
    const Fault f = FaultOf(raw, rc);
    error = Describe(f.cause, path, f.detail);
    return nullptr;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), HISTORY_BUSY_TIMEOUT_MS);
  FileState state;
  HistoryCause cause = HistoryCause::None;
  const bool sound = Inspect(db.get(), path, true, state, cause, error);
  if (!sound && cause != HistoryCause::Damaged) return nullptr;
  if (sound && state.empty) {
    error = path + " holds no history";
    return nullptr;
  }
  auto parts = std::make_unique<Db>();
  parts->path = path;
  parts->hasAssignments = HasAssignmentColumns(db.get());
  // For a damaged file these two are just a start; the block below asks the schema itself, as a
  // failed Inspect may have stopped before the version was read.
  parts->hasSkills = !sound || state.version >= 2;
  parts->hasUids = !sound || state.version >= 3;
  if (!sound) {
    // A damaged file of any version: its schema says whether the columns are there.
    auto hasColumn = [&](const char* sql) {
      long long columns = 0;
      // A query that fails counts as no column. The SELECT then gives NULL in its place, where
      // naming a missing column would keep the whole statement from being prepared.
      return QueryInt(db.get(), sql, columns) == SQLITE_OK && columns > 0;
    };
    parts->hasSkills =
        hasColumn("SELECT count(*) FROM pragma_table_info('answers') WHERE name = 'skill'");
    parts->hasUids =
        hasColumn("SELECT count(*) FROM pragma_table_info('answers') WHERE name = 'uid'");
  }
  parts->connection = std::move(db);
  auto store = std::unique_ptr<SqliteHistory>(new SqliteHistory(std::move(parts)));
  store->damaged_ = !sound;
  return store;
}

long long SqliteHistory::SchemaVersion() const {
  return db_->version;
}

void SqliteHistory::CheckpointAtClose() {
  // For a store from OpenUnchecked, which starts with checkpoints at close turned off because its
  // pages were not looked at. A caller that has since learned the file is sound turns them on
  // again, so that its log is folded in at the end.
  sqlite3_db_config(db_->connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void SqliteHistory::SetBusyTimeout(int ms) {
  // Remembered as well as set, because KeepSummary changes the connection's timeout for one write
  // and restores it from here.
  db_->busyMs = ms;
  sqlite3_busy_timeout(db_->connection.get(), ms);
}

namespace {

void BindRecord(sqlite3_stmt* st, const AnswerRecord& r) {
  auto text = [st](int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once. Some of the texts bound below are
    // temporaries that are gone before the statement runs.
    sqlite3_bind_text(st, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  };
  text(1, r.at);
  text(2, r.student);
  text(3, r.studentFile);
  sqlite3_bind_int(st, 4, r.activity);
  text(5, ModeText(r));
  // A level is stored for practice and test answers only, and NULL stands for none. SameAnswer
  // repeats this rule, so a change here has to be made there too.
  if ((r.practice || r.test) && r.level > 0) {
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
  text(15, r.skill.empty() ? std::string("unknown") : r.skill);
  // NULL and not an empty text: the index on uid is unique, and SQLite lets any number of NULLs
  // into such an index but only one empty text.
  if (r.uid.empty()) {
    sqlite3_bind_null(st, 16);
  } else {
    text(16, r.uid);
  }
  BindAssignment(st, 17, r);
}

AnswerRecord ReadRecord(sqlite3_stmt* st, int first) {
  // `first` is the column where the record begins: 0 for the plain SELECT, 1 in ReadDamaged, whose
  // SELECT puts the id in front. The positions follow Db::Columns.
  AnswerRecord r;
  r.at = ColumnText(st, first + 0);
  r.student = ColumnText(st, first + 1);
  r.studentFile = ColumnText(st, first + 2);
  r.activity = sqlite3_column_int(st, first + 3);
  const std::string mode = ColumnText(st, first + 4);
  r.practice = mode == "practice";
  r.test = mode == "test";
  r.level = sqlite3_column_int(st, first + 5);  // NULL reads as 0
  r.problem = sqlite3_column_int(st, first + 6);
  r.item = ColumnText(st, first + 7);
  r.question = ColumnText(st, first + 8);
  r.expected = ColumnText(st, first + 9);
  r.given = ColumnText(st, first + 10);
  r.correct = sqlite3_column_int(st, first + 11) != 0;
  r.replays = sqlite3_column_int(st, first + 12);
  r.answerMs = sqlite3_column_int64(st, first + 13);
  if (sqlite3_column_type(st, first + 14) != SQLITE_NULL) {
    r.skill = ColumnText(st, first + 14);
  } else {
    // A version-1 file read as it is: its skills read from the items as an upgrade would.
    const SkillReader reader = CurrentSkillReader();
    r.skill = reader != nullptr ? reader(r.activity, r.item) : "unknown";
  }
  r.uid = ColumnText(st, first + 15);
  ReadAssignment(st, first + 16, r);
  return r;
}

// The sides are not alike: `a` is the record about to be written, `b` the one read back from the
// file. Each field of `a` is first put through what storing does to it. A fixed answer with level
// 2, for example, is stored with NULL and read back as 0, so it must compare as 0; an empty skill
// compares as "unknown".
bool SameAnswer(const AnswerRecord& a, const AnswerRecord& b) {
  return a.at == b.at && a.student == b.student && a.studentFile == b.studentFile &&
         a.activity == b.activity && a.practice == b.practice && a.test == b.test &&
         ((a.practice || a.test) && a.level > 0 ? a.level : 0) == b.level &&
         a.problem == b.problem && a.assignment == b.assignment &&
         (a.assignment.empty() ? 0 : a.part) == b.part &&
         (a.assignment.empty() ? 0 : a.attempt) == b.attempt &&
         (a.assignment.empty() ? 0 : a.partProblems) == b.partProblems &&
         (a.test ? a.passMark : 0) == b.passMark && a.item == b.item && a.question == b.question &&
         a.expected == b.expected && a.given == b.given && a.correct == b.correct &&
         a.replays == b.replays && a.answerMs == b.answerMs &&
         (a.skill.empty() ? "unknown" : a.skill) == b.skill && a.uid == b.uid;
}

}  // namespace

bool SqliteHistory::Append(const AnswerRecord& r, std::string& error) {
  sqlite3* db = db_->connection.get();
  // A store opened for reading has no prepared insert, and that is what refuses the write here.
  if (!db_->insert) {
    lastCause_ = HistoryCause::ReadOnly;
    error = "the history is open for reading only";
    return false;
  }
  // Leaves no transaction behind, so that the caller can simply call Append again with the same
  // record after a passing cause. `uncertainRow_` is not touched, and a retry stopped by a lock
  // still looks at the row next time.
  auto fail = [&](int rc) {
    const Fault f = FaultOf(db, rc);
    RollBack(db);
    lastCause_ = f.cause;
    error = Describe(f.cause, db_->path, f.detail);
    return false;
  };
  // One transaction per answer, begun under the write lock (waiting for another writer).
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return fail(rc);
  if (uncertainRow_ > 0) {
    // The last try's commit failed in its sync: the row may be in the file after all.
    int prepared = SQLITE_OK;
    Statement look =
        Prepare(db, "SELECT " + db_->Columns() + " FROM answers WHERE id = ?1", prepared);
    if (!look) return fail(prepared);
    sqlite3_bind_int64(look.get(), 1, uncertainRow_);
    rc = sqlite3_step(look.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    // The id alone proves nothing, since another program may have been given the same one after
    // the row was lost. The whole answer is compared; if it is there, the retry counts as done and
    // the answer is not stored twice.
    const bool there = rc == SQLITE_ROW && SameAnswer(r, ReadRecord(look.get(), 0));
    look.reset();
    if (there) {
      RollBack(db);
      uncertainRow_ = 0;
      lastCause_ = HistoryCause::None;
      return true;
    }
    // Cleared once the row is known not to hold this answer, which is then inserted as if for the
    // first time.
    uncertainRow_ = 0;
  }
  sqlite3_stmt* st = db_->insert.get();
  // Each use starts with a statement that has been reset and carries no value of the answer
  // before.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  BindRecord(st, r);
  rc = sqlite3_step(st);
  // Reset before the result is looked at, so the statement is no longer active when the commit or
  // rollback runs. The result is already in `rc`.
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) return fail(rc);
  // Taken before the commit, because it is needed exactly when the commit fails.
  const long long row = sqlite3_last_insert_rowid(db);
  rc = Exec(db, "COMMIT");  // committed and synced when it returns
  if (rc != SQLITE_OK) {
    // Only an I/O error leaves it open whether the row reached the file. After a lock, for
    // instance, the rollback in `fail` takes the row away for certain, and a retry can insert
    // without looking.
    if ((rc & 0xff) == SQLITE_IOERR) uncertainRow_ = row;
    return fail(rc);
  }
  lastCause_ = HistoryCause::None;
  return true;
}

std::vector<AnswerRecord> SqliteHistory::Select(const std::string& where, const std::string& key,
                                                int activity) {
  std::vector<AnswerRecord> out;
  // Collects what SelectEach hands out one by one; use SelectEach itself where the answers need
  // not all be held at once.
  SelectEach(where, key, activity, [&out](const AnswerRecord& r) { out.push_back(r); });
  return out;
}

void SqliteHistory::SelectEach(const std::string& where, const std::string& key, int activity,
                               const std::function<void(const AnswerRecord&)>& take) {
  int rc = SQLITE_OK;
  // `where` becomes part of the SQL text, so it must be one of the constants below, with its value
  // as ?1; what the user typed goes in through the binding. Activity 0 means all activities.
  // Ordering by id gives the answers in the order they were stored.
  Statement st = Prepare(db_->connection.get(),
                         "SELECT " + db_->Columns() + " FROM answers WHERE " + where +
                             " AND (?2 = 0 OR activity = ?2) ORDER BY id",
                         rc);
  if (!st) return;
  sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st.get(), 2, activity);
  while (sqlite3_step(st.get()) == SQLITE_ROW) take(ReadRecord(st.get(), 0));
}

size_t SqliteHistory::CountWhere(const std::string& where, const std::string& key, int activity) {
  int rc = SQLITE_OK;
  Statement st =
      Prepare(db_->connection.get(),
              "SELECT count(*) FROM answers WHERE " + where + " AND (?2 = 0 OR activity = ?2)", rc);
  if (!st) return 0;
  sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st.get(), 2, activity);
  return sqlite3_step(st.get()) == SQLITE_ROW
             ? static_cast<size_t>(sqlite3_column_int64(st.get(), 0))
             : 0;
}

namespace {
// An empty name asks for everyone, as in MemoryHistory.
constexpr const char* kByName = "(?1 = '' OR student = ?1)";
// NOCASE folds the letters A to Z only, as DOS does for its names; the index of version 2
// serves it.
constexpr const char* kByFile = "student_file <> '' AND student_file = ?1 COLLATE NOCASE";
}  // namespace

std::vector<AnswerRecord> SqliteHistory::Answers(const std::string& student, int activity) {
  // The normal SELECT stops at the first page it cannot read. ReadDamaged goes round such places,
  // and its empty second argument tells it to filter by the student's name and not by file.
  if (damaged_) return ReadDamaged(student, std::string(), activity);
  return Select(kByName, student, activity);
}

size_t SqliteHistory::Count(const std::string& student, int activity) {
  if (damaged_) return ReadDamaged(student, std::string(), activity).size();
  return CountWhere(kByName, student, activity);
}

std::vector<AnswerRecord> SqliteHistory::StudentAnswers(const std::string& studentFile,
                                                        int activity) {
  const std::string recorded = RecordedStudentFile(studentFile);
  // Answers stored without a student file belong to no file, so an empty name finds nothing
  // instead of gathering them all. The name is tidied first: "./" alone ends up empty too.
  if (recorded.empty()) return {};
  if (damaged_) return ReadDamaged(std::string(), StudentFileKey(recorded), activity);
  return Select(kByFile, recorded, activity);
}

void SqliteHistory::ForEachStudentAnswer(const std::string& studentFile, int activity,
                                         const std::function<void(const AnswerRecord&)>& take) {
  const std::string recorded = RecordedStudentFile(studentFile);
  if (recorded.empty()) return;
  if (damaged_) {
    // The damaged scan gives a whole list, so here all matching answers are held in memory before
    // the first is handed on.
    for (const AnswerRecord& r : StudentAnswers(studentFile, activity)) take(r);
    return;
  }
  // One row at a time: `take` runs while the SELECT is still open on this connection.
  SelectEach(kByFile, recorded, activity, take);
}

size_t SqliteHistory::StudentCount(const std::string& studentFile, int activity) {
  const std::string recorded = RecordedStudentFile(studentFile);
  if (recorded.empty()) return 0;
  if (damaged_) return ReadDamaged(std::string(), StudentFileKey(recorded), activity).size();
  return CountWhere(kByFile, recorded, activity);
}

bool SqliteHistory::KeptSummary(const std::string& studentFile, int activity,
                                PracticeSummaryRecord& out) {
  const std::string recorded = RecordedStudentFile(studentFile);
  bool found = false;
  // A damaged file offers no summary, since one cannot be trusted to match the answers that are
  // still readable; the caller works from the answers instead.
  if (recorded.empty() || damaged_) return false;
  return ReadPracticeSummary(db_->connection.get(), recorded, activity, out, found) == SQLITE_OK &&
         found;
}

bool SqliteHistory::KeepSummary(const std::string& studentFile, int activity,
                                const PracticeSummaryRecord& summary, int busyMs) {
  const std::string recorded = RecordedStudentFile(studentFile);
  if (recorded.empty() || damaged_ || !db_->insert) return false;
  sqlite3* db = db_->connection.get();
  // The caller chooses how long a summary may wait for the lock. The usual timeout is put back
  // whatever the result, or the next answer would wait by the summary's measure.
  sqlite3_busy_timeout(db, busyMs);
  const int rc = WritePracticeSummary(db, recorded, activity, summary);
  sqlite3_busy_timeout(db, db_->busyMs);
  return rc == SQLITE_OK;
}

// Reads on from where an earlier read stopped. `after` is the id last seen and is moved along with
// every row: with 40 given and rows 38, 41 and 57 in the file, 41 and 57 are handed out, `after`
// ends at 57 and the result is 2. With nothing new it keeps its value. Here `activity` must be a
// real one; 0 does not mean all.
size_t SqliteHistory::StudentAnswersAfter(const std::string& studentFile, int activity,
                                          int64_t& after,
                                          const std::function<void(const AnswerRecord&)>& take) {
  const std::string recorded = RecordedStudentFile(studentFile);
  if (recorded.empty() || damaged_) return 0;
  int rc = SQLITE_OK;
  Statement st = Prepare(db_->connection.get(),
                         "SELECT id, at, mode, level, problem, skill, correct FROM answers"
                         " WHERE student_file <> '' AND student_file = ?1 COLLATE NOCASE"
                         " AND activity = ?2 AND id > ?3 ORDER BY id",
                         rc);
  if (!st) return 0;
  sqlite3_bind_text(st.get(), 1, recorded.data(), static_cast<int>(recorded.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_int(st.get(), 2, activity);
  sqlite3_bind_int64(st.get(), 3, after);
  size_t n = 0;
  // One record is reused for all rows and carries only the columns selected above, so `take` must
  // copy what it wants to keep and not expect the question, the given answer or the uid.
  AnswerRecord r;
  r.studentFile = recorded;
  r.activity = activity;
  while (sqlite3_step(st.get()) == SQLITE_ROW) {
    after = sqlite3_column_int64(st.get(), 0);
    r.at = ColumnText(st.get(), 1);
    const std::string mode = ColumnText(st.get(), 2);
    r.practice = mode == "practice";
    r.test = mode == "test";
    r.level = sqlite3_column_int(st.get(), 3);
    r.problem = sqlite3_column_int(st.get(), 4);
    r.skill = ColumnText(st.get(), 5);
    r.correct = sqlite3_column_int(st.get(), 6) != 0;
    take(r);
    ++n;
  }
  return n;
}

// All or nothing: the deletions share one transaction, and the first failure rolls back those
// before it. An id that is not in the file deletes nothing and is no error, so a repeated call
// with the same ids succeeds.
bool SqliteHistory::Remove(const std::vector<std::string>& uids, std::string& error) {
  sqlite3* db = db_->connection.get();
  if (!db_->insert) {
    error = "the history is open for reading only";
    return false;
  }
  auto fail = [&](int rc) {
    const Fault f = FaultOf(db, rc);
    RollBack(db);
    lastCause_ = f.cause;
    error = Describe(f.cause, db_->path, f.detail);
    return false;
  };
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return fail(rc);
  {
    // Lives in its own block so that it is finalized before the COMMIT.
    Statement st = Prepare(db, "DELETE FROM answers WHERE uid = ?1", rc);
    if (!st) return fail(rc);
    for (const std::string& uid : uids) {
      // A statement that has been stepped must be reset before SQLite accepts a new binding.
      sqlite3_reset(st.get());
      sqlite3_bind_text(st.get(), 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
      rc = sqlite3_step(st.get());
      if (rc != SQLITE_DONE) return fail(rc);
    }
  }
  rc = Exec(db, "COMMIT");
  if (rc != SQLITE_OK) return fail(rc);
  return true;
}

// Every row that can still be read, in the order of the table's keys: where a page cannot be
// read the scan looks further on for the first key that can, and goes on from there.
std::vector<AnswerRecord> SqliteHistory::ReadDamaged(const std::string& student,
                                                     const std::string& fileKey, int activity) {
  std::vector<AnswerRecord> out;
  sqlite3* db = db_->connection.get();
  int rc = SQLITE_OK;
  // NOT INDEXED keeps the scan on the table itself, where rows are found by id; an index may be
  // damaged on its own. The student and activity are filtered in the loop below, so the SQL needs
  // nothing but the starting id.
  Statement st = Prepare(
      db, "SELECT id, " + db_->Columns() + " FROM answers NOT INDEXED WHERE id >= ?1 ORDER BY id",
      rc);
  if (!st) return out;
  enum class Step { Row, End, Broken };
  // Starts the scan anew at the first row whose id is `first` or above and tells how that went.
  // Row therefore means that something readable follows, not that this very id exists.
  auto from = [&](long long first) {
    sqlite3_reset(st.get());
    sqlite3_bind_int64(st.get(), 1, first);
    const int stepped = sqlite3_step(st.get());
    return stepped == SQLITE_ROW ? Step::Row : stepped == SQLITE_DONE ? Step::End : Step::Broken;
  };
  // The lowest possible key, as SQLite's row ids may be negative.
  long long next = LLONG_MIN;
  // Each round ends at one damaged place, so the limit is on the number of gaps and keeps a badly
  // broken file from being searched without end.
  for (int rounds = 0; rounds < 10000; ++rounds) {
    Step step = from(next);
    while (step == Step::Row) {
      const long long id = sqlite3_column_int64(st.get(), 0);
      AnswerRecord r = ReadRecord(st.get(), 1);
      // A file key, when given, decides alone; otherwise the name does, and an empty name lets
      // everyone through. The key in the record is folded the same way as the one asked for.
      const bool who = fileKey.empty()
                           ? student.empty() || r.student == student
                           : !r.studentFile.empty() && StudentFileKey(r.studentFile) == fileKey;
      if (who && (activity == 0 || r.activity == activity)) out.push_back(std::move(r));
      // Moved past each row as soon as it is read, so a new round never gives a row twice. At the
      // highest possible id it stays put, where adding 1 would overflow.
      next = id == LLONG_MAX ? id : id + 1;
      const int stepped = sqlite3_step(st.get());
      step = stepped == SQLITE_ROW ? Step::Row : stepped == SQLITE_DONE ? Step::End : Step::Broken;
    }
    if (step == Step::End) break;
    // `next` cannot be read: look further on, in growing strides, for a key that can ...
    long long bad = next, good = 0;
    bool found = false;
    // The stride doubles from `bad`, so a long damaged stretch is crossed in few probes. With 100
    // unreadable, 101, 102, 104 and 108 are tried; the bound keeps the sum from passing the
    // largest id.
    for (long long stride = 1; stride > 0 && bad <= LLONG_MAX - stride; stride *= 2) {
      const Step probe = from(bad + stride);
      // End means that no row follows that key, so what has been collected is all there is.
      if (probe == Step::End) return out;
      if (probe == Step::Row) {
        good = bad + stride;
        found = true;
        break;
      }
    }
    if (!found) break;
    // ... then back to the first one after the damage.
    while (good - bad > 1) {
      // Halves the distance between a key that cannot be read and one that can. From 100 and 108:
      // 104 is broken, 106 gives a row, 105 is broken, so reading goes on at 106.
      const long long middle = bad + (good - bad) / 2;
      (from(middle) == Step::Row ? good : bad) = middle;
    }
    next = good;
  }
  return out;
}

// --- setting a damaged file aside ----------------------------------------------------------------

// differs: history-troubles-said
bool SetAsideDamagedHistory(const std::string& path, std::string& kept, std::string& error) {
  // Tries h.db.damaged first, then h.db.damaged-2 and so on up to -999, so files set aside earlier
  // are kept.
  for (int n = 1; n < 1000; ++n) {
    const std::string name = path + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
    // A new name only, never one that is there: renameat2 refuses to replace, link too.
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) continue;
      // EINVAL and ENOSYS mean that the file system or the kernel does not know the no-replace
      // rename; then a hard link does the same in two steps. Any other error would meet the next
      // name as well, so it ends the search.
      if (errno != EINVAL && errno != ENOSYS) {
        error = std::strerror(errno);
        return false;
      }
      if (link(path.c_str(), name.c_str()) != 0) {
        if (errno == EEXIST) continue;
        error = std::strerror(errno);
        return false;
      }
      // The file now has both names, and taking the old one away completes the move. Linking first
      // means that the data has a name at every moment.
      unlink(path.c_str());
    }
    // Its log and index go with it, so the fresh file never replays them.
    for (const char* suffix : {"-wal", "-shm"}) {
      // The results are not looked at, since often neither file is there.
      rename((path + suffix).c_str(), (name + suffix).c_str());
    }
    kept = name;
    return true;
  }
  error = "no free name beside it";
  return false;
}

// The slow page check on a connection of its own, which can be stopped from another thread through
// Interrupt. It answers true only for a sound history that holds a schema. Query_only and no
// checkpoint at close keep it from changing the file it judges.
bool HistoryPageCheck::Run(const std::string& path, int busyMs) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection connection(raw);
  if (rc != SQLITE_OK) return false;
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyMs);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Exec(raw, "PRAGMA query_only=1");
  {
    // The connection is published under the lock, and an Interrupt that came before it is seen
    // here; otherwise the check would run to its end although it had been called off.
    const std::lock_guard<std::mutex> lock(mutex_);
    if (interrupted_) return false;
    db_ = raw;
  }
  FileState state;
  HistoryCause cause = HistoryCause::None;
  std::string error;
  const bool sound = Inspect(raw, path, true, state, cause, error);
  const std::lock_guard<std::mutex> lock(mutex_);
  // Withdrawn under the lock before `connection` closes on return, so Interrupt cannot reach a
  // closed handle. `interrupted_` is looked at once more for a call that came just as the check
  // was ending.
  db_ = nullptr;
  return sound && !interrupted_ && !state.empty;
}

void HistoryPageCheck::Interrupt() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Set even when no check is running, so that one about to start gives up. Nothing here sets it
  // back, so after this every later Run on the same object gives false.
  interrupted_ = true;
  if (db_ != nullptr) sqlite3_interrupt(db_);
}

}  // namespace hv::pc
