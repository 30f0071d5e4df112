// Practice that does not grow with the history: a `--practice=auto` launch of HiLo by a student
// with a student file (headless, a script in virtual time: leave the title, launch, abort it,
// quit) with an answer history of
// 1M rows of the launching student's own answers in that activity, and one of 1M rows of other
// students' answers, against an empty history: the launch's extra time under 20 ms and the
// program under 60 MB resident at its peak, whatever the history holds.
// The rows are the program's own: a first run answers ten problems, and its rows are copied
// (SQLite's INSERT ... SELECT, doubling) to a million; for the other students' file the
// copies get 50 other names. Each figure is the median of 3 runs, but for the first launch on
// the grown own file, which takes the million answers into the practice summary once.
// Earlier figures (every answer of the student and activity read at each launch): 10 rows
// 0.01 s and 15 MB, 100k rows 0.22 s and 100 MB, 1M rows 2.0 s and 858 MB; 1M rows of other
// students 0.13 to 0.16 s.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using namespace hv::bench;

std::string Waits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "wait 50\n";
  return s;
}

// Leaves the title, launches HiLo from the Activity menu, answers `problems` problems with no
// note written (each judged), aborts what is left, and quits without saving.
std::string LaunchScript(int problems) {
  std::string s = "key SPACE\n" + Waits(40) + "key ALT-A\n" + Waits(8) + "key ENTER\n" + Waits(60);
  for (int i = 0; i < problems; ++i) s += "key K\nwait 6000\nkey SPACE\n" + Waits(20);
  s += "key ALT-B\n" + Waits(40);
  s += "key ALT-F\n" + Waits(8) + "key UP\n" + Waits(8) + "key ENTER\n" + Waits(8) + "key Y\n" +
       Waits(40);
  return s;
}

// A --menu start that opens the Progress screen from the Practice menu (its row 6, on the
// 640x480 screen of a headless run), shows both its pages, and quits.
std::string ProgressScript() {
  return "key SPACE\n" + Waits(40) + "key ALT-R\n" + Waits(8) + "click 540 180\n" + Waits(20) +
         "screenshot progress\nkey SPACE\n" + Waits(20) + "key SPACE\n" + Waits(20) +
         "key ALT-F\n" + Waits(8) + "key UP\n" + Waits(8) + "key ENTER\n" + Waits(40);
}

struct Run {
  double seconds = -1;
  double peakMb = -1;
  int exitCode = -1;
};

// The program headless in `dir` with `script`, its history in `history`, the student's file
// named on its command line, so that the launch and its answers are the student's.
Run RunProgram(const std::string& dir, const std::string& script, const std::string& history,
               const char* start = "--practice=auto") {
  const std::string scriptPath = dir + "/launch.txt";
  std::ofstream(scriptPath) << script;
  const auto began = std::chrono::steady_clock::now();
  const pid_t pid =
      StartProgram(dir, {"--headless", "--midi-in=none", start, "--history=" + history,
                         "--script=" + scriptPath, "--out-dir=out", "--data-dir=.", "Pupil.Dat"});
  int status = 0;
  rusage usage{};
  Run r;
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

Run MedianRun(const std::string& dir, const std::string& script, const std::string& history) {
  std::vector<Run> runs;
  for (int i = 0; i < 3; ++i) runs.push_back(RunProgram(dir, script, history));
  std::sort(runs.begin(), runs.end(),
            [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  Run m = runs[1];
  for (const Run& r : runs) m.peakMb = std::max(m.peakMb, r.peakMb);
  return m;
}

bool Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  std::printf("SQLite: %s (%s)\n", message ? message : "?", sql.c_str());
  sqlite3_free(message);
  return false;
}

// The table holding one row per answer (the one with as many rows as answers were given) and
// its columns but the integer key.
struct AnswerTable {
  std::string name, columns;
  bool ok = false;
};

AnswerTable FindAnswers(sqlite3* db, long long answers) {
  AnswerTable t;
  sqlite3_stmt* tables = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &tables,
                     nullptr);
  while (!t.ok && sqlite3_step(tables) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM \"" + name + "\"").c_str(), -1, &count, nullptr);
    const bool match =
        sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) == answers;
    sqlite3_finalize(count);
    if (!match) continue;
    sqlite3_stmt* info = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + name + "\")").c_str(), -1, &info, nullptr);
    std::string columns;
    while (sqlite3_step(info) == SQLITE_ROW) {
      const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
      const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
      if (sqlite3_column_int(info, 5) > 0 && type == "INTEGER") continue;  // the row's key
      columns += (columns.empty() ? "\"" : ", \"") + column + "\"";
    }
    sqlite3_finalize(info);
    t = {name, columns, true};
  }
  sqlite3_finalize(tables);
  return t;
}

