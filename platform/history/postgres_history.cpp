// The answer history on a PostgreSQL server.
#include "platform/history/postgres_history.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace hv::pc {

namespace {

// Stores and reads answers and practice summaries over one libpq connection. Open refuses an
// address with a password, connects, and then either checks the schema's version for reading or
// makes and upgrades the schema under a lock. The answer queries share Select and CountWhere,
// which take a condition and its key; the summary methods run transactions of their own on the
// same connection, so each has to end its transaction before another method is called. Values
// travel as text in both directions. After Open, a failed query shows as false, zero or an empty
// list, and only Append gives a message.
struct ConnFinisher {
  void operator()(PGconn* c) const { PQfinish(c); }
};
// Frees a result on whatever path leaves the scope. The pointers PQgetvalue gives point into the
// result, so the methods below copy or convert the values while their Result still lives.
struct ResultClearer {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

// The options libpq finds in `address`, or null when it is no connection string of libpq's.
struct OptionsFreer {
  void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
// Only the options written in the address have a value here; libpq fills in no defaults from the
// environment when it merely parses. A null `val` therefore means that the address does not say.
std::unique_ptr<PQconninfoOption, OptionsFreer> Parse(const std::string& address) {
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(address.c_str(), &message);
  // libpq allocates the message when parsing fails. It is freed unread, as callers need only know
  // that there are no options.
  PQfreemem(message);
  return std::unique_ptr<PQconninfoOption, OptionsFreer>(options);
}

// The first line of libpq's message, without its trailing newline.
std::string FirstLine(const char* message) {
  std::string line = message != nullptr ? message : "";
  const size_t end = line.find('\n');
  if (end != std::string::npos) line.erase(end);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  // libpq's "connection to server on socket ... failed: FATAL:  ..." says the cause last.
  const size_t failed = line.rfind("failed: ");
  // The 8 is the length of "failed: ". The last occurrence counts, so of `connection to server at
  // "db" failed: FATAL:  role "ann" does not exist` the loop below gets `FATAL:  role "ann" does
  // not exist` and leaves the part from `role` on.
  if (failed != std::string::npos) line.erase(0, failed + 8);
  for (const char* tag : {"FATAL:  ", "ERROR:  "}) {
    if (line.compare(0, std::char_traits<char>::length(tag), tag) == 0) {
      line.erase(0, std::char_traits<char>::length(tag));
    }
  }
  return line.empty() ? "no answer from the server" : line;
}

// The server's notices ("already exists, skipping") are not the user's business.
void Quiet(void* /*arg*/, const char* /*message*/) {}

// The tables as version 1 has them. Open runs kAssignmentStep after this on a new server, so new
// and upgraded servers end with the same columns; a column added here alone would be missing on
// servers made earlier. The UNIQUE on `uid` is what Append's ON CONFLICT needs, and the second
// index is on `upper(student_file)` because kByFile compares that very expression.
constexpr const char* kSchema =
    "CREATE TABLE harmovista.version (version integer NOT NULL);"
    "CREATE TABLE harmovista.answers ("
    " id bigserial PRIMARY KEY,"
    " at text NOT NULL,"
    " student text NOT NULL,"
    " student_file text NOT NULL,"
    " activity integer NOT NULL CHECK (activity BETWEEN 1 AND 14),"
    " mode text NOT NULL CHECK (mode IN ('fixed', 'practice')),"
    " level integer CHECK (level IS NULL OR level BETWEEN 1 AND 4),"
    " problem integer NOT NULL,"
    " item text NOT NULL,"
    " question text NOT NULL,"
    " expected text NOT NULL,"
    " given text NOT NULL,"
    " correct integer NOT NULL CHECK (correct IN (0, 1)),"
    " replays integer NOT NULL,"
    " answer_ms bigint NOT NULL,"
    " skill text NOT NULL DEFAULT 'unknown',"
    " uid text NOT NULL UNIQUE);"
    "CREATE INDEX answers_by_student ON harmovista.answers (student, activity, id);"
    "CREATE INDEX answers_by_student_file ON harmovista.answers"
    " (upper(student_file), activity, id);";

// Select reads these by position, `at` as 0 to `uid` as 15, so a column put in between moves the
// numbers there.
constexpr const char* kColumns =
    "at, student, student_file, activity, mode, level, problem, item, question, expected, given,"
    " correct, replays, answer_ms, skill, uid";
// Version 2: the answers of an assignment (the file's history_assignments.h), and mode "test".
constexpr const char* kAssignmentStep =
    "ALTER TABLE harmovista.answers DROP CONSTRAINT answers_mode_check;"
    "ALTER TABLE harmovista.answers ADD CONSTRAINT answers_mode_check"
    " CHECK (mode IN ('fixed', 'practice', 'test'));"
    "ALTER TABLE harmovista.answers ADD COLUMN assignment text, ADD COLUMN part integer,"
    " ADD COLUMN attempt integer, ADD COLUMN part_problems integer, ADD COLUMN pass_mark integer;";
// Five columns that follow kColumns, at positions 16 to 20 in Select.
constexpr const char* kAssignmentColumns = ", assignment, part, attempt, part_problems, pass_mark";
// Stands in for kAssignmentColumns on a version-1 server that was opened for reading and so not
// upgraded. The five NULLs keep the column count the same, and Select takes such rows as answers
// outside an assignment.
constexpr const char* kNoAssignmentColumns = ", NULL, NULL, NULL, NULL, NULL";

// What adaptive practice keeps beside the answers (history_summaries.h): a cache, made where it
// is missing without a version of its own, so that an earlier program still uses the server.
constexpr const char* kSummaryTables =
    "CREATE TABLE harmovista.practice_summaries ("
    " student_key text NOT NULL,"
    " activity integer NOT NULL,"
    " rules integer NOT NULL,"
    " through_id bigint NOT NULL,"
    " answers bigint NOT NULL,"
    " level integer NOT NULL,"
    " launch_answers integer NOT NULL,"
    " launch_problem integer NOT NULL,"
    " launch_practice integer NOT NULL,"
    " launch_level integer NOT NULL,"
    " launch_rights integer NOT NULL,"
    " PRIMARY KEY (student_key, activity));"
    "CREATE TABLE harmovista.practice_skills ("
    " student_key text NOT NULL,"
    " activity integer NOT NULL,"
    " skill text NOT NULL,"
    " box integer NOT NULL,"
    " due_day bigint NOT NULL,"
    " answers integer NOT NULL,"
    " rights integer NOT NULL,"
    " last_day bigint NOT NULL,"
    " PRIMARY KEY (student_key, activity, skill));";
// The answers after a summary are read this many at a time.
constexpr int kAnswersAfterBatch = 10000;

// "HVST": the key of the lock under which the schema is made, so that two programs starting
// at once do not both make it.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(1213617235)";

}  // namespace

// Complete only in this file, where libpq's header is included. The connection is closed when this
// goes, also when Open gives up halfway.
struct PostgresHistory::Connection {
  std::unique_ptr<PGconn, ConnFinisher> conn;
};

bool IsServerAddress(const std::string& address) {
  return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

bool ServerAddressHasPassword(const std::string& address) {
  auto options = Parse(address);
  if (!options) {
    // Not parsed: look for "user:password@" before the host all the same.
    const size_t start = address.find("://");
    const size_t at = address.find('@', start == std::string::npos ? 0 : start);
    return at != std::string::npos &&
           address.substr(0, at).find(':', start + 3) != std::string::npos;
  }
  for (const PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
    // Covers both ways a URI can carry a password, "user:password@" and "?password=", as libpq
    // parses the two into the same option.
    if (std::string(o->keyword) == "password" && o->val != nullptr) return true;
  }
  return false;
}

std::string ServerName(const std::string& address) {
  auto options = Parse(address);
  // An address that cannot be parsed is not quoted even in part, since it is unknown which part of
  // it might be a password.
  if (!options) return "the server";
  std::string user, host, port, db;
  for (const PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
    if (o->val == nullptr) continue;
    const std::string key = o->keyword;
    if (key == "user") user = o->val;
    // A host name wins over a numeric address in whichever order the two come: `host` overwrites,
    // while `hostaddr` only fills an empty place.
    if (key == "host" || (key == "hostaddr" && host.empty())) host = o->val;
    if (key == "port") port = o->val;
    if (key == "dbname") db = o->val;
  }
  std::string name = "postgresql://";
  if (!user.empty()) name += user + "@";
  name += host;
  if (!port.empty()) name += ":" + port;
  if (!db.empty()) name += "/" + db;
  return name;
}

PostgresHistory::PostgresHistory(std::unique_ptr<Connection> connection, std::string name)
    : connection_(std::move(connection)), name_(std::move(name)) {}
// Defined here and not in the header because destroying the connection needs the complete
// Connection type.
PostgresHistory::~PostgresHistory() = default;

std::unique_ptr<PostgresHistory> PostgresHistory::Open(const std::string& address, bool readOnly,
                                                       std::string& error) {
  const std::string name = ServerName(address);
  // Checked before connecting, so that an address with a password is refused even if the server
  // would take it.
  if (ServerAddressHasPassword(address)) {
    error = "the address of " + name +
            " carries a password, which would show to every user of this machine; put it in"
            " ~/.pgpass or PGPASSWORD instead";
    return nullptr;
  }
  // The URI's own settings come after these and win over them.
  const char* keys[] = {"connect_timeout", "application_name", "client_encoding", "dbname",
                        nullptr};
  // Goes pairwise with `keys`, both ended by a null. `address` must stay the last pair, as libpq
  // lets later settings replace earlier ones; "5" is the wait for a connection in seconds.
  const char* values[] = {"5", "harmovista", "UTF8", address.c_str(), nullptr};
  auto connection = std::make_unique<Connection>();
  // The 1 lets libpq expand the `dbname` value as a whole connection string; with 0 the URI would
  // be taken for the name of a database.
  connection->conn.reset(PQconnectdbParams(keys, values, 1));
  PGconn* c = connection->conn.get();
  // libpq gives null only when it cannot allocate the connection. Other failures leave an object
  // with a bad status and a message, which the next check reads.
  if (c == nullptr) {
    error = "cannot reach " + name + ": out of memory";
    return nullptr;
  }
  if (PQstatus(c) != CONNECTION_OK) {
    error = "cannot use " + name + ": " + FirstLine(PQerrorMessage(c));
    return nullptr;
  }
  PQsetNoticeProcessor(c, Quiet, nullptr);
  // The message is built by the caller before this runs, so the ROLLBACK cannot replace the error
  // it tells of. Where no transaction is open, the server answers ROLLBACK with a mere warning,
  // which Quiet swallows.
  auto fail = [&](const std::string& why) {
    Result(PQexec(c, "ROLLBACK"));
    error = "cannot use " + name + ": " + why;
    return nullptr;
  };
  auto ok = [](const Result& r) {
    const ExecStatusType s = PQresultStatus(r.get());
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  };
  if (readOnly) {
    // Makes the server itself refuse writes in the transactions that follow on this connection,
    // Append's included. Nothing below in this branch makes or upgrades the schema.
    Result set(PQexec(c, "SET default_transaction_read_only = on"));
    if (!ok(set)) return fail(FirstLine(PQerrorMessage(c)));
    Result version(PQexec(c, "SELECT max(version) FROM harmovista.version"));
    if (!ok(version)) return fail("it holds no history");
    // max() over an empty table gives one row holding NULL, which counts as version 0.
    const int v = PQgetisnull(version.get(), 0, 0) ? 0 : std::atoi(PQgetvalue(version.get(), 0, 0));
    if (v > SERVER_SCHEMA_VERSION) {
      return fail("it has a newer history format (" + std::to_string(v) + ")");
    }
    auto store = std::unique_ptr<PostgresHistory>(new PostgresHistory(std::move(connection), name));
    // A version-1 server is read as it is; this flag makes Select put NULLs where the assignment
    // columns would be.
    store->hasAssignments_ = v >= 2;
    return store;
  }
  // The schema, made or checked under the lock, in one transaction.
  for (const char* step : {"BEGIN", kSchemaLock, "CREATE SCHEMA IF NOT EXISTS harmovista"}) {
    // The order matters: the lock belongs to the transaction, so BEGIN comes first, and the schema
    // is looked at only once the lock is held. A second program waits at the lock until the first
    // commits or rolls back, and then finds the finished tables.
    Result r(PQexec(c, step));
    if (!ok(r)) return fail(FirstLine(PQerrorMessage(c)));
  }
  // Asks the catalog first, because a SELECT from a table that does not exist would fail and spoil
  // the open transaction.
  Result there(PQexec(c,
                      "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = 'harmovista'"
                      " AND tablename = 'version'"));
  if (!ok(there)) return fail(FirstLine(PQerrorMessage(c)));
  int version = 0;
  if (PQntuples(there.get()) > 0) {
    Result v(PQexec(c, "SELECT max(version) FROM harmovista.version"));
    if (!ok(v)) return fail(FirstLine(PQerrorMessage(c)));
    version = PQgetisnull(v.get(), 0, 0) ? 0 : std::atoi(PQgetvalue(v.get(), 0, 0));
  }
  if (version > SERVER_SCHEMA_VERSION) {
    return fail("it has a newer history format (" + std::to_string(version) + ")");
  }
  // Remembers the version before the steps, to tell afterwards whether a new version row is due. A
  // new server goes 0, 1, 2; a version-1 server goes 1, 2; a server at version 2 takes neither
  // step.
  const int found = version;
  if (version == 0) {
    Result made(PQexec(c, kSchema));
    if (!ok(made)) return fail(FirstLine(PQerrorMessage(c)));
    version = 1;
  }
  if (version == 1) {
    // The step drops `answers_mode_check` by name: PostgreSQL gives that name to the unnamed check
    // on `mode` in kSchema, from the table and the column.
    Result step(PQexec(c, kAssignmentStep));
    if (!ok(step)) return fail(FirstLine(PQerrorMessage(c)));
    version = 2;
  }
  if (version != found) {
    const std::string v = std::to_string(SERVER_SCHEMA_VERSION);
    const char* params[] = {v.c_str()};
    // Adds a row and leaves the older ones, which is why the version is read with max(). It is in
    // the same transaction as the steps, so the number and the tables change together or not at
    // all.
    Result set(PQexecParams(c, "INSERT INTO harmovista.version (version) VALUES ($1::integer)", 1,
                            nullptr, params, nullptr, nullptr, 0));
    if (!ok(set)) return fail(FirstLine(PQerrorMessage(c)));
  }
  // Later versions add their steps above, from `version` up.
  Result summaries(PQexec(c,
                          "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = 'harmovista'"
                          " AND tablename = 'practice_summaries'"));
  if (!ok(summaries)) return fail(FirstLine(PQerrorMessage(c)));
  if (PQntuples(summaries.get()) == 0) {
    // A login that may write answers and not make tables (its schema made by another) goes on
    // without summaries: practice then reads every answer, as before.
    Result mark(PQexec(c, "SAVEPOINT summaries"));
    if (!ok(mark)) return fail(FirstLine(PQerrorMessage(c)));
    Result made(PQexec(c, kSummaryTables));
    // Both branches leave a transaction that can go on. Without the tables, KeptSummary and
    // KeepSummary later fail in their first query on them and return false.
    Result settle(
        PQexec(c, ok(made) ? "RELEASE SAVEPOINT summaries" : "ROLLBACK TO SAVEPOINT summaries"));
    if (!ok(settle)) return fail(FirstLine(PQerrorMessage(c)));
  }
  Result commit(PQexec(c, "COMMIT"));
  if (!ok(commit)) return fail(FirstLine(PQerrorMessage(c)));
  // Moving the unique_ptr does not move the PGconn, so the settings made through `c` go with the
  // store.
  return std::unique_ptr<PostgresHistory>(new PostgresHistory(std::move(connection), name));
}

bool PostgresHistory::Connected() const {
  // Tells the state libpq last saw and sends nothing to the server; a connection lost since the
  // last query still counts as good until a query fails on it.
  return PQstatus(connection_->conn.get()) == CONNECTION_OK;
}

bool PostgresHistory::Append(const AnswerRecord& r, std::string& error) {
  PGconn* c = connection_->conn.get();
  // The numbers are turned into named strings because `params` holds bare pointers, which must
  // stay valid until PQexecParams returns.
  const std::string activity = std::to_string(r.activity);
  const std::string level = std::to_string(r.level);
  const std::string problem = std::to_string(r.problem);
  const std::string correct = r.correct ? "1" : "0";
  const std::string replays = std::to_string(r.replays);
  const std::string answerMs = std::to_string(r.answerMs);
  // An explicit value overrides the column's default, so an empty skill is turned into "unknown"
  // here.
  const std::string skill = r.skill.empty() ? "unknown" : r.skill;
  const bool inAssignment = !r.assignment.empty();
  const std::string part = std::to_string(r.part);
  const std::string attempt = std::to_string(r.attempt);
  const std::string partProblems = std::to_string(r.partProblems);
  const std::string passMark = std::to_string(r.passMark);
  // In the order of $1 to $21 below; a null pointer is sent as SQL NULL. The level goes only with
  // practice or test answers and when above 0, the assignment's fields only when `assignment` is
  // set, and the pass mark only for a test within an assignment. Select turns the NULLs of level
  // and pass mark back into 0.
  const char* params[] = {r.at.c_str(),
                          r.student.c_str(),
                          r.studentFile.c_str(),
                          activity.c_str(),
                          r.test       ? "test"
                          : r.practice ? "practice"
                                       : "fixed",
                          (r.practice || r.test) && r.level > 0 ? level.c_str() : nullptr,
                          problem.c_str(),
                          r.item.c_str(),
                          r.question.c_str(),
                          r.expected.c_str(),
                          r.given.c_str(),
                          correct.c_str(),
                          replays.c_str(),
                          answerMs.c_str(),
                          skill.c_str(),
                          r.uid.c_str(),
                          inAssignment ? r.assignment.c_str() : nullptr,
                          inAssignment ? part.c_str() : nullptr,
                          inAssignment ? attempt.c_str() : nullptr,
                          inAssignment ? partProblems.c_str() : nullptr,
                          inAssignment && r.test ? passMark.c_str() : nullptr};
  // One statement: one transaction, committed when the server answers.
  Result result(PQexecParams(
      c,
      "INSERT INTO harmovista.answers (at, student, student_file, activity, mode, level, problem,"
      " item, question, expected, given, correct, replays, answer_ms, skill, uid, assignment, part,"
      " attempt, part_problems, pass_mark) VALUES ($1, $2,"
      " $3, $4::integer, $5, $6::integer, $7::integer, $8, $9, $10, $11, $12::integer,"
      " $13::integer, $14::bigint, $15, $16, $17, $18::integer, $19::integer, $20::integer,"
      " $21::integer) ON CONFLICT (uid) DO NOTHING",
      21, nullptr, params, nullptr, nullptr, 0));
  // An answer whose `uid` is already there inserts no row but still counts as a success, so
  // sending the same answer again after a lost reply does not store it twice.
  if (PQresultStatus(result.get()) == PGRES_COMMAND_OK) return true;
  error = name_ + ": " + FirstLine(PQerrorMessage(c));
  return false;
}

// Runs one query for the answers that meet `where`, oldest id first. `where` becomes part of the
// SQL text, so it must be a constant of this file that uses $1; what comes from outside goes in
// `key`. Activity 0 means all activities.
std::vector<AnswerRecord> PostgresHistory::Select(const char* where, const std::string& key,
                                                  int activity) {
  std::vector<AnswerRecord> out;
  const std::string a = std::to_string(activity);
  const char* params[] = {key.c_str(), a.c_str()};
  Result result(PQexecParams(connection_->conn.get(),
                             (std::string("SELECT ") + kColumns +
                              (hasAssignments_ ? kAssignmentColumns : kNoAssignmentColumns) +
                              " FROM harmovista.answers WHERE " + where +
                              " AND ($2::integer = 0 OR activity = $2::integer) ORDER BY id")
                                 .c_str(),
                             2, nullptr, params, nullptr, nullptr, 0));
  // A failed query gives the same empty list as a student without answers; Connected can tell a
  // lost connection afterwards.
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) return out;
  const int rows = PQntuples(result.get());
  out.reserve(static_cast<size_t>(rows));
  PGresult* res = result.get();
  for (int i = 0; i < rows; ++i) {
    AnswerRecord r;
    r.at = PQgetvalue(res, i, 0);
    r.student = PQgetvalue(res, i, 1);
    r.studentFile = PQgetvalue(res, i, 2);
    r.activity = std::atoi(PQgetvalue(res, i, 3));
    r.practice = std::string(PQgetvalue(res, i, 4)) == "practice";
    r.test = std::string(PQgetvalue(res, i, 4)) == "test";
    r.level = PQgetisnull(res, i, 5) ? 0 : std::atoi(PQgetvalue(res, i, 5));
    r.problem = std::atoi(PQgetvalue(res, i, 6));
    r.item = PQgetvalue(res, i, 7);
    r.question = PQgetvalue(res, i, 8);
    r.expected = PQgetvalue(res, i, 9);
    r.given = PQgetvalue(res, i, 10);
    r.correct = std::atoi(PQgetvalue(res, i, 11)) != 0;
    r.replays = std::atoi(PQgetvalue(res, i, 12));
    r.answerMs = std::atoll(PQgetvalue(res, i, 13));
    r.skill = PQgetvalue(res, i, 14);
    r.uid = PQgetvalue(res, i, 15);
    // The assignment's name decides for all five columns: where it is NULL, the record keeps the
    // values it was made with. Only the pass mark is tested again, as Append leaves it NULL for
    // assignment answers that are no test.
    if (!PQgetisnull(res, i, 16)) {
      r.assignment = PQgetvalue(res, i, 16);
      r.part = std::atoi(PQgetvalue(res, i, 17));
      r.attempt = std::atoi(PQgetvalue(res, i, 18));
      r.partProblems = std::atoi(PQgetvalue(res, i, 19));
      r.passMark = PQgetisnull(res, i, 20) ? 0 : std::atoi(PQgetvalue(res, i, 20));
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Counts on the server under the same conditions as Select, so `where` has the same rules. A
// failed query counts as 0.
size_t PostgresHistory::CountWhere(const char* where, const std::string& key, int activity) {
  const std::string a = std::to_string(activity);
  const char* params[] = {key.c_str(), a.c_str()};
  Result result(PQexecParams(connection_->conn.get(),
                             (std::string("SELECT count(*) FROM harmovista.answers WHERE ") +
                              where + " AND ($2::integer = 0 OR activity = $2::integer)")
                                 .c_str(),
                             2, nullptr, params, nullptr, nullptr, 0));
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1) return 0;
  return static_cast<size_t>(std::atoll(PQgetvalue(result.get(), 0, 0)));
}

namespace {
// An empty name matches every student. The parentheses are needed because Select and CountWhere
// append "AND ...", which binds tighter than OR: without them an empty name would also pass over
// the activity.
constexpr const char* kByName = "($1 = '' OR student = $1)";
// Written with `upper(student_file)` just as the index has it, so that PostgreSQL can use the
// index. Answers without a student file are left out whatever the key.
constexpr const char* kByFile = "student_file <> '' AND upper(student_file) = upper($1)";
}  // namespace

std::vector<AnswerRecord> PostgresHistory::Answers(const std::string& student, int activity) {
  return Select(kByName, student, activity);
}

size_t PostgresHistory::Count(const std::string& student, int activity) {
  return CountWhere(kByName, student, activity);
}

std::vector<AnswerRecord> PostgresHistory::StudentAnswers(const std::string& studentFile,
                                                          int activity) {
  const std::string recorded = RecordedStudentFile(studentFile);
  // No recorded form means no student to look for, and the server is not asked.
  if (recorded.empty()) return {};
  return Select(kByFile, recorded, activity);
}

size_t PostgresHistory::StudentCount(const std::string& studentFile, int activity) {
  const std::string recorded = RecordedStudentFile(studentFile);
  if (recorded.empty()) return 0;
  return CountWhere(kByFile, recorded, activity);
}

namespace {

// Success is one of two states, as libpq reports a statement that returns rows apart from one that
// does not.
bool Done(const Result& r) {
  const ExecStatusType s = PQresultStatus(r.get());
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

}  // namespace

bool PostgresHistory::KeptSummary(const std::string& studentFile, int activity,
                                  PracticeSummaryRecord& out) {
  out = PracticeSummaryRecord();
  const std::string recorded = RecordedStudentFile(studentFile);
  if (recorded.empty()) return false;
  PGconn* c = connection_->conn.get();
  const std::string a = std::to_string(activity);
  // Both queries below use the same two parameters, and both fold the file with upper() in SQL, as
  // KeepSummary does when it writes the key.
  const char* params[] = {recorded.c_str(), a.c_str()};
  // The summary and its skills as one writer left them.
  if (!Done(Result(PQexec(c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")))) return false;
  auto end = [c](bool found) {
    // Serves after a failed query too: PostgreSQL answers COMMIT in a failed transaction by
    // rolling it back, so the connection is free for the next method either way.
    Result(PQexec(c, "COMMIT"));
    return found;
  };
  Result head(PQexecParams(c,
                           "SELECT rules, through_id, answers, level, launch_answers,"
                           " launch_problem, launch_practice, launch_level, launch_rights"
                           " FROM harmovista.practice_summaries"
                           " WHERE student_key = upper($1) AND activity = $2::integer",
                           2, nullptr, params, nullptr, nullptr, 0));
  // Missing tables, a lost connection and a student without a summary end alike: false, with `out`
  // as it was reset at the start.
  if (PQresultStatus(head.get()) != PGRES_TUPLES_OK || PQntuples(head.get()) != 1) {
    return end(false);
  }
  PGresult* h = head.get();
  auto number = [](PGresult* r, int row, int column) {
    return std::atoll(PQgetvalue(r, row, column));
  };
  out.rules = static_cast<int>(number(h, 0, 0));
  out.through = number(h, 0, 1);
  out.answers = number(h, 0, 2);
  out.level = static_cast<int>(number(h, 0, 3));
  out.launchAnswers = static_cast<int>(number(h, 0, 4));
  out.launchProblem = static_cast<int>(number(h, 0, 5));
  out.launchPractice = number(h, 0, 6) != 0;
  out.launchLevel = static_cast<int>(number(h, 0, 7));
  out.launchRights = static_cast<int>(number(h, 0, 8));
  Result skills(PQexecParams(c,
                             "SELECT skill, box, due_day, answers, rights, last_day"
                             " FROM harmovista.practice_skills"
                             " WHERE student_key = upper($1) AND activity = $2::integer"
                             " ORDER BY skill",
                             2, nullptr, params, nullptr, nullptr, 0));
  if (PQresultStatus(skills.get()) != PGRES_TUPLES_OK) {
    // The head was already copied into `out`; it is taken back so that false does not come with
    // half a summary.
    out = PracticeSummaryRecord();
    return end(false);
  }
  PGresult* k = skills.get();
  for (int i = 0; i < PQntuples(k); ++i) {
    // The braces fill the record by position, so the columns of the query must keep the order of
    // the record's fields.
    out.skills.push_back({PQgetvalue(k, i, 0), static_cast<int>(number(k, i, 1)), number(k, i, 2),
                          static_cast<int>(number(k, i, 3)), static_cast<int>(number(k, i, 4)),
                          number(k, i, 5)});
  }
  return end(true);
}

// Replaces the head first and then the skills, in one transaction. True means that this summary is
// now the one kept; false covers both an error and a kept one that reaches as far, and leaves what
// was kept unchanged.
bool PostgresHistory::KeepSummary(const std::string& studentFile, int activity,
                                  const PracticeSummaryRecord& summary) {
  const std::string recorded = RecordedStudentFile(studentFile);
  if (recorded.empty()) return false;
  PGconn* c = connection_->conn.get();
  auto fail = [c] {
    Result(PQexec(c, "ROLLBACK"));
    return false;
  };
  if (!Done(Result(PQexec(c, "BEGIN")))) return fail();
  const std::string a = std::to_string(activity), rules = std::to_string(summary.rules),
                    through = std::to_string(summary.through),
                    answers = std::to_string(summary.answers),
                    level = std::to_string(summary.level),
                    launchAnswers = std::to_string(summary.launchAnswers),
                    launchProblem = std::to_string(summary.launchProblem),
                    launchPractice = summary.launchPractice ? "1" : "0",
                    launchLevel = std::to_string(summary.launchLevel),
                    launchRights = std::to_string(summary.launchRights);
  const char* head[] = {
      recorded.c_str(),       a.c_str(),           rules.c_str(),         through.c_str(),
      answers.c_str(),        level.c_str(),       launchAnswers.c_str(), launchProblem.c_str(),
      launchPractice.c_str(), launchLevel.c_str(), launchRights.c_str()};
  // In place of the one kept, unless that one reaches as far under the same rules (another
  // program kept it meanwhile); two at once wait for each other on the row.
  Result upsert(PQexecParams(
      c,
      "INSERT INTO harmovista.practice_summaries AS kept (student_key, activity, rules,"
      " through_id, answers, level, launch_answers, launch_problem, launch_practice,"
      " launch_level, launch_rights) VALUES (upper($1), $2::integer, $3::integer, $4::bigint,"
      " $5::bigint, $6::integer, $7::integer, $8::integer, $9::integer, $10::integer,"
      " $11::integer) ON CONFLICT (student_key, activity) DO UPDATE SET rules = excluded.rules,"
      " through_id = excluded.through_id, answers = excluded.answers, level = excluded.level,"
      " launch_answers = excluded.launch_answers, launch_problem = excluded.launch_problem,"
      " launch_practice = excluded.launch_practice, launch_level = excluded.launch_level,"
      " launch_rights = excluded.launch_rights"
      " WHERE kept.rules <> excluded.rules OR kept.through_id < excluded.through_id",
      11, nullptr, head, nullptr, nullptr, 0));
  if (PQresultStatus(upsert.get()) != PGRES_COMMAND_OK) return fail();
  // The server counts "1" for a row inserted or updated and "0" when the WHERE turned the update
  // down. In the second case the skills must not be touched, as they belong to the summary that
  // stays.
  if (std::string(PQcmdTuples(upsert.get())) != "1") return fail();  // a newer one is kept
  const char* key[] = {recorded.c_str(), a.c_str()};
  // Clears the old set, so that skills no longer in the summary do not linger and those still in
  // it can be inserted without a clash of keys.
  if (!Done(Result(PQexecParams(c,
                                "DELETE FROM harmovista.practice_skills"
                                " WHERE student_key = upper($1) AND activity = $2::integer",
                                2, nullptr, key, nullptr, nullptr, 0)))) {
    return fail();
  }
  // One INSERT for each skill. A skill listed twice fails on the primary key, and the rollback
  // then brings back the former head and skills.
  for (const SkillStandingRecord& k : summary.skills) {
    const std::string box = std::to_string(k.box), due = std::to_string(k.dueDay),
                      kAnswers = std::to_string(k.answers), rights = std::to_string(k.rights),
                      last = std::to_string(k.lastDay);
    const char* row[] = {recorded.c_str(), a.c_str(),        k.skill.c_str(), box.c_str(),
                         due.c_str(),      kAnswers.c_str(), rights.c_str(),  last.c_str()};
    if (!Done(Result(PQexecParams(
            c,
            "INSERT INTO harmovista.practice_skills (student_key, activity, skill, box, due_day,"
            " answers, rights, last_day) VALUES (upper($1), $2::integer, $3, $4::integer,"
            " $5::bigint, $6::integer, $7::integer, $8::bigint)",
            8, nullptr, row, nullptr, nullptr, 0)))) {
      return fail();
    }
  }
  // `fail` runs only when COMMIT did not succeed; it rolls back and gives the false that is
  // returned.
  return Done(Result(PQexec(c, "COMMIT"))) || fail();
}

// Reads on from the id in `after` in batches, hands each answer to `take` in the order of the ids,
// and returns how many it handed over. Unlike in Select, activity 0 is no wildcard here, as the
// activity is compared directly.
size_t PostgresHistory::StudentAnswersAfter(const std::string& studentFile, int activity,
                                            int64_t& after,
                                            const std::function<void(const AnswerRecord&)>& take) {
  const std::string recorded = RecordedStudentFile(studentFile);
  if (recorded.empty()) return 0;
  const std::string a = std::to_string(activity), batch = std::to_string(kAnswersAfterBatch);
  // One record is used again for each row. Only the fields set here and in the loop carry data,
  // the others stay as constructed, and `take` must copy what it wants to keep beyond its call.
  AnswerRecord r;
  r.studentFile = recorded;
  r.activity = activity;
  size_t n = 0;
  for (;;) {
    // The last id seen, and not an offset, marks where the next batch starts, so the server need
    // not walk again through the answers already read.
    const std::string from = std::to_string(after);
    const char* params[] = {recorded.c_str(), a.c_str(), from.c_str(), batch.c_str()};
    Result result(PQexecParams(connection_->conn.get(),
                               "SELECT id, at, mode, level, problem, skill, correct"
                               " FROM harmovista.answers WHERE student_file <> ''"
                               " AND upper(student_file) = upper($1) AND activity = $2::integer"
                               " AND id > $3::bigint ORDER BY id LIMIT $4::integer",
                               4, nullptr, params, nullptr, nullptr, 0));
    // A batch that fails ends the reading with the answers handed over so far. The returned count
    // does not show the failure, but `after` still names the last answer taken.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) return n;
    PGresult* res = result.get();
    const int rows = PQntuples(res);
    for (int i = 0; i < rows; ++i) {
      // Moved on before `take` is called, so `after` already includes the answer that is being
      // handed over.
      after = std::atoll(PQgetvalue(res, i, 0));
      r.at = PQgetvalue(res, i, 1);
      const std::string mode = PQgetvalue(res, i, 2);
      r.practice = mode == "practice";
      r.test = mode == "test";
      r.level = PQgetisnull(res, i, 3) ? 0 : std::atoi(PQgetvalue(res, i, 3));
      r.problem = std::atoi(PQgetvalue(res, i, 4));
      r.skill = PQgetvalue(res, i, 5);
      r.correct = std::atoi(PQgetvalue(res, i, 6)) != 0;
      take(r);
      ++n;
    }
    // A batch that is not full is the last. With 25000 answers the batches are 10000, 10000 and
    // 5000; with exactly 20000 a third query returns no rows and ends the loop.
    if (rows < kAnswersAfterBatch) return n;
  }
}

// False means not found or not known, as a failed query gives it too. Append does not depend on
// this check, since it passes over a `uid` that is already stored.
bool PostgresHistory::Has(const std::string& uid) {
  const char* params[] = {uid.c_str()};
  Result result(PQexecParams(connection_->conn.get(),
                             "SELECT 1 FROM harmovista.answers WHERE uid = $1", 1, nullptr, params,
                             nullptr, nullptr, 0));
  return PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) > 0;
}

std::unique_ptr<HistoryStore> OpenHistoryStoreForReading(const std::string& address,
                                                         std::string& error) {
  // What does not start with one of the server prefixes is taken as the path of a history file.
  // The `true` asks Open for its read-only branch, so looking at a server does not upgrade it.
  if (IsServerAddress(address)) return PostgresHistory::Open(address, true, error);
  return SqliteHistory::OpenForReading(address, error);
}

}  // namespace hv::pc
