// A history kept on a PostgreSQL server, with a local spool.
#include "platform/history/server_history.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <utility>

#include "platform/history/private/summary_fold.h"
#include "platform/log.h"

namespace hv::pc {

namespace {

void Say(const std::string& line) {
  log::Sayf("history: %s", line.c_str());
}

}  // namespace

ServerHistory::ServerHistory(std::string address, const std::string& spoolPath, int busyTimeoutMs,
                             int retryMs)
    : address_(std::move(address)),
      retryMs_(retryMs),
      waitMs_(retryMs),
      spool_(spoolPath, busyTimeoutMs) {
  // At the start: the login is checked at once, and what an earlier run left is sent.
  if (Reach(true)) SendSpool();
}

ServerHistory::~ServerHistory() {
  if (spool_.Count("", 0) == 0) return;
  if (Reach(true)) SendSpool();
}

void ServerHistory::Lose(const std::string& error) {
  server_.reset();
  if (told_) return;
  told_ = true;
  Say(error + "; the answers are kept in " + spool_.Path() +
      " on this machine and sent to the server when it can be reached");
}

bool ServerHistory::Reach(bool now) {
  if (server_ && server_->Connected()) return true;
  server_.reset();
  const auto at = std::chrono::steady_clock::now();
  if (!now && tried_ && at - lastTry_ < std::chrono::milliseconds(waitMs_)) return false;
  tried_ = true;
  lastTry_ = at;
  std::string error;
  server_ = PostgresHistory::Open(address_, false, error);
  if (!server_) {
    // A server away for long (or a network that lets a connection wait for its timeout) is
    // tried less and less often.
    waitMs_ = std::min(std::max(waitMs_, 1) * 2, std::max(kMaxWaitMs, retryMs_));
    if (retryMs_ == 0) waitMs_ = 0;
    Lose(error);
    return false;
  }
  waitMs_ = retryMs_;
  return true;
}

bool ServerHistory::SendSpool() {
  if (spool_.Count("", 0) == 0) return true;
  std::vector<std::string> sent;
  bool lost = false;
  std::string error;
  for (const AnswerRecord& r : spool_.Answers("", 0)) {
    if (r.uid.empty()) continue;  // never so in a spool this program made
    if (server_->Append(r, error)) {
      sent.push_back(r.uid);
    } else if (!server_->Connected()) {
      lost = true;
      break;
    }
    // A row the server refuses while it is there stays in the spool: kept, and tried again.
  }
  // A row the spool cannot give up now (its file locked) is sent again later and kept once.
  spool_.Remove(sent);
  if (lost) {
    Lose(error);
    return false;
  }
  return true;
}

void ServerHistory::Record(const AnswerRecord& record) {
  if (Reach(false) && SendSpool()) {
    std::string error;
    if (server_->Append(record, error)) return;
    // Its commit's outcome may not be known: the spool sends it again, kept once by its id.
    Lose(error);
  }
  spool_.Record(record);
}

// The server's answers and, after them, those of the spool it does not have yet.
template <typename FromServer, typename FromSpool>
std::vector<AnswerRecord> ServerHistory::Both(FromServer fromServer, FromSpool fromSpool) {
  std::vector<AnswerRecord> out;
  if (Reach(false)) out = fromServer(*server_);
  std::vector<AnswerRecord> spooled = fromSpool(spool_);
  if (spooled.empty()) return out;
  std::unordered_set<std::string> have;
  for (const AnswerRecord& r : out) have.insert(r.uid);
  for (AnswerRecord& r : spooled) {
    if (have.count(r.uid) == 0) out.push_back(std::move(r));
  }
  return out;
}

std::vector<AnswerRecord> ServerHistory::Answers(const std::string& student, int activity) {
  return Both([&](HistoryStore& s) { return s.Answers(student, activity); },
              [&](AnswerHistory& s) { return s.Answers(student, activity); });
}

size_t ServerHistory::Count(const std::string& student, int activity) {
  if (spool_.Count(student, activity) != 0) return Answers(student, activity).size();
  return Reach(false) ? server_->Count(student, activity) : 0;
}

std::vector<AnswerRecord> ServerHistory::StudentAnswers(const std::string& studentFile,
                                                        int activity) {
  return Both([&](HistoryStore& s) { return s.StudentAnswers(studentFile, activity); },
              [&](AnswerHistory& s) { return s.StudentAnswers(studentFile, activity); });
}

size_t ServerHistory::StudentCount(const std::string& studentFile, int activity) {
  if (spool_.StudentCount(studentFile, activity) != 0) {
    return StudentAnswers(studentFile, activity).size();
  }
  return Reach(false) ? server_->StudentCount(studentFile, activity) : 0;
}

void ServerHistory::FoldStudentAnswers(const std::string& studentFile, int activity, int rules,
                                       AnswerFold& fold) {
  const bool reached = Reach(false);
  if (reached) {
    int64_t through = 0;
    if (FoldFromKeptSummary(*server_, studentFile, activity, rules, fold, through) > 0) {
      server_->KeepSummary(studentFile, activity, SummaryToKeep(fold, rules, through));
    }
  } else {
    fold.Start(nullptr);  // this run's answers only, as every reading while the server is away
  }
  for (const AnswerRecord& r : spool_.StudentAnswers(studentFile, activity)) {
    if (!reached || !server_->Has(r.uid)) fold.Take(r);
  }
}

}  // namespace hv::pc
