// The platform log: one-line user messages, developer channels off unless HV_LOG names them.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_machine.h"

namespace hv::test {
namespace {

using pc::log::Channel;

// Gives the mask bit for one channel, so a channel whose value is 2 gives 4. Expected masks are
// built by OR-ing these, and the shift needs every channel value to stay below the width of
// unsigned.
unsigned Bit(Channel c) {
  return 1u << static_cast<int>(c);
}

TEST(PlatformLog, ChannelListsAreRead) {
  const unsigned all =
      Bit(Channel::kAudio) | Bit(Channel::kMidi) | Bit(Channel::kScript) | Bit(Channel::kWindow);
  // Spaces around a name are dropped, and empty or repeated entries change nothing. Matching is
  // case sensitive: "sound,midi,Script" sets the midi bit alone and hands back "sound,Script", the
  // rejected names in their given order.
  const struct {
    const char* names;
    unsigned bits;
    const char* unknown;
  } cases[] = {
      {"", 0, ""},
      {"script", Bit(Channel::kScript), ""},
      {"audio,midi", Bit(Channel::kAudio) | Bit(Channel::kMidi), ""},
      {" window , script ", Bit(Channel::kWindow) | Bit(Channel::kScript), ""},
      {"all", all, ""},
      {"midi,,midi", Bit(Channel::kMidi), ""},
      {"sound,midi,Script", Bit(Channel::kMidi), "sound,Script"},
  };
  for (const auto& c : cases) {
    // Starts non-empty so that a ParseChannels that leaves the string untouched when every name is
    // known fails the comparison with "".
    std::string unknown = "left over";
    EXPECT_EQ(pc::log::ParseChannels(c.names, unknown), c.bits) << c.names;
    EXPECT_EQ(unknown, c.unknown) << c.names;
  }
}

TEST(PlatformLog, UserLinesAlwaysDeveloperLinesOnlyOnTheirChannel) {
  std::vector<std::string> lines;
  // The sink keeps a reference to the vector and copies each view into a string of its own.
  pc::log::SetSinkForTest([&lines](std::string_view line) { lines.emplace_back(line); });
  pc::log::SetChannelsForTest("midi");
  pc::log::Say("cannot write the MIDI log m.log");
  pc::log::Sayf("script line %d: %s", 3, "unknown command");
  pc::log::Dev(Channel::kMidi, "opened the port \"%s\"", "Keys");
  pc::log::Dev(Channel::kAudio, "audio stream started");
  EXPECT_TRUE(pc::log::On(Channel::kMidi));
  EXPECT_FALSE(pc::log::On(Channel::kAudio));
  // An empty list switches midi off again, so the same channel that wrote a line above must now
  // stay silent.
  pc::log::SetChannelsForTest("");
  pc::log::Dev(Channel::kMidi, "not written");
  // Must come before the vector goes out of scope, since the sink still refers to it.
  pc::log::SetSinkForTest(nullptr);
  // Comparing the whole vector checks order and absence too: five calls leave three lines.
  const std::vector<std::string> expected = {
      "harmovista: cannot write the MIDI log m.log",
      "harmovista: script line 3: unknown command",
      "harmovista [midi] opened the port \"Keys\"",
  };
  EXPECT_EQ(lines, expected);
}

// The real binary: silent on standard error by default; HV_LOG=script shows each line carried
// out with its program time (a wait is not carried out: it only holds the next line back); a
// name that is no channel is told once.
TEST(PlatformLog, TheBinaryLogsWhatHvLogAsksFor) {
  const std::string dir = MakeTempDir("log-channels");
  WriteFileText(dir + "/script.txt",
                "wait 1200\nmove 10 10\nwait 300\nclose\nwait 500\nwait 500\n");
  const std::vector<std::string> args = {"--headless", "--script=" + dir + "/script.txt",
                                         "--out-dir=" + dir, "--history=none"};
  const struct {
    const char* env;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  } cases[] = {
      {"HV_LOG", {}, {"harmovista [", "harmovista:"}},
      {"HV_LOG=script",
       {"harmovista [script] line 2 at 1200 ms: move 10 10\n",
        "harmovista [script] line 4 at 1500 ms: close\n"},
       {"[audio]", "[window]", "harmovista:"}},
      {"HV_LOG=script,loud",
       {"harmovista: HV_LOG names no such channel: loud", "[script] line 4"},
       {}},
  };
  for (const auto& c : cases) {
    ChildProcess run(HV_BINARY, args, dir, {c.env});
    ASSERT_TRUE(run.Started());
    const RunResult r = run.Wait(60000);
    // Holds for the unknown channel name too: it is reported, but the run still succeeds.
    EXPECT_EQ(r.exitCode, 0) << c.env << "\n" << r.err;
    for (const std::string& s : c.shown)
      EXPECT_NE(r.err.find(s), std::string::npos) << c.env << ": " << s << "\n" << r.err;
    for (const std::string& s : c.absent)
      EXPECT_EQ(r.err.find(s), std::string::npos) << c.env << ": " << s << "\n" << r.err;
  }
}

}  // namespace
}  // namespace hv::test
