// The machine's answer history: the time stamp of each answer and the store behind it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/devices/dos_files.h"
#include "platform/host/machine_impl.h"

namespace hv::pc {
namespace {

// 2000-01-01T00:00:00Z in milliseconds since 1970.
constexpr int64_t kScriptEpochMs = 946684800000LL;

// Whole seconds go through gmtime_r and the remainder is printed as milliseconds: 946684801234
// gives 2000-01-01T00:00:01.234Z. The time must not be before 1970, or the remainder would print
// with a minus sign.
std::string IsoUtc(int64_t msSince1970) {
  const std::time_t seconds = static_cast<std::time_t>(msSince1970 / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  // A usual stamp takes 24 characters and the null; the room covers seven ints at their widest, 11
  // characters each.
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(msSince1970 % 1000));
  return text;
}

}  // namespace

int64_t Machine::ProgramTimeMs() const {
  // The clock counts microseconds; the division drops the part of a millisecond, so 1999 gives 1.
  return impl_->Now() / 1000;
}

std::string Machine::AnswerTimeNow() const {
  int64_t ms = 0;
  if (impl_->clock->IsVirtual()) {
    // Program time 1500 ms gives 2000-01-01T00:00:01.500Z, whatever the host's date.
    ms = kScriptEpochMs + ProgramTimeMs();
  } else {
    // The calendar time comes from the host's system clock, so stamps can step back when that
    // clock is set.
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
             .count();
  }
  return IsoUtc(ms);
}

void Machine::RecordAnswer(AnswerRecord record) {
  // Whatever time the caller put in the record is overwritten.
  record.at = AnswerTimeNow();
  // The program's names are DOS names (code page 437); the history keeps them in UTF-8, the
  // student file as the host names it, relative to the data folder.
  record.student = HostNameFromDos(record.student);
  record.studentFile = RecordedStudentFile(HostNameFromDos(record.studentFile));
  impl_->history.Record(record);
}

std::vector<AnswerRecord> Machine::PastAnswers(const std::string& studentFile, int activity) {
  // The name is converted as in RecordAnswer; otherwise one with accented letters would not match
  // its UTF-8 form.
  return impl_->history.StudentAnswers(HostNameFromDos(studentFile), activity);
}

void Machine::ForEachPastAnswer(const std::string& studentFile, int activity,
                                const std::function<void(const AnswerRecord&)>& take) {
  impl_->history.ForEachStudentAnswer(HostNameFromDos(studentFile), activity, take);
}

void Machine::FoldPastAnswers(const std::string& studentFile, int activity, int rules,
                              AnswerFold& fold) {
  // The result is left in the caller's fold; nothing is returned.
  impl_->history.FoldStudentAnswers(HostNameFromDos(studentFile), activity, rules, fold);
}

// The member takes its record by value, so the caller's own keeps its DOS names and gets no stamp.
void RecordAnswer(const AnswerRecord& record) {
  CurrentMachine().RecordAnswer(record);
}

std::vector<AnswerRecord> PastAnswers(const std::string& studentFile, int activity) {
  return CurrentMachine().PastAnswers(studentFile, activity);
}

void ForEachPastAnswer(const std::string& studentFile, int activity,
                       const std::function<void(const AnswerRecord&)>& take) {
  CurrentMachine().ForEachPastAnswer(studentFile, activity, take);
}

void FoldPastAnswers(const std::string& studentFile, int activity, int rules, AnswerFold& fold) {
  CurrentMachine().FoldPastAnswers(studentFile, activity, rules, fold);
}

int64_t ProgramTimeMs() {
  return CurrentMachine().ProgramTimeMs();
}

// Under a virtual clock, calls with no program time between them give the same stamp.
std::string AnswerTimeNow() {
  return CurrentMachine().AnswerTimeNow();
}

}  // namespace hv::pc
