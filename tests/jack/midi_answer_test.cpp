// A staff-entry answer played on a real MIDI keyboard: a JACK server with its dummy driver, the
// program's virtual input port on a machine with a real clock, and a JACK client of the test's
// own as the keyboard playing the answer and pressing the pedal that confirms it. The note must
// come through the interface, its interrupt routine and the ring to the answer loop and be
// judged.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "activity_rig.h"
#include "headless_machine.h"
#include "jack_server.h"
#include "midi/mpu_driver.h"
#include "midi_log.h"
#include "notation/score.h"
#include "platform/midi/outputs.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/main_screen.h"
#include "shell/startup.h"
#include "state/activity_table.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {
namespace {

using namespace std::chrono_literals;

using test::MidiLine;
using test::ReadMidiLog;
using test::WaitFor;

bool IsNoteOn(const MidiLine& line, int note) {
  return line.bytes.size() == 3 && (line.bytes[0] & 0xF0) == 0x90 && line.bytes[1] == note &&
         line.bytes[2] > 0;
}
bool IsNoteEnd(const MidiLine& line, int note) {
  return line.bytes.size() == 3 && line.bytes[1] == note &&
         ((line.bytes[0] & 0xF0) == 0x80 || ((line.bytes[0] & 0xF0) == 0x90 && line.bytes[2] == 0));
}
int CountIf(const std::vector<MidiLine>& lines, int note, bool (*is)(const MidiLine&, int)) {
  int n = 0;
  for (const MidiLine& line : lines) n += is(line, note) ? 1 : 0;
  return n;
}

constexpr int kAnswer = 75;  // E flat 5: the upper note of the Melodic Intervals problem
constexpr int kProbe = 29;   // F1: no question or signal here plays it
constexpr const char* kInputPort = "Harmovista MIDI In";

class MidiKeyboardAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::JackdInstalled()) GTEST_SKIP() << "jackd is not installed";
    dir_ = std::filesystem::temp_directory_path() / ("hv_jack_answer_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    std::string server;
    ASSERT_TRUE(test::StartJackd(server, Path("jackd.log"), jackd_));
  }
  void TearDown() override {
    if (machine_) {
      test::EndActivityState();
      pc::BindMachine(nullptr);
      machine_.reset();
    }
    jackd_.reset();
    test::ForgetJackServer();
    if (!dir_.empty() && !HasFailure()) std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A VGA main screen on a machine with a real clock whose MIDI IN is the virtual port, with
  // the student's counts cleared and `activity` about to run.
  void StartMachine(int16_t activity) {
    pc::HostOptions o = test::HeadlessHostOptions(test::HeadlessOptions{});
    o.virtualTime = false;
    o.midiIn = "virtual";
    o.midiLog = Path("midi.log");
    machine_ = std::make_unique<pc::Machine>(o);
    pc::BindMachine(machine_.get());
    test::ResetToStartUpState();
    ASSERT_TRUE(MpuStartUpSequence());
    DrawMainScreen();
    currentActivity = activity;
    // Should the answer never come, aBort after a minute ends the loop or the wait after a
    // wrong judgement, so that the test fails rather than hangs.
    for (const char* line : {"wait 60000", "key ALT-B", "wait 60000", "key ALT-B"}) {
      std::string error;
      ASSERT_TRUE(machine_->FeedScriptLine(line, error)) << error;
    }
  }

  // The full name of the program's input port as JACK lists it.
  std::string InputPortName() {
    if (std::system(("jack_lsp > '" + Path("lsp.txt") + "' 2>/dev/null").c_str()) != 0) return "";
    std::istringstream ports(test::ReadFileText(Path("lsp.txt")));
    for (std::string line; std::getline(ports, line);) {
      if (line.find(kInputPort) != std::string::npos) return line;
    }
    return "";
  }

  // The student at the keyboard, on a thread of its own while the activity runs: a JACK client
  // of its own connected to the program's port. When the question has been played it plays
  // E flat 5 once the answer loop is listening (and once the note has come through, as MIDI thru
  // shows in the log, the same note again, a note off the staff and the note's end), then presses
  // the pedal until the activity has ended.
  void Keyboard(const std::atomic<bool>& ended, std::string& trouble) {
    const std::string log = Path("midi.log");
    std::unique_ptr<pc::MidiSink> keys = pc::OpenMidiOutPort(kInputPort);
    if (!keys) {
      trouble += "no keyboard port; ";
      return;
    }
    if (!WaitFor([&] { return CountIf(ReadMidiLog(log), kAnswer, IsNoteEnd) >= 1; })) {
      trouble += "the question was not played; ";
    }
    // The answer loop is listening once the interface has taken a message from the keyboard
    // after the question: between the question's last note going out and the loop's first look
    // at the ring the program reaches no wait point, so the wait point that passes the probe
    // through is the loop's. The probe, the end of a note nothing here plays, is nothing to the
    // loop; it is sent again until its thru is in the log (the first may go before the port is
    // joined).
    const uint8_t probe[] = {0x8F, kProbe, 0};
    if (!WaitFor([&] {
          keys->Send(0, probe);
          return WaitFor([&] { return CountIf(ReadMidiLog(log), kProbe, IsNoteEnd) >= 1; }, 100ms);
        })) {
      trouble += "the answer loop did not take the probe; ";
    }
    const uint8_t note[] = {0x9F, kAnswer, 90};
    keys->Send(0, note);
    if (!WaitFor([&] { return CountIf(ReadMidiLog(log), kAnswer, IsNoteOn) >= 2; })) {
      trouble += "the keyboard's note did not arrive; ";
    }
    const std::vector<std::vector<uint8_t>> more = {
        {0x9F, kAnswer, 90}, {0x9F, 30, 90}, {0x8F, kAnswer, 64}};
    for (const std::vector<uint8_t>& message : more) {
      std::this_thread::sleep_for(100ms);
      keys->Send(0, message);
    }
    const uint8_t press[] = {0xBF, 0x40, 0x7F};
    while (!ended) {
      std::this_thread::sleep_for(200ms);
      if (!ended) keys->Send(0, press);
    }
  }

  std::filesystem::path dir_;
  std::unique_ptr<test::LoggedChild> jackd_;
  std::unique_ptr<pc::Machine> machine_;
};

