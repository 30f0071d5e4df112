// The program's command-line forms, the main screen's key table and the fatal-stop lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devices/keyboard.h"
#include "screen/main_screen.h"
#include "shell/startup.h"

namespace hv {
namespace {

// One row pairs an argument list with the parse expected from it. The fields after valid count
// only when valid is true, because the loop skips them for a refused line.
struct LineCase {
  std::vector<std::string> args;
  bool valid;
  bool seed;
  bool load;
  std::string file;
  std::string first;
};

TEST(CommandLine, Forms) {
  const LineCase cases[] = {
      {{}, true, true, false, "", ""},
      {{"Anna.Dat"}, true, true, true, "Anna.Dat", "ANNA.DAT"},  // name kept as typed
      {{"/NORAND"}, true, false, false, "", "/NORAND"},
      {{"/norand"}, true, false, false, "", "/NORAND"},  // any case
      {{"/NoRaNd"}, true, false, false, "", "/NORAND"},
      {{"/NORAND", "class/Bert.Dat"}, true, false, true, "class/Bert.Dat", "/NORAND"},
      {{"/noRand", "b.dat"}, true, false, true, "b.dat", "/NORAND"},
      {{"Bert.Dat", "/NORAND"}, false, true, false, "", "BERT.DAT"},  // switch second: fatal 4
      {{"a", "b"}, false, true, false, "", "A"},
      {{"/NORAND", "a", "b"}, false, true, false, "", "/NORAND"},
      {{"/NORAND", "/NORAND"}, true, false, true, "/NORAND", "/NORAND"},
      {{"/NORANDX"}, true, true, true, "/NORANDX", "/NORANDX"},  // not the switch: a file name
  };
  for (const LineCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    std::string shown;
    // Brackets mark where each argument ends, so a failure tells {"a", "b"}, shown as [a][b], from
    // a single argument "ab".
    for (const auto& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(line.valid, c.valid) << shown;
    if (!c.valid) continue;
    EXPECT_EQ(line.seedRandom, c.seed) << shown;
    EXPECT_EQ(line.loadStudentFile, c.load) << shown;
    // The file name must keep its typed case while firstArgument is upper-cased: Anna.Dat gives
    // "Anna.Dat" here and "ANNA.DAT" there.
    EXPECT_EQ(line.studentFile, c.file) << shown;
    EXPECT_EQ(line.firstArgument, c.first) << shown;
  }
}

// A name of 100 characters comes back as its first 64, with no check here on whether the line
// counts as valid.
TEST(CommandLine, LongNamesAreCutToTheStringCapacity) {
  const std::string longName(100, 'n');
  const CommandLine line = ParseCommandLine({longName});
  EXPECT_EQ(line.studentFile, std::string(64, 'n'));
}

// A key arrives either as a character with scan code 0, or as character 0 with the scan code
// telling which key it is. An expected code of -1 means the key has no command.
struct KeyCase {
  uint8_t ch;
  uint8_t scanCode;
  int16_t code;
};

TEST(MainKeys, Table) {
  const KeyCase cases[] = {
      {'+', 0, 44},
      {'-', 0, 45},
      {'A', 0, 43},
      {'K', 0, 41},
      {'O', 0, 40},
      {'R', 0, 42},
      {'S', 0, 8},
      {'B', 0, -1},
      {'1', 0, -1},
      {' ', 0, -1},
      {13, 0, -1},
      {27, 0, -1},
      {0, 0x16, 7},
      {0, 0x19, 3},
      {0, 0x1E, 2},
      {0, 0x1F, 4},
      {0, 0x21, 1},
      {0, 0x23, 5},
      {0, 0x30, 6},
      {0, 0x3B, 35},
      {0, 0x3C, 36},
      {0, 0x3F, 39},
      {0, 0x40, 46},
      {0, 0x44, 50},
      {0, 0x12, -1},
      {0, 0x45, -1},
      {0, pc::scan::kUp, -1},
      {0, pc::scan::kDel, -1},
  };
  for (const KeyCase& c : cases) {
    // The int casts in the message print numbers; a uint8_t would be streamed as a raw character,
    // unreadable for 0 or 27.
    EXPECT_EQ(MainKeyCommand(c.ch, c.scanCode), c.code)
        << "char " << int(c.ch) << " scan " << int(c.scanCode);
  }
  // The Alt letters of the table are the keyboard's own.
  EXPECT_EQ(MainKeyCommand(0, pc::scan::AltLetter('F')), 1);
  // The table expects 2 for scan code 0x1E and 7 for 0x16, so AltLetter has to agree with those
  // literals for A and U.
  EXPECT_EQ(MainKeyCommand(0, pc::scan::AltLetter('A')), 2);
  EXPECT_EQ(MainKeyCommand(0, pc::scan::AltLetter('U')), 7);
}

// Whole strings are compared, punctuation included: message 2 has no full stop, the other three
// do.
TEST(FatalStop, MessageLines) {
  EXPECT_EQ(FatalStopMessage(1), "MIDI Interface not Responding.");
  EXPECT_EQ(FatalStopMessage(2), "Graphics error");
  EXPECT_EQ(FatalStopMessage(3), "Not enough free memory to run Harmovista.");
  EXPECT_EQ(FatalStopMessage(4), "Incompatible graphics driver - must be Herc/CGA/EGA/VGA.");
}

}  // namespace
}  // namespace hv
