// The memory of a long session of auto practice: the real program's peak resident size after
// 1,000 answers and after 18,000, with the history in a file and with --history=none. Adaptive
// practice keeps what it needs of the history, not every answer, so the peak grows by little
// more than the page cache SQLite is allowed, whatever the length of the session.
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/history/history_store.h"
#include "setup/data_files.h"

namespace {

constexpr int kShort = 1000;
constexpr int kLong = 18000;
constexpr double kTargetGrowthMb = 3.0;

std::string Waits(int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += "wait 50\n";
  return out;
}

std::string Key(const std::string& name) {
  return "key " + name + "\n" + Waits(8);
}

// Triads with auto practice, launch after launch of ten problems each answered with box 1. The
// control has as many lines and answers nothing: the program holds its script whole, so the
// control's peak is taken off.
std::string Session(int answers, bool control) {
  std::string s = "key SPACE\n" + Waits(40);
  auto line = [&](const std::string& text) {
    s += (control ? std::string("wait 50") : text) + "\n";
  };
  for (int launch = 0; launch < answers / 10; ++launch) {
    // Alt-A and a click on Triads' entry of the Activity menu (VGA, 640 x 480).
    line("key ALT-A");
    line("wait 400");
    line("click 100 170");
    line("wait 2400");
    for (int k = 0; k < 10; ++k) {
      line("key 1");
      line("wait 7400");
      line("key SPACE");
      line("wait 3400");
    }
    // The word on the finished launch taken away (the main screen ignores the key).
    line("key SPACE");
    line("wait 2400");
  }
  return s + Key("ALT-F") + Key("UP") + Key("ENTER") + Key("Y") + Waits(40);
}

// The peak resident size of one run, in MB.
double PeakMb(const std::string& dir, int answers, bool historyFile, bool control = false) {
  std::filesystem::remove(dir + "/Harmvst.sqlite");
  std::ofstream(dir + "/script.txt") << Session(answers, control);
  std::vector<std::string> args = {"--headless", "--script=script.txt", "--practice=auto",
                                   "/NORAND"};
  if (!historyFile) args.push_back("--history=none");
  args.push_back("Tess.Dat");
  const pid_t pid = hv::bench::StartProgram(dir, args);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the run of %d answers failed (status %d)\n", answers, status);
    std::exit(2);
  }
  if (historyFile && !control) {
    std::string error;
    auto history = hv::pc::SqliteHistory::OpenForReading(dir + "/Harmvst.sqlite", error);
    const size_t rows = history ? history->Answers("", 0).size() : 0;
    if (rows != static_cast<size_t>(answers)) {
      std::fprintf(stderr, "the run of %d answers recorded %zu\n", answers, rows);
      std::exit(2);
    }
  }
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main() {
  const std::string dir = std::filesystem::temp_directory_path() / "hv_bench_history_memory";
  std::filesystem::create_directories(dir);
  hv::bench::WriteSetupFile(dir);
  hv::StudentImage image;
  image.setup = hv::test::SetUpInstruments();
  image.name = "Tess Example";
  hv::test::WriteBytes(dir + "/Tess.Dat", hv::EncodeStudentFile(image));

  bool ok = true;
  for (const bool file : {true, false}) {
    const double shortMb = PeakMb(dir, kShort, file) - PeakMb(dir, kShort, file, true);
    const double longMb = PeakMb(dir, kLong, file) - PeakMb(dir, kLong, file, true);
    const double growth = longMb - shortMb;
    std::printf(
        "%-16s peak above the control's %5.1f MB after %5d answers, %5.1f MB after %5d:"
        " %+.1f MB\n",
        file ? "history file" : "--history=none", shortMb, kShort, longMb, kLong, growth);
    ok = ok && growth <= kTargetGrowthMb;
  }
  std::filesystem::remove_all(dir);
  char target[160];
  std::snprintf(target, sizeof target,
                "the peak grows by at most %.1f MB from %d to %d answers of auto practice",
                kTargetGrowthMb, kShort, kLong);
  return hv::bench::Verdict(ok, target);
}
