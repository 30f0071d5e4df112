// Starts of the real binary beside a JACK server: many at once, as a classroom's login script
// starts them, and one beside a server that takes connections but never answers. Every start
// comes to its end.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

#include "e2e/e2e_support.h"
#include "jack_server.h"

namespace hv::test {
namespace {

constexpr int kRunLimitMs = 60000;

// Comes to the main screen and closes the window: a start and an end, nothing else.
std::string StartAndClose() {
  Script s(kVgaScreen);
  s.Start().Line("close").Settle(40);
  return s.Text();
}

int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class JackStarts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!JackdInstalled()) GTEST_SKIP() << "jackd is not installed";
    dir_ = PreparedDir("jack_starts");
    // A name for the silent socket below (StartJackd gives the real server a name of its pool).
    server_ = "hvsilent" + std::to_string(getpid());
    UseJackServer(server_);
    WriteFileText(dir_ + "/script.txt", StartAndClose());
  }
  void TearDown() override {
    jackd_.reset();
    ForgetJackServer();
    if (!dir_.empty()) RemoveWhenPassed(dir_);
  }
  std::vector<std::string> Args(int slot) const {
    return {"--headless", "--script=" + dir_ + "/script.txt",
            "--out-dir=" + dir_ + "/out" + std::to_string(slot)};
  }

  std::string dir_;
  std::string server_;
  std::unique_ptr<LoggedChild> jackd_;
};

TEST_F(JackStarts, FortyStartsEightAtATimeAllEnd) {
  ASSERT_TRUE(StartJackd(server_, dir_ + "/jackd.log", jackd_));
  constexpr int kStarts = 40, kAtOnce = 8;
  int ended = 0;
  for (int first = 0; first < kStarts; first += kAtOnce) {
    std::vector<std::unique_ptr<ChildProcess>> runs;
    for (int slot = 0; slot < kAtOnce; ++slot) {
      runs.push_back(std::make_unique<ChildProcess>(HV_BINARY, Args(slot), dir_));
      ASSERT_TRUE(runs.back()->Started());
    }
    for (int slot = 0; slot < kAtOnce; ++slot) {
      SCOPED_TRACE("start " + std::to_string(first + slot));
      const RunResult r = runs[slot]->Wait(kRunLimitMs);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(r.out.find("Thank you for practising with Harmovista."), std::string::npos)
          << r.out;
      if (r.exitCode == 0) ++ended;
    }
  }
  EXPECT_EQ(ended, kStarts);
}

TEST_F(JackStarts, AServerThatNeverAnswersCostsOneLineAndNoPorts) {
  // A socket where the server's would be, listening, never answering a request.
  const std::string path = "/dev/shm/jack_" + server_ + "_" + std::to_string(getuid()) + "_0";
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  unlink(path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(fd, 16), 0);

  ChildProcess run(HV_BINARY, Args(0), dir_);
  ASSERT_TRUE(run.Started());
  const RunResult r = run.Wait(kRunLimitMs);
  close(fd);
  unlink(path.c_str());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Thank you for practising with Harmovista."), std::string::npos) << r.out;
  EXPECT_EQ(CountLines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("JACK does not answer"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace hv::test
