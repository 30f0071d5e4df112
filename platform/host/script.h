// Scripts: one command a line, driving the machine as a person would. The parser turns the
// whole text into lines up front (a line that does not parse names itself); the runner hands
// the lines to the machine at its wait points.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv::pc {

enum class ScriptOp { Wait, Key, Type, Click, RClick, Move, Midi, Screenshot, Text, Close };

struct ScriptLine {
  ScriptOp op = ScriptOp::Wait;
  int lineNumber = 0;          // 1-based line of the script text
  std::string source;          // the line as written (without its end of line)
  int64_t waitMs = 0;          // Wait
  std::vector<uint8_t> bytes;  // Key, Type: key-buffer bytes; Midi: the bytes at MIDI IN
  int x = 0, y = 0;            // Click, RClick, Move: driver coordinates
  std::string name;            // Screenshot, Text: file name without its extension
};

// Parses one line of script text. Blank and comment lines give `isCommand` false. Returns
// false with `error` (naming what is wrong, without the line number) when it does not parse.
bool ParseScriptLine(std::string_view text, ScriptLine& out, bool& isCommand, std::string& error);

// Parses a whole script. On failure `error` reads "line N: <what is wrong>: <the line>".
bool ParseScript(std::string_view text, std::vector<ScriptLine>& out, std::string& error);

// The lines still to come and the time the pending wait ends.
class ScriptQueue {
 public:
  void Append(const ScriptLine& line) { lines_.push_back(line); }
  void Append(const std::vector<ScriptLine>& lines);
  // The next command line due at `nowUs`, if any: waits whose time has come are passed over
  // (a wait starts when it is reached). Returns null when the queue is empty or a wait is still
  // running.
  const ScriptLine* NextDue(int64_t nowUs);
  void Pop();  // removes the line NextDue returned
  bool Empty() const { return next_ >= lines_.size(); }
  // When the running wait ends (INT64_MAX when no wait is running).
  int64_t WaitEndsUs() const;

 private:
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  bool waitRunning_ = false;
  int64_t waitEndsUs_ = 0;
};

}  // namespace hv::pc
