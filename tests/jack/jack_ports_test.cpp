// MIDI ports against real clients: a JACK server with its dummy driver (no sound card needed),
// the program's virtual input port and an output port, JACK's own MIDI example clients.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "jack_server.h"
#include "platform/midi/outputs.h"

namespace hv::pc::test {
namespace {

using namespace std::chrono_literals;

using hv::test::LoggedChild;
using hv::test::ReadFileText;
using hv::test::WaitFor;

// Runs the program's MIDI ports against a private JACK server, with JACK's command line tools as
// the other side. The fixture starts the server and a scratch folder for each test, and tools that
// keep running write to log files there. Ports and bytes turn up some time after they are asked
// for, so the tests poll with WaitFor and do not expect them at once. Input is collected over
// several Drain calls, since one call may give only part of it. Teardown ends the clients before
// the server they are connected to.
int Shell(const std::string& command) {
  return std::system(command.c_str());
}

class JackPorts : public ::testing::Test {
 protected:
  // The skip leaves before `dir_` is set. TearDown still runs then, which is why it tests for an
  // empty path before removing anything.
  void SetUp() override {
    if (!hv::test::JackdInstalled()) GTEST_SKIP() << "jackd is not installed";
    dir_ = std::filesystem::temp_directory_path() / ("hv_jack_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(hv::test::StartJackd(server_, Path("jackd.log"), jackd_));
  }
  void TearDown() override {
    clients_.clear();
    jackd_.reset();
    // The variables that point JACK clients at this server are cleared once it has ended, so later
    // code in the process does not look for it.
    hv::test::ForgetJackServer();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The reference stays good when more children are spawned, because the vector holds pointers and
  // growing it does not move the children.
  LoggedChild& Spawn(std::vector<std::string> argv, const std::string& log) {
    clients_.push_back(std::make_unique<LoggedChild>(std::move(argv), Path(log)));
    return *clients_.back();
  }
  // The shell empties the file before jack_lsp runs, so a failed listing finds no port and never
  // an older answer.
  bool HasPort(const std::string& name) {
    Shell("jack_lsp > " + Path("lsp.txt") + " 2>/dev/null");
    return ReadFileText(Path("lsp.txt")).find(name) != std::string::npos;
  }

  // What arrives at the virtual input port, and a wake-up each time.
  struct Received {
    // Guards `wakes`, which the input's callback raises and the test reads.
    std::mutex mutex;
    std::condition_variable cv;
    int wakes = 0;
  };

  std::filesystem::path dir_;
  std::string server_;
  std::unique_ptr<LoggedChild> jackd_;
  std::vector<std::unique_ptr<LoggedChild>> clients_;
};

TEST_F(JackPorts, VirtualInputTakesWhatAnOutputPortSends) {
  // Declared before the port, so it is destroyed after it: the callback holds a reference to it.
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
    // rfind with position 0 matches only at the start of the line, which keeps input ports of the
    // same name from counting.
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
    // Two note messages of three bytes make six. The clock byte would be a seventh, and the
    // comparison below would show it.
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
  LoggedChild& seq = Spawn({"jack_midiseq", "hvseq", "4410", "0", "64", "2205"}, "seq.log");
  ASSERT_TRUE(seq.Started());
  ASSERT_TRUE(WaitFor([&] { return HasPort("hvseq:out"); })) << ReadFileText(Path("seq.log"));
  std::string inPort;
  {
    Shell("jack_lsp > " + Path("lsp.txt") + " 2>/dev/null");
    std::istringstream ports(ReadFileText(Path("lsp.txt")));
    for (std::string line; std::getline(ports, line);) {
      if (line.find("Harmovista MIDI In") != std::string::npos) inPort = line;
    }
  }
  ASSERT_FALSE(inPort.empty());
  // The port name contains spaces, so it is quoted for the shell.
  ASSERT_EQ(Shell("jack_connect hvseq:out '" + inPort + "'"), 0);
  std::vector<uint8_t> got;
  ASSERT_TRUE(WaitFor([&] {
    std::vector<uint8_t> more = in->Drain();
    got.insert(got.end(), more.begin(), more.end());
    // The loop may be joined at any point, but six bytes hold two neighbouring messages, one on
    // and one off in either order.
    return got.size() >= 6;
  }));
  // Note on and note off of note 64, in whatever status the sequencer writes.
  bool sawOn = false, sawOff = false;
  // An incomplete message at the end is left out: with 8 bytes the loop looks at 0 and 3 and stops
  // at 6.
  for (size_t i = 0; i + 2 < got.size(); i += 3) {
    ASSERT_GE(got[i], 0x80) << "whole messages, status first";
    if ((got[i] & 0xF0) == 0x90 && got[i + 1] == 64 && got[i + 2] > 0) sawOn = true;
    // A note on with velocity 0 is a note off in MIDI, so both forms count.
    if (((got[i] & 0xF0) == 0x80 || ((got[i] & 0xF0) == 0x90 && got[i + 2] == 0)) &&
        got[i + 1] == 64) {
      sawOff = true;
    }
  }
  EXPECT_TRUE(sawOn);
  EXPECT_TRUE(sawOff);
}

TEST_F(JackPorts, OutputPortReachesAJackMidiMonitor) {
  LoggedChild& dump = Spawn({"jack_midi_dump"}, "dump.log");
  ASSERT_TRUE(dump.Started());
  ASSERT_TRUE(WaitFor([&] { return HasPort("midi-monitor:input"); }));
  // Part of the port's name is enough to find it; the full one is midi-monitor:input.
  std::unique_ptr<MidiSink> out = OpenMidiOutPort("midi-monitor");
  ASSERT_TRUE(out);
  const uint8_t program[] = {0xC3, 0x0B};
  const uint8_t on[] = {0x93, 0x45, 0x66};
  out->Send(0, program);
  out->Send(0, on);
  EXPECT_TRUE(WaitFor([&] {
    const std::string log = ReadFileText(Path("dump.log"));
    return log.find("c3 0b") != std::string::npos && log.find("93 45 66") != std::string::npos;
  })) << ReadFileText(Path("dump.log"));
}

TEST_F(JackPorts, AMissingPortIsReportedNotFatal) {
  EXPECT_FALSE(OpenMidiOutPort("no such port anywhere"));
  EXPECT_FALSE(OpenMidiIn("no such port anywhere", nullptr));
}

}  // namespace
}  // namespace hv::pc::test
