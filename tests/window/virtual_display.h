// An X server of the test's own (Xvfb), the fixture that starts one for each window test, and
// the small shell helpers of the window tests.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "headless_machine.h"

namespace hv::test {

inline bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Polls `done` every 50 ms for at most `seconds`.
template <typename F>
bool WaitUntil(F done, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// The process id in an X server's lock file, or 0.
inline int LockOwner(const std::string& lock) {
  const std::string text = ReadFileText(lock);
  const size_t digit = text.find_first_of("0123456789");
  return digit == std::string::npos ? 0 : std::atoi(text.c_str() + digit);
}

// An X server of our own on the first free display number. Other test programs start theirs
// at the same time: a display counts as ours only once its lock file names our server.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    for (int n = 90; n < 140; ++n) {
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (FileExists(lock) || FileExists(socket)) continue;
      server_ = std::make_unique<ChildProcess>(
          "Xvfb",
          std::vector<std::string>{":" + std::to_string(n), "-screen", "0", "1024x768x24", "-wr",
                                   "-nolisten", "tcp"},
          "/");
      auto ours = [&] { return FileExists(socket) && LockOwner(lock) == server_->Pid(); };
      for (int i = 0; i < 100 && !ours(); ++i) {
        if (server_->Exited()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (ours() && !server_->Exited()) {
        display_ = ":" + std::to_string(n);
        return;
      }
      server_.reset();
    }
  }
  ~VirtualDisplay() {
    if (server_) {
      server_->Signal(SIGTERM);
      server_->Wait(5000);
    }
  }
  const std::string& Name() const { return display_; }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

// A window test: skipped where Xvfb is not installed, failed when it does not start; the test
// body finds its server in XServer().
class OnVirtualDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh)";
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
  }
  const VirtualDisplay& XServer() const { return *display_; }

 private:
  std::unique_ptr<VirtualDisplay> display_;
};

}  // namespace hv::test
