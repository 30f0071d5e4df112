// A JACK server of the test's own with its dummy driver (no sound card needed), and the child
// processes the tests start around it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "headless_machine.h"
#include "platform/midi/outputs.h"

extern char** environ;

namespace hv::test {

// A child process with its output in a file, ended (by its own id) when the object goes.
class LoggedChild {
 public:
  LoggedChild(std::vector<std::string> argv, const std::string& outPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~LoggedChild() { Stop(); }
  LoggedChild(const LoggedChild&) = delete;
  LoggedChild& operator=(const LoggedChild&) = delete;
  bool Started() const { return pid_ > 0; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Polls `done` until it holds or `limit` has passed.
template <typename F>
bool WaitFor(F done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

inline bool JackdInstalled() {
  return std::system("command -v jackd >/dev/null 2>&1") == 0;
}

// Points JACK clients, the program's MIDI ports among them, at the server `name`, which they
// must not start on their own.
inline void UseJackServer(const std::string& name) {
  setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  setenv("HARMOVISTA_MIDI_API", "jack", 1);
}
inline void ForgetJackServer() {
  unsetenv("HARMOVISTA_MIDI_API");
  unsetenv("JACK_DEFAULT_SERVER");
  unsetenv("JACK_NO_START_SERVER");
}

// Starts jackd serving `name` with its output in `logPath`, and waits for its MIDI ports.
inline ::testing::AssertionResult StartJackd(const std::string& name, const std::string& logPath,
                                             std::unique_ptr<LoggedChild>& jackd) {
  jackd = std::make_unique<LoggedChild>(
      std::vector<std::string>{"jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "44100",
                               "-p", "256"},
      logPath);
  if (!jackd->Started()) return ::testing::AssertionFailure() << "jackd did not start";
  if (!WaitFor([] { return pc::SystemHasMidiPorts(); })) {
    return ::testing::AssertionFailure() << "no MIDI ports came up: " << ReadFileText(logPath);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace hv::test