TEST_F(MidiKeyboardAnswer, ANotePlayedOnAJackClientIsJudged) {
  StartMachine(MELODIC_INTERVALS);
  ASSERT_FALSE(InputPortName().empty()) << "the program's input port is up";

  std::atomic<bool> ended{false};
  std::string trouble;
  std::thread keyboard([&] { Keyboard(ended, trouble); });
  const auto start = std::chrono::steady_clock::now();
  ActivityRunnerOf(currentActivity)();
  const auto took = std::chrono::steady_clock::now() - start;
  ended = true;
  keyboard.join();

  EXPECT_EQ(trouble, "");
  EXPECT_LT(took, 50s) << "the activity ended by the answer, not by the aBort kept in reserve";
  EXPECT_EQ(student.Tally(MELODIC_INTERVALS).tries, 1);
  EXPECT_EQ(student.Tally(MELODIC_INTERVALS).correct, 1) << test::ReadFileText(Path("midi.log"));
  // The correct signal (C5, E5 and G5 together) follows the keyboard's note.
  const std::vector<MidiLine> log = ReadMidiLog(Path("midi.log"));
  size_t keyboardNote = 0;
  int answerOns = 0;
  for (size_t i = 0; i < log.size() && keyboardNote == 0; ++i) {
    if (IsNoteOn(log[i], kAnswer) && ++answerOns == 2) keyboardNote = i;
  }
  ASSERT_GT(keyboardNote, 0u);
  const std::vector<MidiLine> after(log.begin() + static_cast<long>(keyboardNote), log.end());
  EXPECT_GE(CountIf(after, 72, IsNoteOn), 1);
  EXPECT_GE(CountIf(after, 76, IsNoteOn), 1);
  EXPECT_GE(CountIf(after, 79, IsNoteOn), 1);
  EXPECT_EQ(CountIf(after, 24, IsNoteOn), 0) << "no wrong signal";
}

}  // namespace
}  // namespace hv
