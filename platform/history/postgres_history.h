// The answer history on a PostgreSQL server, for a class on several machines: the rows of the
// SQLite file, in a schema of their own ("harmovista"), made at the first use and versioned in
// its table `version`. Each answer is one transaction, sent with its id; an answer sent twice
// (its commit's outcome not known, or sent again from a spool) is kept once.
#pragma once

#include <memory>
#include <string>

#include "platform/history/history_store.h"

namespace hv::pc {

// The schema's version on a server (its own count: the server's table has had every column of
// the file's version 3 from the first; version 2 adds the answers of an assignment, as the
// file's version 4 does).
constexpr int SERVER_SCHEMA_VERSION = 2;
constexpr const char* SERVER_SCHEMA = "harmovista";

// Whether `address` (a --history value) names a server: a libpq connection URI,
// "postgresql://..." or "postgres://...".
bool IsServerAddress(const std::string& address);
// Whether the URI carries a password (user:password@ or ?password=): such a URI is refused, as
// the password would show in the process list and in logs.
bool ServerAddressHasPassword(const std::string& address);
// The server as messages name it: user@host:port/database, never a password.
std::string ServerName(const std::string& address);

class PostgresHistory final : public HistoryStore {
 public:
  // Connects (the password from ~/.pgpass, PGPASSFILE or PGPASSWORD, as libpq finds it) and,
  // unless `readOnly`, makes or upgrades the schema. Null with `error` set to one line naming
  // the server and why otherwise. A read-only store never writes, not even its schema.
  static std::unique_ptr<PostgresHistory> Open(const std::string& address, bool readOnly,
                                               std::string& error);
  ~PostgresHistory() override;
  PostgresHistory(const PostgresHistory&) = delete;
  PostgresHistory& operator=(const PostgresHistory&) = delete;

  // The answer's id must be set: an answer the server has already is not written again.
  bool Append(const AnswerRecord& record, std::string& error) override;
  std::vector<AnswerRecord> Answers(const std::string& student, int activity) override;
  size_t Count(const std::string& student, int activity) override;
  std::vector<AnswerRecord> StudentAnswers(const std::string& studentFile, int activity) override;
  size_t StudentCount(const std::string& studentFile, int activity) override;
  // Adaptive practice's summaries, as the file keeps them (SqliteHistory): on a server in the
  // tables practice_summaries and practice_skills, the student as upper(student_file).
  // Answers of one student come from one machine at a time, in order, so the answers after a
  // summary's id are the ones it has not taken in.
  bool KeptSummary(const std::string& studentFile, int activity, PracticeSummaryRecord& out);
  bool KeepSummary(const std::string& studentFile, int activity,
                   const PracticeSummaryRecord& summary);
  size_t StudentAnswersAfter(const std::string& studentFile, int activity, int64_t& after,
                             const std::function<void(const AnswerRecord&)>& take);
  // Whether the server has the answer with this id.
  bool Has(const std::string& uid);
  // False once the connection is lost (the server stopped, the network gone).
  bool Connected() const;
  const std::string& Name() const { return name_; }

 private:
  struct Connection;
  explicit PostgresHistory(std::unique_ptr<Connection> connection, std::string name);
  std::vector<AnswerRecord> Select(const char* where, const std::string& key, int activity);
  size_t CountWhere(const char* where, const std::string& key, int activity);
  std::unique_ptr<Connection> connection_;
  std::string name_;
  bool hasAssignments_ = true;  // false: a version-1 server read as it is
};

// A history for reading (the report): a server for a server address, else the SQLite file,
// opened for reading only. Null with `error` set when it cannot be read.
std::unique_ptr<HistoryStore> OpenHistoryStoreForReading(const std::string& address,
                                                         std::string& error);

}  // namespace hv::pc
