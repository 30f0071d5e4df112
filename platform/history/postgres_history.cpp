// The answer history on a PostgreSQL server.
#include "platform/history/postgres_history.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace hv::pc {

namespace {

struct ConnFinisher {
  void operator()(PGconn* c) const { PQfinish(c); }
};
struct ResultClearer {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

// The options libpq finds in `address`, or null when it is no connection string of libpq's.
struct OptionsFreer {
  void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
std::unique_ptr<PQconninfoOption, OptionsFreer> Parse(const std::string& address) {
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(address.c_str(), &message);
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
constexpr const char* kAssignmentColumns = ", assignment, part, attempt, part_problems, pass_mark";
constexpr const char* kNoAssignmentColumns = ", NULL, NULL, NULL, NULL, NULL";

// "HVST": the key of the lock under which the schema is made, so that two programs starting
// at once do not both make it.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(1213617235)";

}  // namespace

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
    if (std::string(o->keyword) == "password" && o->val != nullptr) return true;
  }
  return false;
}

std::string ServerName(const std::string& address) {
  auto options = Parse(address);
  if (!options) return "the server";
  std::string user, host, port, db;
  for (const PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
    if (o->val == nullptr) continue;
    const std::string key = o->keyword;
    if (key == "user") user = o->val;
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
PostgresHistory::~PostgresHistory() = default;

std::unique_ptr<PostgresHistory> PostgresHistory::Open(const std::string& address, bool readOnly,
                                                       std::string& error) {
  const std::string name = ServerName(address);
  if (ServerAddressHasPassword(address)) {
    error = "the address of " + name +
            " carries a password, which would show to every user of this machine; put it in"
            " ~/.pgpass or PGPASSWORD instead";
    return nullptr;
  }
  // The URI's own settings come after these and win over them.
  const char* keys[] = {"connect_timeout", "application_name", "client_encoding", "dbname",
                        nullptr};
  const char* values[] = {"5", "harmovista", "UTF8", address.c_str(), nullptr};
  auto connection = std::make_unique<Connection>();
  connection->conn.reset(PQconnectdbParams(keys, values, 1));
  PGconn* c = connection->conn.get();
  if (c == nullptr) {
    error = "cannot reach " + name + ": out of memory";
    return nullptr;
  }
  if (PQstatus(c) != CONNECTION_OK) {
    error = "cannot use " + name + ": " + FirstLine(PQerrorMessage(c));
    return nullptr;
  }
  PQsetNoticeProcessor(c, Quiet, nullptr);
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
    Result set(PQexec(c, "SET default_transaction_read_only = on"));
    if (!ok(set)) return fail(FirstLine(PQerrorMessage(c)));
    Result version(PQexec(c, "SELECT max(version) FROM harmovista.version"));
    if (!ok(version)) return fail("it holds no history");
    const int v = PQgetisnull(version.get(), 0, 0) ? 0 : std::atoi(PQgetvalue(version.get(), 0, 0));
    if (v > SERVER_SCHEMA_VERSION) {
      return fail("it has a newer history format (" + std::to_string(v) + ")");
    }
    auto store = std::unique_ptr<PostgresHistory>(new PostgresHistory(std::move(connection), name));
    store->hasAssignments_ = v >= 2;
    return store;
  }
  // The schema, made or checked under the lock, in one transaction.
  for (const char* step : {"BEGIN", kSchemaLock, "CREATE SCHEMA IF NOT EXISTS harmovista"}) {
    Result r(PQexec(c, step));
    if (!ok(r)) return fail(FirstLine(PQerrorMessage(c)));
  }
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
  const int found = version;
  if (version == 0) {
    Result made(PQexec(c, kSchema));
    if (!ok(made)) return fail(FirstLine(PQerrorMessage(c)));
    version = 1;
  }
  if (version == 1) {
    Result step(PQexec(c, kAssignmentStep));
    if (!ok(step)) return fail(FirstLine(PQerrorMessage(c)));
    version = 2;
  }
  if (version != found) {
    const std::string v = std::to_string(SERVER_SCHEMA_VERSION);
    const char* params[] = {v.c_str()};
    Result set(PQexecParams(c, "INSERT INTO harmovista.version (version) VALUES ($1::integer)", 1,
                            nullptr, params, nullptr, nullptr, 0));
    if (!ok(set)) return fail(FirstLine(PQerrorMessage(c)));
  }
  // Later versions add their steps above, from `version` up.
  Result commit(PQexec(c, "COMMIT"));
  if (!ok(commit)) return fail(FirstLine(PQerrorMessage(c)));
  return std::unique_ptr<PostgresHistory>(new PostgresHistory(std::move(connection), name));
}

bool PostgresHistory::Connected() const {
  return PQstatus(connection_->conn.get()) == CONNECTION_OK;
}

bool PostgresHistory::Append(const AnswerRecord& r, std::string& error) {
  PGconn* c = connection_->conn.get();
  const std::string activity = std::to_string(r.activity);
  const std::string level = std::to_string(r.level);
  const std::string problem = std::to_string(r.problem);
  const std::string correct = r.correct ? "1" : "0";
  const std::string replays = std::to_string(r.replays);
  const std::string answerMs = std::to_string(r.answerMs);
  const std::string skill = r.skill.empty() ? "unknown" : r.skill;
  const bool inAssignment = !r.assignment.empty();
  const std::string part = std::to_string(r.part);
  const std::string attempt = std::to_string(r.attempt);
  const std::string partProblems = std::to_string(r.partProblems);
  const std::string passMark = std::to_string(r.passMark);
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
  if (PQresultStatus(result.get()) == PGRES_COMMAND_OK) return true;
  error = name_ + ": " + FirstLine(PQerrorMessage(c));
  return false;
}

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
constexpr const char* kByName = "($1 = '' OR student = $1)";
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
  if (recorded.empty()) return {};
  return Select(kByFile, recorded, activity);
}

size_t PostgresHistory::StudentCount(const std::string& studentFile, int activity) {
  const std::string recorded = RecordedStudentFile(studentFile);
  if (recorded.empty()) return 0;
  return CountWhere(kByFile, recorded, activity);
}

std::unique_ptr<HistoryStore> OpenHistoryStoreForReading(const std::string& address,
                                                         std::string& error) {
  if (IsServerAddress(address)) return PostgresHistory::Open(address, true, error);
  return SqliteHistory::OpenForReading(address, error);
}

}  // namespace hv::pc