// `path` (a copy of the seed file with `seedRows` answers) doubled to `rows` answers or more;
// with `others`, the copies belong to 50 other students. False when the file is not as thought.
bool Grow(const std::string& path, long long seedRows, long long rows, bool others) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
  const AnswerTable t = FindAnswers(db, seedRows);
  bool ok = t.ok && Exec(db, "PRAGMA journal_mode = DELETE") && Exec(db, "BEGIN");
  // A copy gets a fresh identity where the rows have one of their own (version 3's uid).
  std::string values = t.columns;
  const size_t uid = values.find("\"uid\"");
  if (uid != std::string::npos) values.replace(uid, 5, "lower(hex(randomblob(16)))");
  for (long long have = seedRows; ok && have < rows; have *= 2)
    ok = Exec(db, "INSERT INTO \"" + t.name + "\" (" + t.columns + ") SELECT " + values +
                      " FROM \"" + t.name + "\"");
  if (ok && others) {
    // The student columns of the copies get other names; the seed's rows stay the student's.
    sqlite3_stmt* info = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + t.name + "\")").c_str(), -1, &info, nullptr);
    while (ok && sqlite3_step(info) == SQLITE_ROW) {
      const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
      if (column.find("student") == std::string::npos) continue;
      const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
      const std::string value =
          type == "INTEGER" ? "1000 + rowid % 50" : "'Other ' || (rowid % 50)";
      ok = Exec(db, "UPDATE \"" + t.name + "\" SET \"" + column + "\" = " + value +
                        " WHERE rowid > " + std::to_string(seedRows));
    }
    sqlite3_finalize(info);
  }
  ok = ok && Exec(db, "COMMIT");
  if (!t.ok) std::printf("no table of the history has the seed's %lld answers\n", seedRows);
  sqlite3_close(db);
  return ok;
}

long long CountAnswers(const std::string& path, long long guess) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return -1;
  long long found = -1;
  for (long long n = guess; n > 0 && found < 0; --n)
    if (FindAnswers(db, n).ok) found = n;
  sqlite3_close(db);
  return found;
}

}  // namespace

int main() {
  char temp[] = "/tmp/hv-bench-history-XXXXXX";
  if (!mkdtemp(temp)) return Verdict(false, "a folder for the bench");
  const std::string dir = temp;
  WriteSetupFile(dir);
  // The student who launches: a student file of their own, whose answers the history keeps.
  hv::StudentImage image;
  image.setup = hv::test::SetUpInstruments();
  image.name = "Pat Pupil";
  hv::test::WriteBytes(dir + "/Pupil.Dat", hv::EncodeStudentFile(image));
  const std::string seed = dir + "/seed.sqlite";
  const Run seeded = RunProgram(dir, LaunchScript(10), seed);
  const long long seedRows = CountAnswers(seed, 12);
  if (seeded.exitCode != 0 || seedRows <= 0) {
    std::printf("the first run ended with %d and left %lld answers\n", seeded.exitCode, seedRows);
    return Verdict(false, "a first run answers ten problems into a history");
  }
  const long long kRows = 1000000;
  const std::string own = dir + "/own.sqlite", others = dir + "/others.sqlite";
  std::filesystem::copy_file(seed, own);
  std::filesystem::copy_file(seed, others);
  if (!Grow(own, seedRows, kRows, false) || !Grow(others, seedRows, kRows, true))
    return Verdict(false, "the histories grow to a million rows");
  const std::string launch = LaunchScript(0);
  const Run empty = MedianRun(dir, launch, dir + "/empty.sqlite");
  const Run small = MedianRun(dir, launch, seed);
  // The first launch on the grown file finds the summary the first run kept reaching only its
  // own ten answers: it takes in the million after them once (as after an upgrade, or answers
  // written by a program that keeps no summary) and keeps the summary again.
  const Run catchUp = RunProgram(dir, launch, own);
  const Run mine = MedianRun(dir, launch, own);
  const Run theirs = MedianRun(dir, launch, others);
  // The Progress screen reads every answer of the student (one at a time, never all at once).
  std::filesystem::remove(dir + "/out/progress.png");
  const Run progress = RunProgram(dir, ProgressScript(), own, "--menu");
  const bool progressShown = std::filesystem::exists(dir + "/out/progress.png");
  auto show = [&](const char* what, const Run& r) {
    std::printf("%s: run %.3f s (%+.1f ms against an empty history), peak %.1f MB, exit %d\n", what,
                r.seconds, (r.seconds - empty.seconds) * 1000, r.peakMb, r.exitCode);
  };
  show("empty history", empty);
  show("the first run's answers", small);
  show("1M rows of the student's own, taken in once into the summary", catchUp);
  show("1M rows of the student's own, in HiLo (first round: +2.0 s, 858 MB)", mine);
  show(
      "1M rows of other students (first round: +0.13 to 0.16 s; the page check at opening: +0.44 "
      "s)",
      theirs);
  show(
      "the Progress screen of a --menu start on 1M rows of the student's own (before: every "
      "answer held at once, about 0.9 KB each)",
      progress);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  const bool ran =
      empty.exitCode == 0 && catchUp.exitCode == 0 && mine.exitCode == 0 && theirs.exitCode == 0;
  const int time =
      Verdict(ran && mine.seconds - empty.seconds < 0.020 && theirs.seconds - empty.seconds < 0.020,
              "a launch with a 1M-row history takes under 20 ms more");
  const int memory = Verdict(ran && catchUp.peakMb < 60 && mine.peakMb < 60 && theirs.peakMb < 60,
                             "the program stays under 60 MB whatever the history holds");
  const int screen = Verdict(progress.exitCode == 0 && progressShown && progress.peakMb < 60,
                             "the Progress screen of that history stays under 60 MB");
  return time | memory | screen;
}
