// The host's checks behind what a start is told: whether a display is there, and the cause
// named for a history that cannot be written.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "headless_machine.h"
#include "platform/host/display_check.h"
#include "platform/host/host_notices.h"

namespace hv {
namespace {

// Sets (or with no value unsets) an environment variable for the test's scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A Unix socket listening at `path` for the test's scope.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          listen(fd_, 4) == 0;
  }
  ~ListeningSocket() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

TEST(DisplayCheck, ADisplayIsOneThatAnswers) {
  const std::string dir = test::MakeTempDir("display_check");
  const std::string socketPath = dir + "/wayland-test";
  ListeningSocket wayland(socketPath);
  ASSERT_TRUE(wayland.Ok());
  struct Case {
    const char* name;
    std::optional<std::string> display, wayland, runtime, driver;
    bool reachable;
  };
  const Case cases[] = {
      {"nothing", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
      {"a Wayland socket that listens", std::nullopt, "wayland-test", dir, std::nullopt, true},
      {"the same by its full name", std::nullopt, socketPath, std::nullopt, std::nullopt, true},
      {"a Wayland name without a socket", std::nullopt, "wayland-none", dir, std::nullopt, false},
      {"an X server on another host", "otherhost:0", std::nullopt, std::nullopt, std::nullopt,
       true},
      {"a DISPLAY that is no display name", "nonsense", std::nullopt, std::nullopt, std::nullopt,
       false},
      {"a driver the user chose", std::nullopt, std::nullopt, std::nullopt, "offscreen", true},
  };
  for (const Case& c : cases) {
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv waylandName("WAYLAND_DISPLAY", c.wayland);
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
    ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
    EXPECT_EQ(pc::DesktopDisplayReachable(), c.reachable) << c.name;
  }
}

TEST(HistoryCause, AMissingFolderIsNamed) {
  const std::string dir = test::MakeTempDir("history_cause");
  EXPECT_EQ(pc::HistoryProblemCause(dir + "/gone/Harmvst.sqlite", "unable to open database file"),
            "the folder " + dir + "/gone does not exist");
  EXPECT_EQ(pc::HistoryProblemCause("gone/Harmvst.sqlite", "unable to open database file"),
            "the folder gone does not exist");
  // A folder the program can write in: SQLite's own words are the cause.
  EXPECT_EQ(pc::HistoryProblemCause(dir + "/Harmvst.sqlite", "file is not a database"),
            "file is not a database");
}

}  // namespace
}  // namespace hv
