// Test fixtures: the headless machine, child processes of the real binary, files and PNGs.
#include "headless_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/pc.h"
#include "shell/startup.h"

namespace hv::test {

pc::HostOptions HeadlessHostOptions(const HeadlessOptions& options) {
  pc::HostOptions o;
  o.display = options.display;
  o.mouse = options.mouse;
  o.history = options.history;
  // The headless, virtual-time and MIDI port settings are fixed here and have no counterpart in
  // HeadlessOptions, so no test can open a window, run in real time or reach a real MIDI device.
  // The MIDI log stays open to the caller.
  o.headless = true;
  o.virtualTime = true;
  o.outDir = options.outDir;
  o.midiOut = "none";
  o.midiIn = "none";
  o.midiLog = options.midiLog;
  o.mpu = options.mpu;
  o.mpuPort = options.mpuPort;
  o.mpuIrq = options.mpuIrq;
  o.programArgs = options.programArgs;
  o.practice = options.practice;
  return o;
}

HeadlessMachine::HeadlessMachine(const HeadlessOptions& options)
    : machine_(std::make_unique<pc::Machine>(HeadlessHostOptions(options))) {
  pc::BindMachine(machine_.get());
  // A new machine is a new run: the program's variables as a fresh process has them, whatever
  // the test before left.
  ResetProgramState();
}

// The binding is cleared in the destructor's body, before machine_ frees the machine, so the
// program is never left with a dangling pointer. It is cleared whichever machine is bound, so the
// lifetimes of two of these must not overlap.
HeadlessMachine::~HeadlessMachine() {
  pc::BindMachine(nullptr);
}

void HeadlessMachine::Feed(const std::string& lines) {
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) {
    std::string error;
    // EXPECT rather than ASSERT: a line that does not parse marks the test failed, and the lines
    // after it are still fed.
    EXPECT_TRUE(machine_->FeedScriptLine(line, error)) << "script line '" << line << "': " << error;
  }
}

// --- child processes -------------------------------------------------------------------------

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workDir, const std::vector<std::string>& env) {
  // Returning early from here leaves pid_ at -1, which Started, Wait and Exited take as "never
  // started".
  int out[2], err[2];
  if (pipe(out) != 0) return;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  // cargv points into the strings of argv, so argv must stay alive and unchanged up to the execvp.
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(out[1]);
    close(err[0]);
    close(err[1]);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    // From here on the child leaves through _exit, which skips the exit handlers and stdio buffers
    // copied from the test program. Code 126 means the folder could not be entered, 127 that the
    // program could not be run.
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
    for (const std::string& e : env) {
      // The split is at the first '=', so "A=b=c" sets A to "b=c". An entry without '=' removes
      // that variable.
      const size_t eq = e.find('=');
      if (eq == std::string::npos) {
        unsetenv(e.c_str());
      } else {
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
    }
    execvp(program.c_str(), cargv.data());
    _exit(127);
  }
  // The parent must drop its copies of the write ends: while one is open, read never reports the
  // end of the output and Collect would run on to its deadline.
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    return;
  }
  pid_ = pid;
  outFd_ = out[0];
  errFd_ = err[0];
}

