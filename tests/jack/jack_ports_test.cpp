// MIDI ports against real clients: a JACK server with its dummy driver (no sound card needed),
// the program's virtual input port and an output port, JACK's own MIDI example clients.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/midi/outputs.h"

extern char** environ;

namespace hv::pc::test {
namespace {

using namespace std::chrono_literals;

// A child process, ended (by its own id) when the object goes.
class Child {
 public:
  Child(std::vector<std::string> argv, const std::string& outPath) {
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
  ~Child() { Stop(); }
  bool Started() const { return pid_ > 0; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(20ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

int Shell(const std::string& command) {
  return std::system(command.c_str());
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

template <typename F>
bool WaitFor(F done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

class JackPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v jackd >/dev/null 2>&1") != 0) GTEST_SKIP() << "jackd is not installed";
    dir_ = std::filesystem::temp_directory_path() / ("hv_jack_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    server_ = "hvtest" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", server_.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    setenv("HARMOVISTA_MIDI_API", "jack", 1);
    ASSERT_FALSE(SystemHasMidiPorts()) << "no server of this name runs yet";
    jackd_ =
        std::make_unique<Child>(std::vector<std::string>{"jackd", "--no-realtime", "-n", server_,
                                                         "-d", "dummy", "-r", "44100", "-p", "256"},
                                Path("jackd.log"));
    ASSERT_TRUE(jackd_->Started());
    ASSERT_TRUE(WaitFor([] { return SystemHasMidiPorts(); })) << ReadFile(Path("jackd.log"));
  }
  void TearDown() override {
    clients_.clear();
    jackd_.reset();
    unsetenv("HARMOVISTA_MIDI_API");
    unsetenv("JACK_DEFAULT_SERVER");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  Child& Spawn(std::vector<std::string> argv, const std::string& log) {
    clients_.push_back(std::make_unique<Child>(std::move(argv), Path(log)));
    return *clients_.back();
  }
  bool HasPort(const std::string& name) {
    Shell("jack_lsp > " + Path("lsp.txt") + " 2>/dev/null");
    return ReadFile(Path("lsp.txt")).find(name) != std::string::npos;
  }

  // What arrives at the virtual input port, and a wake-up each time.
  struct Received {
    std::mutex mutex;
    std::condition_variable cv;
    int wakes = 0;
  };

  std::filesystem::path dir_;
  std::string server_;
  std::unique_ptr<Child> jackd_;
  std::vector<std::unique_ptr<Child>> clients_;
};

TEST_F(JackPorts, VirtualInputTakesWhatAnOutputPortSends) {
  Received r;
  std::unique_ptr<MidiInput> in = OpenMidiIn("virtual", [&r] {
    std::lock_guard<std::mutex> lock(r.mutex);
    ++r.wakes;
    r.cv.notify_all();
  });
  ASSERT_TRUE(in);
  EXPECT_TRUE(HasPort("Harmovista MIDI In"));
  bool listed = false;
  for (const std::string& line : ListMidiPorts()) {
    if (line.rfind("out: ", 0) == 0 && line.find("Harmovista MIDI In") != std::string::npos) {
      listed = true;
    }
  }
  EXPECT_TRUE(listed) << "the virtual input is a destination for output ports";

  std::unique_ptr<MidiSink> out = OpenMidiOutPort("Harmovista MIDI In");
  ASSERT_TRUE(out);
  const uint8_t on[] = {0x90, 60, 100};
  const uint8_t clock[] = {0xF8};  // timing clock: ignored on input
  const uint8_t off[] = {0x80, 60, 64};
  out->Send(0, on);
  out->Send(0, clock);
  out->Send(0, off);
  std::vector<uint8_t> got;
  ASSERT_TRUE(WaitFor([&] {
    std::vector<uint8_t> more = in->Drain();
    got.insert(got.end(), more.begin(), more.end());
    return got.size() >= 6;
  })) << "got "
      << got.size() << " bytes";
  EXPECT_EQ(got, (std::vector<uint8_t>{0x90, 60, 100, 0x80, 60, 64}));
  std::lock_guard<std::mutex> lock(r.mutex);
  EXPECT_GE(r.wakes, 1) << "the machine is woken when bytes arrive";
}

TEST_F(JackPorts, AJackSequencerConnectedToTheVirtualInput) {
  std::unique_ptr<MidiInput> in = OpenMidiIn("virtual", nullptr);
  ASSERT_TRUE(in);
  // A one-note loop of 0.1 s: note 64 on at sample 0, off 2205 samples later.
  Child& seq = Spawn({"jack_midiseq", "hvseq", "4410", "0", "64", "2205"}, "seq.log");
  ASSERT_TRUE(seq.Started());
  ASSERT_TRUE(WaitFor([&] { return HasPort("hvseq:out"); })) << ReadFile(Path("seq.log"));
  std::string inPort;
  {
    Shell("jack_lsp > " + Path("lsp.txt") + " 2>/dev/null");
    std::istringstream ports(ReadFile(Path("lsp.txt")));
    for (std::string line; std::getline(ports, line);) {
      if (line.find("Harmovista MIDI In") != std::string::npos) inPort = line;
    }
  }
  ASSERT_FALSE(inPort.empty());
  ASSERT_EQ(Shell("jack_connect hvseq:out '" + inPort + "'"), 0);
  std::vector<uint8_t> got;
  ASSERT_TRUE(WaitFor([&] {
    std::vector<uint8_t> more = in->Drain();
    got.insert(got.end(), more.begin(), more.end());
    return got.size() >= 6;
  }));
  // Note on and note off of note 64, in whatever status the sequencer writes.
  bool sawOn = false, sawOff = false;
  for (size_t i = 0; i + 2 < got.size(); i += 3) {
    ASSERT_GE(got[i], 0x80) << "whole messages, status first";
    if ((got[i] & 0xF0) == 0x90 && got[i + 1] == 64 && got[i + 2] > 0) sawOn = true;
    if (((got[i] & 0xF0) == 0x80 || ((got[i] & 0xF0) == 0x90 && got[i + 2] == 0)) &&
        got[i + 1] == 64) {
      sawOff = true;
    }
  }
  EXPECT_TRUE(sawOn);
  EXPECT_TRUE(sawOff);
}

TEST_F(JackPorts, OutputPortReachesAJackMidiMonitor) {
  Child& dump = Spawn({"jack_midi_dump"}, "dump.log");
  ASSERT_TRUE(dump.Started());
  ASSERT_TRUE(WaitFor([&] { return HasPort("midi-monitor:input"); }));
  std::unique_ptr<MidiSink> out = OpenMidiOutPort("midi-monitor");
  ASSERT_TRUE(out);
  const uint8_t program[] = {0xC3, 0x0B};
  const uint8_t on[] = {0x93, 0x45, 0x66};
  out->Send(0, program);
  out->Send(0, on);
  EXPECT_TRUE(WaitFor([&] {
    const std::string log = ReadFile(Path("dump.log"));
    return log.find("c3 0b") != std::string::npos && log.find("93 45 66") != std::string::npos;
  })) << ReadFile(Path("dump.log"));
}

TEST_F(JackPorts, AMissingPortIsReportedNotFatal) {
  EXPECT_FALSE(OpenMidiOutPort("no such port anywhere"));
  EXPECT_FALSE(OpenMidiIn("no such port anywhere", nullptr));
}

}  // namespace
}  // namespace hv::pc::test
