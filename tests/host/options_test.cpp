// Host options: what each option sets, and the one-line errors of wrong ones.
#include "platform/host/options.h"

#include <gtest/gtest.h>

namespace hv::pc {
namespace {

// Checks how a host command line becomes a HostOptions, a ParseOutcome and a message. The tests go
// through Parse, whose by-value vector lets a case write its arguments as a braced list, and which
// hands them to ParseHostOptions. Run means the options can be used, ExitOk that the message holds
// a text that was asked for, and ExitUsage that it holds an error line together with the usage.
// The options object is only changed by a parse that succeeds, so cases that must not influence
// each other start from a fresh one.
ParseOutcome Parse(std::vector<std::string> args, HostOptions& o, std::string& message) {
  return ParseHostOptions(args, o, message);
}

TEST(HostOptions, DefaultsWithoutArguments) {
  HostOptions o;
  std::string message;
  // No arguments at all is a valid run. The assertion stops the test on any other outcome, since
  // the fields below would then say nothing about the defaults.
  ASSERT_EQ(Parse({}, o, message), ParseOutcome::Run);
  EXPECT_EQ(o.display, Adapter::Vga);
  EXPECT_TRUE(o.mouse);
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.virtualTime);
  EXPECT_EQ(o.outDir, ".");
  EXPECT_EQ(o.midiOut, "synth");
  EXPECT_EQ(o.midiIn, "");
  EXPECT_TRUE(o.mpu);
  EXPECT_EQ(o.mpuPort, 0x330);
  EXPECT_EQ(o.mpuIrq, 2);
  EXPECT_EQ(o.freeMemoryKb, 400);
  EXPECT_TRUE(o.programArgs.empty());
}

TEST(HostOptions, EveryOptionSetsItsField) {
  HostOptions o;
  std::string message;
  // All the options go through one call, so the test also shows that none of them undoes another.
  // Where the defaults test pins a field, the value checked here differs from it, so an option
  // that set nothing would be noticed.
  ASSERT_EQ(Parse({"--display=herc", "--no-mouse", "--fullscreen", "--scale=3", "--headless",
                   "--script=s.txt", "--out-dir=shots", "--midi-out=none", "--midi-in=virtual",
                   "--soundfont=a.sf2", "--audio-out=a.wav", "--midi-log=m.log", "--mpu=0x300,5",
                   "--free-memory=120"},
                  o, message),
            ParseOutcome::Run)
      << message;
  EXPECT_EQ(o.display, Adapter::Herc);
  EXPECT_FALSE(o.mouse);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scriptPath, "s.txt");
  EXPECT_TRUE(o.virtualTime);  // a script always runs on virtual time
  EXPECT_EQ(o.outDir, "shots");
  EXPECT_EQ(o.midiOut, "none");
  EXPECT_EQ(o.midiIn, "virtual");
  EXPECT_EQ(o.soundFont, "a.sf2");
  EXPECT_EQ(o.audioOut, "a.wav");
  EXPECT_EQ(o.midiLog, "m.log");
  EXPECT_EQ(o.mpuPort, 0x300);
  EXPECT_EQ(o.mpuIrq, 5);
  EXPECT_EQ(o.freeMemoryKb, 120);
}

TEST(HostOptions, ProgramArgumentsKeepTheirOrderAroundHostOptions) {
  HostOptions o;
  std::string message;
  // Host options may stand between program arguments and are taken out of the list. A single dash
  // or a slash marks no host option: "-x" passes through, while an unknown word with two dashes is
  // an error.
  ASSERT_EQ(Parse({"/norand", "--headless", "Anna.Dat", "-x"}, o, message), ParseOutcome::Run);
  EXPECT_EQ(o.programArgs, (std::vector<std::string>{"/norand", "Anna.Dat", "-x"}));
  EXPECT_TRUE(o.headless);
}

// The program's command line is in the DOS character set: a UTF-8 argument comes to it in code
// page 437, one that has no such form (or is no UTF-8) as it is.
TEST(HostOptions, ProgramArgumentsComeInTheDosCharacterSet) {
  HostOptions o;
  std::string message;
  // The bytes C3 AB are e with diaeresis, which is 0x89 in code page 437. E2 82 AC is the euro
  // sign, which has no place there, so that argument keeps its three UTF-8 bytes.
  ASSERT_EQ(Parse({"Zo\xC3\xAB.dat", "\xE2\x82\xAC.dat"}, o, message), ParseOutcome::Run);
  EXPECT_EQ(o.programArgs, (std::vector<std::string>{"Zo\x89.dat", "\xE2\x82\xAC.dat"}));
}

