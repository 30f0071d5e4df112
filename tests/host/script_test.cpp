// The script format: each command's parse, the errors that name their line, and when lines
// come due.
#include "platform/host/script.h"

#include <gtest/gtest.h>

namespace hv::pc {
namespace {

// Checks the script language from single lines up to their timing. ParseScriptLine turns one line
// into a ScriptLine with an operation and its operands, ParseScript does so for a whole text and
// adds line numbers, and ScriptQueue hands the lines out as the clock passes their waits. ParseOk
// is the shortcut for lines that must be commands. It uses EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value, so after a failure the caller still goes on
// with whatever the line holds.
ScriptLine ParseOk(const std::string& text) {
  ScriptLine line;
  // Starts as false so that the parser has to set it.
  bool isCommand = false;
  std::string error;
  EXPECT_TRUE(ParseScriptLine(text, line, isCommand, error)) << text << ": " << error;
  EXPECT_TRUE(isCommand) << text;
  return line;
}

TEST(Script, KeyAndTypeLinesGiveKeyBufferBytes) {
  // A plain key is one byte; an extended key is a 0 followed by its scan code, so F1 is 0, 0x3B
  // and F10, nine further on, is 0, 0x44. A "#" opens a comment after a complete key line, but is
  // itself the key in "key #" and plain text after "type". One space ends the word "type" and any
  // further space belongs to the text. In these literals a hex escape runs on over every hex digit
  // that follows, so a letter from a to f right after one would be swallowed.
  const struct {
    const char* text;
    ScriptOp op;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"key a", ScriptOp::Key, {'a'}},
      {"key +", ScriptOp::Key, {'+'}},
      {"key #", ScriptOp::Key, {'#'}},
      {"key ENTER", ScriptOp::Key, {13}},
      {"key ESC", ScriptOp::Key, {27}},
      {"key SPACE", ScriptOp::Key, {' '}},
      {"key F1", ScriptOp::Key, {0, 0x3B}},
      {"key F10", ScriptOp::Key, {0, 0x44}},
      {"key UP", ScriptOp::Key, {0, 0x48}},
      {"key ALT-A", ScriptOp::Key, {0, 0x1E}},
      {"key CTRL-C", ScriptOp::Key, {3}},
      {"  key DEL   # a comment", ScriptOp::Key, {0, 0x53}},
      {"type Hi there", ScriptOp::Type, {'H', 'i', ' ', 't', 'h', 'e', 'r', 'e'}},
      {"type C# minor", ScriptOp::Type, {'C', '#', ' ', 'm', 'i', 'n', 'o', 'r'}},
      {"type  two", ScriptOp::Type, {' ', 't', 'w', 'o'}},
      {"type \xC3\xA9t\xC3\xA9", ScriptOp::Type, {0x82, 't', 0x82}},  // CP437 e-acute
  };
  for (const auto& c : cases) {
    const ScriptLine line = ParseOk(c.text);
    EXPECT_EQ(line.op, c.op) << c.text;
    EXPECT_EQ(line.bytes, c.bytes) << c.text;
  }
}

TEST(Script, PointerMidiAndOutputLines) {
  ScriptLine l = ParseOk("click 320 175");
  EXPECT_EQ(l.op, ScriptOp::Click);
  EXPECT_EQ(l.x, 320);
  EXPECT_EQ(l.y, 175);
  l = ParseOk("rclick 0 479");
  EXPECT_EQ(l.op, ScriptOp::RClick);
  EXPECT_EQ(l.y, 479);
  l = ParseOk("move 10 20");
  EXPECT_EQ(l.op, ScriptOp::Move);
  EXPECT_EQ(l.x, 10);
  // MIDI bytes are hexadecimal without a prefix, in capitals or small letters.
  l = ParseOk("midi 90 3C 7f");
  EXPECT_EQ(l.op, ScriptOp::Midi);
  EXPECT_EQ(l.bytes, (std::vector<uint8_t>{0x90, 0x3C, 0x7F}));
  l = ParseOk("wait 1500");
  EXPECT_EQ(l.op, ScriptOp::Wait);
  EXPECT_EQ(l.waitMs, 1500);
  l = ParseOk("screenshot main-screen");
  EXPECT_EQ(l.op, ScriptOp::Screenshot);
  EXPECT_EQ(l.name, "main-screen");
  l = ParseOk("text help/page1");
  EXPECT_EQ(l.op, ScriptOp::Text);
  EXPECT_EQ(l.name, "help/page1");
  l = ParseOk("close  # as the window's close button");
  EXPECT_EQ(l.op, ScriptOp::Close);
}

TEST(Script, BlankAndCommentLinesAreNoCommands) {
  for (const char* text : {"", "   ", "# a comment", "   # indented", "\r"}) {
    ScriptLine line;
    // Starts as true so that the parser has to clear it: such a line parses well, yet gives no
    // command.
    bool isCommand = true;
    std::string error;
    EXPECT_TRUE(ParseScriptLine(text, line, isCommand, error)) << text;
    EXPECT_FALSE(isCommand) << text;
  }
}

TEST(Script, LinesThatDoNotParse) {
  // A wrong number of words gets the usage of the command, while the right number with a bad value
  // gets a message about that value: "wait 10 20" against "wait -5". File names must stay below
  // the output directory, so an absolute path is refused, and so is one that climbs out midway, as
  // a/../../b does.
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"wait", "usage: wait MS"},
      {"wait -5", "whole number"},
      {"wait 1.5", "whole number"},
      {"wait 10 20", "usage: wait MS"},
      {"key", "usage: key NAME"},
      {"key NOSUCHKEY", "unknown key name 'NOSUCHKEY'"},
      {"key F11", "unknown key name"},
      {"key a b", "usage: key NAME"},
      {"type", "type needs the text"},
      {"type \xFF", "not valid UTF-8"},
      {"type \xE2\x82\xAC", "cannot give"},  // the euro sign has no CP437 form
      {"click 10", "usage: click X Y"},
      {"click -1 5", "whole numbers"},
      {"rclick a b", "whole numbers"},
      {"move 1 2 3", "usage: move X Y"},
      {"midi", "usage: midi"},
      {"midi 9G", "two hexadecimal digits"},
      {"midi 100", "two hexadecimal digits"},
      {"screenshot", "usage: screenshot NAME"},
      {"screenshot /etc/x", "relative file name"},
      {"text ../up", "relative file name"},
      {"text a/../../b", "relative file name"},
      {"close now", "usage: close"},
  };
  for (const auto& c : cases) {
    ScriptLine line;
    bool isCommand = false;
    std::string error;
    EXPECT_FALSE(ParseScriptLine(c.text, line, isCommand, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(Script, AWholeScriptNamesItsBadLine) {
  std::vector<ScriptLine> lines;
  std::string error;
  EXPECT_FALSE(ParseScript("# start\nwait 100\nkey ENTER\n\nclick 5\nkey ESC\n", lines, error));
  EXPECT_EQ(error, "line 5: usage: click X Y: click 5");
  // The same layout with CR LF line ends and no line end after the last command.
  ASSERT_TRUE(ParseScript("# start\r\nwait 100\r\nkey ENTER\r\n\r\nkey ESC", lines, error));
  // The same vector served the failed parse, so a count of three also shows that none of its
  // commands stayed behind.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].lineNumber, 2);
  EXPECT_EQ(lines[2].lineNumber, 5);
  EXPECT_EQ(lines[2].source, "key ESC");
}

TEST(Script, WaitsStartWhenReachedAndHoldBackTheLinesAfterThem) {
  std::vector<ScriptLine> lines;
  std::string error;
  // The cases in one script: a wait between two keys, a wait of 0, and a wait with nothing after
  // it.
  ASSERT_TRUE(ParseScript("key a\nwait 100\nkey b\nwait 0\nkey c\nwait 50\n", lines, error));
  ScriptQueue q;
  q.Append(lines);
  std::vector<uint8_t> taken;
  // Takes everything due at one moment, as a host loop would, until NextDue gives null. Only key
  // lines come out, since the queue deals with the waits itself; that is why the first byte can be
  // read without a look at the operation. It is read before Pop drops the line.
  auto takeAt = [&](int64_t us) {
    while (const ScriptLine* l = q.NextDue(us)) {
      taken.push_back(l->bytes[0]);
      q.Pop();
    }
  };
  takeAt(5000);  // "key a", then the wait of 100 ms starts at 5 ms
  EXPECT_EQ(taken, (std::vector<uint8_t>{'a'}));
  // Waits are written in milliseconds and the queue counts in microseconds: 5000 + 100 * 1000 =
  // 105000.
  EXPECT_EQ(q.WaitEndsUs(), 105000);
  // One microsecond early, the wait still holds back b.
  takeAt(104999);
  EXPECT_EQ(taken.size(), 1u);
  takeAt(105000);  // b, a wait of 0 passes at once, c; then the last wait starts
  EXPECT_EQ(taken, (std::vector<uint8_t>{'a', 'b', 'c'}));
  // The last wait counts from the moment it was reached: 105000 + 50 * 1000.
  EXPECT_EQ(q.WaitEndsUs(), 155000);
  // No key is left, but a wait that is still running keeps the queue from being empty, so a wait
  // at the end of a script really takes its time.
  EXPECT_FALSE(q.Empty());
  takeAt(155000);
  EXPECT_TRUE(q.Empty());
  // With no wait running the end is the largest possible time, so a caller that takes the minimum
  // of several deadlines needs no special case.
  EXPECT_EQ(q.WaitEndsUs(), INT64_MAX);
}

}  // namespace
}  // namespace hv::pc
