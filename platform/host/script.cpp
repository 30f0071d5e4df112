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

bool ParseDecimal(std::string_view s, long long max, long long& value) {
  if (s.empty()) return false;
  long long v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (ec != std::errc() || ptr != s.data() + s.size() || v < 0 || v > max) return false;
  value = v;
  return true;
}

bool ParseHexByte(std::string_view s, uint8_t& value) {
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
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    if (name.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace

bool ParseScriptLine(std::string_view text, ScriptLine& out, bool& isCommand, std::string& error) {
  isCommand = false;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  out = ScriptLine{};
  out.source = std::string(text);

  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  if (start >= text.size() || text[start] == '#') return true;  // blank or comment
  size_t end = start;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const std::string_view command = text.substr(start, end - start);
  const std::string_view rest = text.substr(end);
  isCommand = true;

  if (command == "type") {
    // The rest of the line after one separating blank, every character a key.
    std::string_view typed = rest;
    if (!typed.empty()) typed.remove_prefix(1);
    if (typed.empty()) {
      error = "type needs the text to type";
      return false;
    }
    out.op = ScriptOp::Type;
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
        if (ch == 0 || *cp < 0x20 || *cp == 0x7F) {
          error = "type: a character the keyboard cannot give";
          return false;
        }
      }
      out.bytes.push_back(ch);
    }
    return true;
  }

  const std::vector<std::string_view> args = Words(rest);
  auto argCount = [&](size_t n, const char* usage) {
    if (args.size() == n) return true;
    error = std::string("usage: ") + usage;
    return false;
  };

  if (command == "wait") {
    long long ms = 0;
    if (!argCount(1, "wait MS")) return false;
    if (!ParseDecimal(args[0], 1000LL * 1000 * 1000, ms)) {
      error = "wait needs a whole number of milliseconds";
      return false;
    }
    out.op = ScriptOp::Wait;
    out.waitMs = ms;
    return true;
  }
  if (command == "key") {
    // The key name is the first word even when it is "#".
    size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    size_t j = i;
    while (j < rest.size() && !IsBlank(rest[j])) ++j;
    const std::string_view name = rest.substr(i, j - i);
    if (name.empty() || !Words(rest.substr(j)).empty()) {
      error = "usage: key NAME";
      return false;
    }
    auto bytes = KeyBytesFromName(name);
    if (!bytes) {
      error = "unknown key name '" + std::string(name) + "'";
      return false;
    }
    out.op = ScriptOp::Key;
    out.bytes = *bytes;
    return true;
  }
  if (command == "click" || command == "rclick" || command == "move") {
    const char* usage = command == "click"    ? "click X Y"
                        : command == "rclick" ? "rclick X Y"
                                              : "move X Y";
    if (!argCount(2, usage)) return false;
    long long x = 0, y = 0;
    if (!ParseDecimal(args[0], 65535, x) || !ParseDecimal(args[1], 65535, y)) {
      error = std::string("coordinates must be whole numbers from 0: ") + usage;
      return false;
    }
    out.op = command == "click"    ? ScriptOp::Click
             : command == "rclick" ? ScriptOp::RClick
                                   : ScriptOp::Move;
    out.x = static_cast<int>(x);
    out.y = static_cast<int>(y);
    return true;
  }
  if (command == "midi") {
    if (args.empty()) {
      error = "usage: midi HH HH ...";
      return false;
    }
    out.op = ScriptOp::Midi;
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
  if (command == "close") {
    // The window's close button: the program is asked to quit.
    if (!argCount(0, "close")) return false;
    out.op = ScriptOp::Close;
    return true;
  }
  if (command == "screenshot" || command == "text") {
    const bool shot = command == "screenshot";
    if (!argCount(1, shot ? "screenshot NAME" : "text NAME")) return false;
    if (!ValidName(args[0])) {
      error = "the name must be a relative file name: '" + std::string(args[0]) + "'";
      return false;
    }
    out.op = shot ? ScriptOp::Screenshot : ScriptOp::Text;
    out.name = std::string(args[0]);
    return true;
  }
  error = "unknown command '" + std::string(command) + "'";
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
    ++number;
    ScriptLine line;
    bool isCommand = false;
    std::string why;
    if (!ParseScriptLine(raw, line, isCommand, why)) {
      error = "line " + std::to_string(number) + ": " + why + ": " + line.source;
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
  lines_.insert(lines_.end(), lines.begin(), lines.end());
}

const ScriptLine* ScriptQueue::NextDue(int64_t nowUs) {
  while (next_ < lines_.size()) {
    const ScriptLine& line = lines_[next_];
    if (line.op != ScriptOp::Wait) return &line;
    if (!waitRunning_) {
      waitRunning_ = true;
      waitEndsUs_ = nowUs + line.waitMs * 1000;
    }
    if (nowUs < waitEndsUs_) return nullptr;
    waitRunning_ = false;
    ++next_;
  }
  return nullptr;
}

void ScriptQueue::Pop() {
  if (next_ < lines_.size()) ++next_;
}

int64_t ScriptQueue::WaitEndsUs() const {
  return waitRunning_ ? waitEndsUs_ : INT64_MAX;
}

}  // namespace hv::pc
