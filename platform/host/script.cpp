// The script format: one command a line, "#" starts a comment.
#include "platform/host/script.h"

#include <charconv>
#include <climits>
#include <optional>

#include "platform/devices/keyboard.h"
#include "platform/devices/text_screen.h"
#include "platform/devices/utf8.h"

namespace hv::pc {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Splits `text` into blank-separated words, stopping at a word that begins with "#".
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size() || text[i] == '#') break;
    size_t j = i;
    while (j < text.size() && !IsBlank(text[j])) ++j;
    words.push_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// Takes the whole of `s` or nothing: "12x", "+5", an empty word and a number too big for the type
// all fail. from_chars accepts a minus sign, hence the check below zero. `value` is changed only
// on success.
bool ParseDecimal(std::string_view s, long long max, long long& value) {
  if (s.empty()) return false;
  long long v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (ec != std::errc() || ptr != s.data() + s.size() || v < 0 || v > max) return false;
  value = v;
  return true;
}

bool ParseHexByte(std::string_view s, uint8_t& value) {
  // Two digits at most keep the number within 255, so the cast below loses nothing. One digit will
  // do ("7" is 7); "0x" fails because the reading stops at the x.
  if (s.empty() || s.size() > 2) return false;
  unsigned v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  value = static_cast<uint8_t>(v);
  return true;
}

// A file name relative to the out dir that stays inside it.
bool ValidName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  size_t start = 0;
  // Checks each piece between slashes, so "a/../b" is refused while "a..b" is accepted. The last
  // piece sets `start` to one past the size, which ends the loop, also after a trailing slash.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    if (name.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

// What a command takes after its name.
enum class ArgShape {
  Text,       // the rest of the line after one separating blank, "#" and all
  KeyName,    // one word, taken even when it is "#"; nothing but a comment after it
  Words,      // exactly `words` blank-separated words before any comment
  SomeWords,  // one or more words before any comment
};

struct Command;
// Fills `out` from the command's arguments (as its shape gives them); false with `error`.
using MakeLine = bool (*)(const Command& command, const std::vector<std::string_view>& args,
                          ScriptLine& out, std::string& error);

// One row of the command table. ShapeArgs checks the arguments against `shape` before `make` runs,
// so the Make functions index `args` without checking its size; a row whose shape gives fewer
// arguments than its function reads would run past the end.
struct Command {
  std::string_view name;
  ScriptOp op;
  ArgShape shape;
  size_t words;            // ArgShape::Words only
  std::string_view usage;  // the error "usage: <this>" when the arguments miss the shape
  std::string_view empty;  // ArgShape::Text: the error when there is no text (not usage)
  MakeLine make;
};

bool MakeWait(const Command&, const std::vector<std::string_view>& args, ScriptLine& out,
              std::string& error) {
  long long ms = 0;
  // The limit of 1,000,000,000 ms keeps the later conversion to microseconds (10^12) well inside
  // 64 bits.
  if (!ParseDecimal(args[0], 1000LL * 1000 * 1000, ms)) {
    error = "wait needs a whole number of milliseconds";
    return false;
  }
  out.waitMs = ms;
  return true;
}

// Every character of the text a key, in the keyboard's code page.
bool MakeTyped(const Command&, const std::vector<std::string_view>& args, ScriptLine& out,
               std::string& error) {
  const std::string_view typed = args[0];
  // The loop has no step of its own: NextCodePoint moves `i` past each character it decodes.
  for (size_t i = 0; i < typed.size();) {
    auto cp = NextCodePoint(typed, i);
    if (!cp) {
      error = "type: the text is not valid UTF-8";
      return false;
    }
    uint8_t ch = 0;
    if (*cp >= 0x20 && *cp < 0x7F) {
      ch = static_cast<uint8_t>(*cp);
    } else {
      ch = UnicodeToCp437(*cp);
      // Control characters are refused here even if the code page has a sign for them, so a tab
      // inside the text is an error. A 0 from the conversion counts as no such character.
      if (ch == 0 || *cp < 0x20 || *cp == 0x7F) {
        error = "type: a character the keyboard cannot give";
        return false;
      }
    }
    out.bytes.push_back(ch);
  }
  return true;
}

