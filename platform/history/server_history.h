// A history kept on a PostgreSQL server, with a local spool for the answers the server cannot
// take when they are judged (it is away, or refuses the login): they are kept in the spool, a
// history file of this machine, and sent, oldest first, as soon as the server can be reached
// again (at the next answer, the end of the run or the next start). Each answer keeps its id
// all the way, so one sent twice is kept once. Losing the server costs one line on standard
// error for the run.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/history/history_store.h"
#include "platform/history/postgres_history.h"

namespace hv::pc {

class ServerHistory {
 public:
  ServerHistory(std::string address, const std::string& spoolPath, int busyTimeoutMs, int retryMs);
  // A last try to send what the spool holds; what is left stays in it for the next start.
  ~ServerHistory();
  ServerHistory(const ServerHistory&) = delete;
  ServerHistory& operator=(const ServerHistory&) = delete;

  void Record(const AnswerRecord& record);  // its id set
  std::vector<AnswerRecord> Answers(const std::string& student, int activity);
  size_t Count(const std::string& student, int activity);
  std::vector<AnswerRecord> StudentAnswers(const std::string& studentFile, int activity);
  size_t StudentCount(const std::string& studentFile, int activity);
  // AnswerHistory::FoldStudentAnswers: the summary and the answers after it from the server,
  // then the spool's answers the server does not have yet.
  void FoldStudentAnswers(const std::string& studentFile, int activity, int rules,
                          AnswerFold& fold);

 private:
  bool Reach(bool now);
  bool SendSpool();
  void Lose(const std::string& error);
  template <typename FromServer, typename FromSpool>
  std::vector<AnswerRecord> Both(FromServer fromServer, FromSpool fromSpool);
  std::string address_;
  int retryMs_;
  int waitMs_;  // before the next try: retryMs_, doubled by each failed try up to kMaxWaitMs
  static constexpr int kMaxWaitMs = 120000;
  std::unique_ptr<PostgresHistory> server_;
  AnswerHistory spool_;
  bool told_ = false;  // the user was told the server cannot take the answers
  bool tried_ = false;
  std::chrono::steady_clock::time_point lastTry_;
};

}  // namespace hv::pc
