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
  // True once the child has ended (it is then reaped).
  bool Exited() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ <= 0;
  }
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

// JACK's registry holds at most eight servers, and it frees the entry of a server that ended
// without unregistering (killed with the test run around it) only when a server of the same name
// registers again. So the tests' servers take their names from this small pool: a killed run
// never leaves entries behind for good, and two runs at once each find a name of their own.
constexpr int kJackServerNames = 4;

// Starts jackd with its dummy driver under the first name of the pool that no running server
// has, points JACK clients at it (UseJackServer), gives its name in `name` and its output in
// `logPath`, and waits for its MIDI ports.
inline ::testing::AssertionResult StartJackd(std::string& name, const std::string& logPath,
                                             std::unique_ptr<LoggedChild>& jackd) {
  for (int k = 0; k < kJackServerNames; ++k) {
    name = "hvjack" + std::to_string(k);
    UseJackServer(name);
    if (pc::SystemHasMidiPorts()) continue;  // a server of another run has this name
    jackd = std::make_unique<LoggedChild>(
        std::vector<std::string>{"jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "44100",
                                 "-p", "256"},
        logPath);
    if (!jackd->Started()) return ::testing::AssertionFailure() << "jackd did not start";
    LoggedChild& server = *jackd;
    if (!WaitFor([&server] { return pc::SystemHasMidiPorts() || server.Exited(); })) {
      return ::testing::AssertionFailure() << "no MIDI ports came up: " << ReadFileText(logPath);
    }
    if (!server.Exited()) return ::testing::AssertionSuccess();
    // It ended at once: the name was taken after all (a server just starting); the next one.
  }
  return ::testing::AssertionFailure()
         << "no JACK server could be started: " << ReadFileText(logPath);
}

}  // namespace hv::test