bool MakeKey(const Command&, const std::vector<std::string_view>& args, ScriptLine& out,
             std::string& error) {
  auto bytes = KeyBytesFromName(args[0]);
  if (!bytes) {
    error = "unknown key name '" + std::string(args[0]) + "'";
    return false;
  }
  out.bytes = *bytes;
  return true;
}

bool MakePoint(const Command& command, const std::vector<std::string_view>& args, ScriptLine& out,
               std::string& error) {
  long long x = 0, y = 0;
  // A number above 65535 fails with the same message as a word that is no number.
  if (!ParseDecimal(args[0], 65535, x) || !ParseDecimal(args[1], 65535, y)) {
    error = "coordinates must be whole numbers from 0: " + std::string(command.usage);
    return false;
  }
  out.x = static_cast<int>(x);
  out.y = static_cast<int>(y);
  return true;
}

bool MakeMidi(const Command&, const std::vector<std::string_view>& args, ScriptLine& out,
              std::string& error) {
  // Bytes are kept in the order written: "midi 90 3C 40" gives 0x90, 0x3C, 0x40.
  for (std::string_view a : args) {
    uint8_t b = 0;
    if (!ParseHexByte(a, b)) {
      error = "midi bytes are two hexadecimal digits each: '" + std::string(a) + "'";
      return false;
    }
    out.bytes.push_back(b);
  }
  return true;
}

bool MakeName(const Command&, const std::vector<std::string_view>& args, ScriptLine& out,
              std::string& error) {
  if (!ValidName(args[0])) {
    error = "the name must be a relative file name: '" + std::string(args[0]) + "'";
    return false;
  }
  out.name = std::string(args[0]);
  return true;
}

// The window's close button: the program is asked to quit. Nothing more to fill.
bool MakeNothing(const Command&, const std::vector<std::string_view>&, ScriptLine&, std::string&) {
  return true;
}

// Names are matched whole, so the order of the rows does not matter. A Text row needs its own
// `empty` message, since that shape never reports the usage.
constexpr Command kCommands[] = {
    {"type", ScriptOp::Type, ArgShape::Text, 0, "type TEXT", "type needs the text to type",
     MakeTyped},
    {"wait", ScriptOp::Wait, ArgShape::Words, 1, "wait MS", {}, MakeWait},
    {"key", ScriptOp::Key, ArgShape::KeyName, 1, "key NAME", {}, MakeKey},
    {"click", ScriptOp::Click, ArgShape::Words, 2, "click X Y", {}, MakePoint},
    {"rclick", ScriptOp::RClick, ArgShape::Words, 2, "rclick X Y", {}, MakePoint},
    {"move", ScriptOp::Move, ArgShape::Words, 2, "move X Y", {}, MakePoint},
    {"midi", ScriptOp::Midi, ArgShape::SomeWords, 0, "midi HH HH ...", {}, MakeMidi},
    // differs: script-close-and-steps
    {"close", ScriptOp::Close, ArgShape::Words, 0, "close", {}, MakeNothing},
    {"screenshot", ScriptOp::Screenshot, ArgShape::Words, 1, "screenshot NAME", {}, MakeName},
    {"text", ScriptOp::Text, ArgShape::Words, 1, "text NAME", {}, MakeName},
};

