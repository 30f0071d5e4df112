// The machine's services beyond the DOS PC's (platform/desktop.h).
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/desktop.h"
#include "platform/host/desktop_opener.h"
#include "platform/host/machine.h"
#include "platform/host/preferences.h"
#include "platform/host/report.h"
#include "platform/notices.h"

namespace hv::pc {
namespace {

// The report "Report in browser" writes, in the data folder.
constexpr const char* kReportFile = "Harmvst-report.html";
// 2000-01-01T00:00:00Z in milliseconds since 1970: a script's program time starts there.
constexpr int64_t kScriptEpochMs = 946684800000LL;

}  // namespace

bool MenuStart() {
  return CurrentMachine().Options().menuStart;
}

bool WindowShown() {
  return !CurrentMachine().Options().headless;
}

void SetPracticeOption(int option) {
  CurrentMachine().SetPracticeOption(option);
}

std::string RememberedPracticeChoice(const std::string& student) {
  return LoadPracticeChoice(PreferencesPath(), student);
}

bool RememberPracticeChoice(const std::string& student, const std::string& choice) {
  return SavePracticeChoice(PreferencesPath(), student, choice);
}

// With a history, WriteReport gets that history and no student, so `studentFile` narrows the
// report only when the history is "none".
bool WriteProgressReportFile(const std::string& studentFile, std::string& path,
                             std::string& error) {
  std::error_code ec;
  path = std::filesystem::absolute(kReportFile, ec).string();
  // On an error absolute() gives an empty path, so the bare file name is used, which the current
  // folder still resolves.
  if (ec) path = kReportFile;
  // Written beside the report of an earlier run and renamed over it once complete.
  const std::string fresh = path + ".new";
  const std::string& history = CurrentMachine().Options().history;
  bool written = false;
  if (history != "none") {
    written = WriteReport({history}, fresh, error) == ReportOutcome::Written;
  } else {
    // Without a history file the report shows this run's answers.
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << ReportHtml(CurrentMachine().PastAnswers(studentFile, 0), "this run (no history file)",
                      "No answers have been judged in this run yet.");
    // Closed before the test: close() flushes what is still buffered, so a full disk shows in the
    // stream's state before the file counts as complete.
    out.close();
    written = static_cast<bool>(out);
    if (!written) error = "cannot write the report " + path;
  }
  if (written) {
    // Both names lie in the same folder, so the rename replaces the earlier report in one step;
    // until then that one stays whole.
    std::filesystem::rename(fresh, path, ec);
    if (!ec) return true;
    error = "cannot write the report " + path + ": " + ec.message();
  }
  // Each failure ends here: the unfinished file goes and the earlier report stays. The message is
  // already composed, so `ec` can be reused.
  std::filesystem::remove(fresh, ec);
  return false;
}

bool OpenWithDesktop(const std::string& path, std::string& error) {
  return OpenWithDesktopOpener(path, error);
}

std::string TodayUtc() {
  int64_t ms = 0;
  if (CurrentMachine().GetClock().IsVirtual()) {
    // Under a virtual clock the date follows program time, not the machine's date: 86400000 ms
    // into a script it is 2000-01-02.
    ms = kScriptEpochMs + CurrentMachine().ProgramTimeMs();
  } else {
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
             .count();
  }
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[80];
  // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as 2000-01.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

std::vector<std::string> TakeHostNotices() {
  return TakePostedNotices();
}

}  // namespace hv::pc
