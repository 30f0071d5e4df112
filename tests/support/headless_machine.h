// Test fixtures: a headless machine with a virtual clock bound for the program's calls, and a
// runner for the real binary with a script.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/machine.h"

namespace hv::test {

struct HeadlessOptions {
  pc::Adapter display = pc::Adapter::Vga;
  bool mouse = true;
  bool mpu = true;
  int mpuPort = 0x330;
  int mpuIrq = 2;
  std::string midiLog;       // empty: no log
  std::string outDir = ".";  // screenshots and text dumps of fed script lines
  std::vector<std::string> programArgs;
  std::string history = "none";  // the answer history file; "none": the run's memory only
  int practice = 0;              // the practice option: 0 off, 1..4, pc::PRACTICE_AUTO
};

// A machine with a virtual clock, no window, no audio, no MIDI ports, bound through
// pc::BindMachine for as long as it lives. Making one resets the program's state
// (ResetProgramState), as a new process would have it.
class HeadlessMachine {
 public:
  explicit HeadlessMachine(const HeadlessOptions& options = {});
  ~HeadlessMachine();
  HeadlessMachine(const HeadlessMachine&) = delete;
  HeadlessMachine& operator=(const HeadlessMachine&) = delete;

  pc::Machine& Machine() { return *machine_; }
  // Feeds script lines (several, separated by new lines); a line that does not parse fails
  // the current test.
  void Feed(const std::string& lines);
  int64_t NowMs() { return machine_->GetClock().NowUs() / 1000; }

 private:
  std::unique_ptr<pc::Machine> machine_;
};

pc::HostOptions HeadlessHostOptions(const HeadlessOptions& options);

struct RunResult {
  int exitCode = -1;  // the process's exit code, or 128 + signal
  int killedBy = 0;   // the signal that ended the process, 0 when it exited by itself
  std::string out;
  std::string err;
};

// Runs the real binary in `outDir` (created when missing) as
// `harmovista --headless --script=<outDir>/script.txt --out-dir=<outDir> ARGS...`, its kept
// preferences in <outDir>/config (XDG_CONFIG_HOME).
RunResult RunHarmovista(const std::vector<std::string>& args, const std::string& script,
                        const std::string& outDir);
// Runs the binary with exactly `args` (no options added), in `workDir` (its kept preferences in
// <workDir>/config).
RunResult RunBinary(const std::vector<std::string>& args, const std::string& workDir);

// A running child process whose output is collected.
class ChildProcess {
 public:
  // Starts `program` with `args` in `workDir`, with the environment changed by `env`
  // ("NAME=value" entries).
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::string& workDir, const std::vector<std::string>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  int Pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }
  void Signal(int sig);
  // Waits for the end (at most `timeoutMs`; then kills the child) and collects its output.
  RunResult Wait(int timeoutMs = 120000);
  bool Exited();  // true once the child has ended (does not collect output)

 private:
  void Collect(int timeoutMs);
  int pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  RunResult result_;
};

// Whether process `pid` catches signal `sig` with a handler of its own (its SigCgt mask in
// /proc), as the program does once its machine is built.
bool CatchesSignal(int pid, int sig);

// Asks `condition` every 10 ms until it holds (true) or `timeoutMs` have passed (false).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

// HV_KEEP_TEST_FILES is set: every test folder is kept, to look at its files and pictures.
bool KeepTestFiles();

// A fresh empty directory under the system's temporary folder; removed when the test program
// ends with every test passed (kept after a failure, or with HV_KEEP_TEST_FILES set).
std::string MakeTempDir(const std::string& prefix);
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// Reads an 8-bit RGB or RGBA PNG (alpha ignored). False with `error` set on failure.
bool ReadPng(const std::string& path, PngImage& out, std::string& error);

}  // namespace hv::test