// Cuts `rest` (the line after the command's name) into the arguments of `command`'s shape.
bool ShapeArgs(const Command& command, std::string_view rest, std::vector<std::string_view>& args,
               std::string& error) {
  switch (command.shape) {
    case ArgShape::Text: {
      std::string_view typed = rest;
      // Only the blank that ended the command's name is dropped: "type", two blanks and "hi" types
      // a blank and then "hi". Trailing blanks are typed too.
      if (!typed.empty()) typed.remove_prefix(1);
      if (typed.empty()) {
        error = std::string(command.empty);
        return false;
      }
      args.assign(1, typed);
      return true;
    }
    case ArgShape::KeyName: {
      size_t i = 0;
      while (i < rest.size() && IsBlank(rest[i])) ++i;
      size_t j = i;
      while (j < rest.size() && !IsBlank(rest[j])) ++j;
      const std::string_view name = rest.substr(i, j - i);
      // The name is cut by hand because Words would take "#" for a comment. Words then checks the
      // remainder: "key # # note" gives the key "#", while "key A B" is a usage error.
      if (!name.empty() && Words(rest.substr(j)).empty()) {
        args.assign(1, name);
        return true;
      }
      break;
    }
    case ArgShape::Words:
      args = Words(rest);
      // Comments are already gone, so "click 10 20 # menu" counts as two words.
      if (args.size() == command.words) return true;
      break;
    case ArgShape::SomeWords:
      args = Words(rest);
      if (!args.empty()) return true;
      break;
  }
  // Reached by the shapes that break out of the switch; Text returns its own error above.
  error = "usage: " + std::string(command.usage);
  return false;
}

}  // namespace

bool ParseScriptLine(std::string_view text, ScriptLine& out, bool& isCommand, std::string& error) {
  isCommand = false;
  // Lets scripts with CR LF line ends parse like those with LF alone; otherwise the CR would stick
  // to the last word.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // Clears what an earlier line left, so a caller can reuse `out`. The source is set before any
  // check, because ParseScript quotes it in its errors.
  out = ScriptLine{};
  out.source = std::string(text);

  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  if (start >= text.size() || text[start] == '#') return true;  // blank or comment
  size_t end = start;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  // The name runs up to a blank, so "wait#5" is an unknown command, not a wait with a comment.
  const std::string_view name = text.substr(start, end - start);
  // Set before the lookup, so it is true for a line that fails as well.
  isCommand = true;

  for (const Command& command : kCommands) {
    if (command.name != name) continue;
    std::vector<std::string_view> args;
    if (!ShapeArgs(command, text.substr(end), args, error)) return false;
    out.op = command.op;
    return command.make(command, args, out, error);
  }
  error = "unknown command '" + std::string(name) + "'";
  return false;
}

bool ParseScript(std::string_view text, std::vector<ScriptLine>& out, std::string& error) {
  out.clear();
  int number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view raw = text.substr(pos, nl - pos);
    // Blank and comment lines count too, so the numbers match those in an editor.
    ++number;
    ScriptLine line;
    bool isCommand = false;
    std::string why;
    if (!ParseScriptLine(raw, line, isCommand, why)) {
      error = "line " + std::to_string(number) + ": " + why + ": " + line.source;
      // `out` still holds the commands before the bad line; only a result of true means a whole
      // script.
      return false;
    }
    if (isCommand) {
      line.lineNumber = number;
      out.push_back(std::move(line));
    }
    if (nl >= text.size()) break;
    pos = nl + 1;
  }
  return true;
}

void ScriptQueue::Append(const std::vector<ScriptLine>& lines) {
  // May move the stored lines, so a pointer from NextDue must not be used after an append.
  lines_.insert(lines_.end(), lines.begin(), lines.end());
}

const ScriptLine* ScriptQueue::NextDue(int64_t nowUs) {
  while (next_ < lines_.size()) {
    const ScriptLine& line = lines_[next_];
    // The line is not removed: further calls return the same one until Pop.
    if (line.op != ScriptOp::Wait) return &line;
    if (!waitRunning_) {
      waitRunning_ = true;
      // Counted from the call that reaches the wait, not from the end of the one before. If a wait
      // due at 7000 us is passed at 9000, a following "wait 5" ends at 14000.
      waitEndsUs_ = nowUs + line.waitMs * 1000;
    }
    if (nowUs < waitEndsUs_) return nullptr;
    waitRunning_ = false;
    ++next_;
  }
  return nullptr;
}

// Only moves the index; the line stays stored. To be called only after NextDue has returned a
// line: skipping a wait that is running would leave `waitRunning_` set for the next one.
void ScriptQueue::Pop() {
  if (next_ < lines_.size()) ++next_;
}

int64_t ScriptQueue::WaitEndsUs() const {
  // A wait still further down the queue does not count until NextDue has reached it.
  return waitRunning_ ? waitEndsUs_ : INT64_MAX;
}

}  // namespace hv::pc
