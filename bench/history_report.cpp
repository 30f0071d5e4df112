// The progress report of a long history: a history file of a million answers (a class of 30
// over about two and a half years, 14 activities, practice and fixed problems) built in a temp
// folder, and the real program's --report run on it, its wall time and peak resident size
// measured. The file is written just before, so it is in the page cache, as a history in use is.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/history/history_store.h"

namespace {

constexpr int kAnswers = 1000000;
constexpr double kTargetMb = 100.0;
constexpr double kTargetSeconds = 1.0;
// The report before it tallied the answers as it read them, on a history of a million answers
// (563 MB). HV_REPORT_BEFORE=PROGRAM measures an older build on this very file instead.
constexpr double kBeforeMb = 628.0;
constexpr double kBeforeSeconds = 1.23;

struct Figures {
  double seconds = 1e9, peakMb = 0;
};

// The best time and the highest peak of three runs of `program`'s report in `dir`.
bool Measure(const std::string& program, const std::string& dir, Figures& f) {
  for (int run = 0; run < 3; ++run) {
    std::filesystem::remove(dir + "/report.html");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = hv::bench::StartQuiet(program, {"--report=report.html"}, dir);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "the report of %s failed (status %d)\n", program.c_str(), status);
      return false;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::printf("%s, run %d: %.2f s, peak %.1f MB\n", program.c_str(), run + 1, seconds, mb);
    f.seconds = std::min(f.seconds, seconds);
    f.peakMb = std::max(f.peakMb, mb);
  }
  return true;
}

std::string IsoUtc(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.123Z", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

bool BuildHistory(const std::string& path) {
  {
    // The store makes the file and its schema, as a session does.
    std::string error;
    if (!hv::pc::SqliteHistory::Open(path, true, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
  sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(
      db,
      "INSERT INTO answers (at, student, student_file, activity, mode, level,"
      " problem, item, question, expected, given, correct, replays, answer_ms, skill)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)",
      -1, &st, nullptr);
  std::string question = "[";
  for (int k = 0; k < 24; ++k) {
    question += (k ? ",[" : "[") + std::to_string(60 + k % 12) + "," + std::to_string(64 + k % 12) +
                "," + std::to_string(67 + k % 12) + "]";
  }
  question += "]";
  std::srand(1);
  std::time_t t = 1767225600;  // 2026-01-01
  for (int i = 0; i < kAnswers; ++i) {
    t += i % 3000 != 0 ? 1 + std::rand() % 60 : 86400 * (1 + std::rand() % 2);
    const int student = i / 3000 % 30;
    const bool practice = i % 7 != 0;
    const std::string at = IsoUtc(t);
    const std::string name = "Student " + std::to_string(student);
    const std::string file = "S" + std::to_string(student) + ".Dat";
    const std::string item = "item " + std::to_string(i % 97);
    const std::string skill = "skill " + std::to_string(i % 97 % 12);
    const std::string given = "{\"box\":" + std::to_string(1 + i % 3) + "}";
    auto text = [st](int index, const std::string& value) {
      sqlite3_bind_text(st, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    };
    sqlite3_reset(st);
    text(1, at);
    text(2, name);
    text(3, file);
    sqlite3_bind_int(st, 4, 1 + (i / 10) % 14);
    text(5, practice ? "practice" : "fixed");
    if (practice) {
      sqlite3_bind_int(st, 6, 1 + (i / 500) % 4);
    } else {
      sqlite3_bind_null(st, 6);
    }
    sqlite3_bind_int(st, 7, 1 + i % 10);
    text(8, item);
    text(9, question);
    text(10, "{\"box\":2}");
    text(11, given);
    sqlite3_bind_int(st, 12, i % 3 == 1 ? 1 : 0);
    sqlite3_bind_int(st, 13, i % 4 == 0 ? 1 : 0);
    sqlite3_bind_int(st, 14, 1000 + i % 5000);
    text(15, skill);
    if (sqlite3_step(st) != SQLITE_DONE) {
      std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
      return false;
    }
  }
  sqlite3_finalize(st);
  const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace

int main() {
  const std::string dir = std::filesystem::temp_directory_path() / "hv_bench_history_report";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/Harmvst.sqlite";
  if (!BuildHistory(path)) return 2;
  std::printf("history of %d answers: %.0f MB\n", kAnswers,
              static_cast<double>(std::filesystem::file_size(path)) / 1e6);

  Figures now;
  if (!Measure(HV_BINARY, dir, now)) return 2;
  const bool leftBeside =
      std::filesystem::exists(path + "-wal") || std::filesystem::exists(path + "-shm");
  Figures before{kBeforeSeconds, kBeforeMb};
  const char* older = std::getenv("HV_REPORT_BEFORE");
  if (older != nullptr) {
    before = Figures{};
    if (!Measure(older, dir, before)) return 2;
  }
  std::printf("%-34s %8s %10s\n", "", "time", "peak");
  std::printf("%-34s %6.2f s %7.0f MB\n",
              older ? "before (HV_REPORT_BEFORE)" : "before (every row loaded, 563 MB)",
              before.seconds, before.peakMb);
  std::printf("%-34s %6.2f s %7.1f MB\n", "now (tallied as read)", now.seconds, now.peakMb);
  if (leftBeside) std::printf("the report left the history's -wal or -shm behind\n");
  std::filesystem::remove_all(dir);
  char target[160];
  std::snprintf(target, sizeof target,
                "the report of %d answers in under %.0f s and %.0f MB, nothing left beside it",
                kAnswers, kTargetSeconds, kTargetMb);
  return hv::bench::Verdict(now.seconds < kTargetSeconds && now.peakMb < kTargetMb && !leftBeside,
                            target);
}
