// Shared by the benchmarks: a working folder with a setup file, so that the real program comes
// straight to its main screen (no first-run screens).
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/setup_file.h"

namespace hv::bench {

using test::WriteSetupFile;

// A folder of this bench's own (made once, under /tmp) for what programs keep in the user's
// folders: a bench never writes into the home of the one who runs it.
inline const std::string& BenchUserFolders() {
  // The name outlives every static object: the folder goes at exit, after them.
  static char name[] = "/tmp/hv-bench-user-XXXXXX";
  static const std::string folder = [] {
    if (mkdtemp(name) == nullptr) return std::string("/tmp");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(name, ignored);
    });
    return std::string(name);
  }();
  return folder;
}

// Starts `program` (looked up on PATH unless it names a file) with the arguments `args`, in
// folder `dir` (unless empty) and with the environment variables `env` (name, value) set, its
// standard output and error going to /dev/null: what it writes is not part of a measurement.
// Its XDG user folders (config, data, state, cache) are BenchUserFolders()' unless `env` names
// others. Returns its process id.
inline pid_t StartQuiet(const std::string& program, const std::vector<std::string>& args,
                        const std::string& dir = "",
                        const std::vector<std::pair<std::string, std::string>>& env = {}) {
  const std::string& userFolders = BenchUserFolders();  // made here, not in the child
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    for (const char* kind : {"CONFIG", "DATA", "STATE", "CACHE"}) {
      const std::string folder = userFolders + "/" + kind;
      setenv(("XDG_" + std::string(kind) + "_HOME").c_str(), folder.c_str(), 1);
    }
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// The program the benchmarks run: this build's, or the one HV_BENCH_BINARY names (to measure
// another build side by side on the same machine).
inline std::string BenchBinary() {
  const char* other = std::getenv("HV_BENCH_BINARY");
  return other != nullptr && *other != '\0' ? other : HV_BINARY;
}

// The real program, started that way in `dir`.
inline pid_t StartProgram(const std::string& dir, const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env = {}) {
  return StartQuiet(BenchBinary(), args, dir, env);
}

// The CPU time (user and system) a running process has used, in seconds; negative once it
// has ended.
inline double ProcessCpuSeconds(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return -1;
  long utime = 0, stime = 0;
  // Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks.
  const int n =
      std::fscanf(f, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime);
  std::fclose(f);
  return n == 2 ? static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK))
                : -1;
}

// Prints the verdict line every benchmark ends with and gives its exit code.
inline int Verdict(bool ok, const char* target) {
  std::printf("%s: %s\n", ok ? "PASS" : "FAIL", target);
  return ok ? 0 : 1;
}

}  // namespace hv::bench