ChildProcess::~ChildProcess() {
  // A child nobody waited for is killed and then reaped, so that neither a running process nor a
  // zombie outlives the object.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

void ChildProcess::Signal(int sig) {
  // Once reaped, the pid may belong to another process, and kill with -1 would signal every
  // process it may reach; hence both checks.
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

bool ChildProcess::Exited() {
  if (pid_ <= 0) return true;
  if (reaped_) return true;
  // WNOHANG gives 0 while the child runs. When it has ended, this call uses up its status, so
  // status_ and reaped_ keep it for a later Wait.
  const pid_t r = waitpid(pid_, &status_, WNOHANG);
  if (r == pid_) reaped_ = true;
  return reaped_;
}

// Reads both pipes together, so that a child filling one is not blocked while the other is being
// read. It ends when both are closed by every process holding them, which includes the child's own
// children, or at the deadline.
void ChildProcess::Collect(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[65536];
  while (outFd_ >= 0 || errFd_ >= 0) {
    pollfd fds[2];
    int n = 0;
    if (outFd_ >= 0) fds[n++] = {outFd_, POLLIN, 0};
    if (errFd_ >= 0) fds[n++] = {errFd_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      kill(pid_, SIGKILL);
      result_.err +=
          "\n[test: the process was killed after " + std::to_string(timeoutMs) + " ms]\n";
      break;
    }
    // Waits at most a second at a time, then goes round to look at the deadline again.
    const int r = poll(fds, n, static_cast<int>(std::min<long>(left, 1000)));
    if (r < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      std::string& to = fds[i].fd == outFd_ ? result_.out : result_.err;
      if (got > 0) {
        to.append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
        if (fds[i].fd == outFd_) {
          close(outFd_);
          // The -1 takes the pipe out of the next poll and keeps the destructor from closing it a
          // second time.
          outFd_ = -1;
        } else {
          close(errFd_);
          errFd_ = -1;
        }
      }
    }
  }
}

RunResult ChildProcess::Wait(int timeoutMs) {
  if (pid_ <= 0) {
    result_.exitCode = -1;
    result_.err = "[test: the process could not be started]";
    return result_;
  }
  // Output is drained before waitpid: a child with more to write than a pipe holds would otherwise
  // block and never end.
  Collect(timeoutMs);
  if (!reaped_) {
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  if (WIFEXITED(status_)) {
    result_.exitCode = WEXITSTATUS(status_);
  } else if (WIFSIGNALED(status_)) {
    // The shell's convention: a child killed at the deadline by SIGKILL (9) gives exit code 137
    // and killedBy 9.
    result_.exitCode = 128 + WTERMSIG(status_);
    result_.killedBy = WTERMSIG(status_);
  }
  return result_;
}

RunResult RunBinary(const std::vector<std::string>& args, const std::string& workDir) {
  // Kept preferences stay in the run's folder, never in the developer's home.
  const std::string folder =
      std::filesystem::absolute(workDir.empty() ? std::string(".") : workDir).string();
  // The path is absolute because the child changes to workDir first: a relative "run1" would be
  // looked up from inside run1, as run1/run1/config.
  ChildProcess child(HV_BINARY, args, workDir, {"XDG_CONFIG_HOME=" + folder + "/config"});
  return child.Wait();
}

RunResult RunHarmovista(const std::vector<std::string>& args, const std::string& script,
                        const std::string& outDir) {
  std::filesystem::create_directories(outDir);
  const std::string scriptPath = outDir + "/script.txt";
  WriteFileText(scriptPath, script);
  std::vector<std::string> all{"--headless", "--script=" + scriptPath, "--out-dir=" + outDir};
  all.insert(all.end(), args.begin(), args.end());
  // The run's kept preferences (the practice choice, the window size) stay in its folder,
  // never in the developer's home.
  ChildProcess child(HV_BINARY, all, outDir, {"XDG_CONFIG_HOME=" + outDir + "/config"});
  return child.Wait();
}

// --- files -----------------------------------------------------------------------------------

namespace {

// The folders MakeTempDir made; removed when the test program ends with every test passed
// (kept for a look after a failure, or always with HV_KEEP_TEST_FILES set).
class TempDirs : public ::testing::Environment {
 public:
  static TempDirs& Instance() {
    static TempDirs* dirs = [] {
      auto* d = new TempDirs;
      ::testing::AddGlobalTestEnvironment(d);  // owned by the test framework from here on
      return d;
    }();
    return *dirs;
  }
  void Add(const std::string& dir) { dirs_.push_back(dir); }
  void TearDown() override {
    if (::testing::UnitTest::GetInstance()->Failed() || KeepTestFiles()) return;
    for (const std::string& dir : dirs_) {
      // With an error code nothing is thrown, and a folder its test has already removed is no
      // error.
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  }

 private:
  std::vector<std::string> dirs_;
};

// Registered before the tests run, so that its TearDown comes after the last one.
[[maybe_unused]] TempDirs& registered = TempDirs::Instance();

}  // namespace

bool CatchesSignal(int pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    // Signal n is bit n - 1: for SIGTERM (15) the mask 0x4002 shifted right by 14 gives 1, so it
    // is caught.
    return (mask >> (sig - 1) & 1) != 0;
  }
  return false;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is asked before the clock, so it is tried at least once even with a timeout of
  // 0, and once more after the last sleep.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool KeepTestFiles() {
  return std::getenv("HV_KEEP_TEST_FILES") != nullptr;
}

std::string MakeTempDir(const std::string& prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("hv-" + prefix + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable copy ending in a null. On
  // failure the result is an empty string and nothing is registered for removal.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  TempDirs::Instance().Add(buffer.data());
  return std::string(buffer.data());
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

bool ReadPng(const std::string& path, PngImage& out, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = "cannot read " + path + ": " + png.message;
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it: 3 bytes a
  // pixel here.
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    error = "cannot decode " + path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  out.width = static_cast<int>(png.width);
  out.height = static_cast<int>(png.height);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  // Packs three bytes into one value: pixel 1 takes bytes 3 to 5, and 255, 128, 0 become 0xFF8000.
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  return true;
}

}  // namespace hv::test