TEST(HostOptions, EveryAdapterName) {
  // The last row shows that capitals are accepted too. A new adapter needs its own row, as nothing
  // here walks the enum.
  const std::pair<const char*, Adapter> cases[] = {
      {"vga", Adapter::Vga},         {"ega", Adapter::Ega},       {"ega64", Adapter::Ega64},
      {"egamono", Adapter::EgaMono}, {"cga", Adapter::Cga},       {"mcga", Adapter::Mcga},
      {"herc", Adapter::Herc},       {"att400", Adapter::Att400}, {"ibm8514", Adapter::Ibm8514},
      {"pc3270", Adapter::Pc3270},   {"VGA", Adapter::Vga},
  };
  for (const auto& [name, adapter] : cases) {
    HostOptions o;
    std::string message;
    ASSERT_EQ(Parse({std::string("--display=") + name}, o, message), ParseOutcome::Run) << name;
    EXPECT_EQ(o.display, adapter) << name;
  }
}

TEST(HostOptions, MpuJumpersInHexOrDecimal) {
  // 816 is 0x330 in decimal (3 * 256 + 3 * 16), so the first two rows name the same port in both
  // notations. The rows also cover a capital 0X and the two ends of the IRQ range, 0 and 7.
  const struct {
    const char* arg;
    int port, irq;
  } cases[] = {
      {"--mpu=0x330,2", 0x330, 2}, {"--mpu=816,7", 816, 7},     {"--mpu=0X320,0", 0x320, 0},
      {"--mpu=0x300,3", 0x300, 3}, {"--mpu=0x3E0,5", 0x3E0, 5},
  };
  for (const auto& c : cases) {
    HostOptions o;
    std::string message;
    ASSERT_EQ(Parse({c.arg}, o, message), ParseOutcome::Run) << c.arg << ": " << message;
    EXPECT_EQ(o.mpuPort, c.port) << c.arg;
    EXPECT_EQ(o.mpuIrq, c.irq) << c.arg;
  }
}

TEST(HostOptions, WrongOptionsGiveOneLineAndTheUsage) {
  // Each text is a part of the expected first line, not the whole of it. An IRQ of 8 is read and
  // then refused by range, whereas -1 and 2x do not count as numbers and get the format message.
  // An option with an empty value fails just as one with no value does, as the two --script rows
  // show.
  const struct {
    const char* arg;
    const char* says;
  } cases[] = {
      {"--bogus", "unknown option --bogus"},
      {"--", "unknown option --"},
      {"--display=tandy", "unknown display adapter 'tandy'"},
      {"--display", "--display needs"},
      {"--scale=0", "--scale"},
      {"--scale=abc", "--scale"},
      {"--scale=17", "--scale"},
      {"--mpu=0x330", "--mpu needs PORT,IRQ"},
      {"--mpu=0x330,8", "IRQ must be 0 to 7"},
      {"--mpu=0x330,-1", "--mpu needs PORT,IRQ"},
      {"--mpu=zz,2", "--mpu needs PORT,IRQ"},
      {"--mpu=0x20,2", "overlaps the interrupt controller"},
      {"--mpu=0xFFFF,2", "port out of range"},
      {"--mpu=0x330,2x", "--mpu needs PORT,IRQ"},
      {"--free-memory=lots", "--free-memory"},
      {"--free-memory=-5", "--free-memory"},
      {"--script=", "--script needs a file"},
      {"--script", "--script needs a file"},
      {"--headless=yes", "takes no value"},
      {"--no-mpu=1", "takes no value"},
      {"--midi-out=", "--midi-out needs"},
  };
  for (const auto& c : cases) {
    HostOptions o;
    std::string message;
    EXPECT_EQ(Parse({c.arg}, o, message), ParseOutcome::ExitUsage) << c.arg;
    // With no newline in the message, find gives npos and substr takes the whole text.
    const std::string firstLine = message.substr(0, message.find('\n'));
    EXPECT_NE(firstLine.find(c.says), std::string::npos) << c.arg << " -> " << firstLine;
    // A reverse search from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(firstLine.rfind("harmovista: ", 0), 0u) << firstLine;
    EXPECT_NE(message.find("usage: harmovista"), std::string::npos) << c.arg;
  }
}

TEST(HostOptions, HelpAndVersionEndTheRunWithTheirText) {
  HostOptions o;
  std::string message;
  EXPECT_EQ(Parse({"--help"}, o, message), ParseOutcome::ExitOk);
  EXPECT_NE(message.find("--midi-log=FILE"), std::string::npos);
  // The request for the version need not come first; a valid option before it does not turn the
  // outcome into a run.
  EXPECT_EQ(Parse({"--headless", "--version"}, o, message), ParseOutcome::ExitOk);
  EXPECT_EQ(message.rfind("Harmovista ", 0), 0u);
  // A wrong option still wins over --help.
  EXPECT_EQ(Parse({"--help", "--nope"}, o, message), ParseOutcome::ExitUsage);
}

TEST(HostOptions, AFailedParseLeavesTheOptionsAsTheyWere) {
  HostOptions o;
  // The preset 5 differs from the 2 of the valid first option, so options stored one by one before
  // the error was met would show up here.
  o.scale = 5;
  std::string message;
  EXPECT_EQ(Parse({"--scale=2", "--nope"}, o, message), ParseOutcome::ExitUsage);
  EXPECT_EQ(o.scale, 5);
}

}  // namespace
}  // namespace hv::pc
