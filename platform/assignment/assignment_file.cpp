// Reading an assignment file with toml++ (header-only; every node keeps its line).
#include "platform/assignment/assignment_file.h"

// toml++ 3.3 asserts (or, with NDEBUG and clang, lets the compiler assume) things about its
// input that a broken file can break: fuzzing found several, each an input its parser goes on to
// report as an error once the check is out of the way. So its checks are made no-ops here, in
// every build, never assumptions; what it marks unreachable is kept from it by PrepareForParser.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#define TOML_ASSERT(expr) static_cast<void>(0)
#pragma push_macro("NDEBUG")
#undef NDEBUG
#include <toml++/toml.h>
#pragma pop_macro("NDEBUG")

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace hv::pc {

namespace {

struct Failure {
  int line = 0;
  std::string what;
};

int LineOf(const toml::node& node) {
  return static_cast<int>(node.source().begin.line);
}

int LineOf(const toml::key& key) {
  return static_cast<int>(key.source().begin.line);
}

// A text field: a string, not empty, not longer than ASSIGNMENT_NAME_LIMIT.
bool ReadName(const toml::node& node, const char* field, std::string& out, Failure& failure) {
  const auto* text = node.as_string();
  if (text == nullptr) {
    failure = {LineOf(node), std::string(field) + " must be a text in double quotes"};
    return false;
  }
  out = text->get();
  if (out.find_first_not_of(" \t") == std::string::npos) {
    failure = {LineOf(node), std::string(field) + " is empty"};
    return false;
  }
  if (out.size() > ASSIGNMENT_NAME_LIMIT) {
    failure = {LineOf(node), std::string(field) + " is longer than " +
                                 std::to_string(ASSIGNMENT_NAME_LIMIT) + " characters"};
    return false;
  }
  return true;
}

bool ReadWhole(const toml::node& node, const char* field, int low, int high, int& out,
               Failure& failure) {
  const auto* number = node.as_integer();
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  if (number == nullptr) {
    failure = {LineOf(node), std::string(field) + " must be a whole number from " + range};
    return false;
  }
  const int64_t value = number->get();
  if (value < low || value > high) {
    failure = {LineOf(node),
               std::string(field) + " must be from " + range + ", not " + std::to_string(value)};
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool ReadPart(const toml::table& table, AssignmentPart& part, Failure& failure) {
  part.line = LineOf(table);
  const toml::node* passMark = nullptr;
  for (auto&& [key, node] : table) {
    const std::string_view field = key.str();
    if (field == "name") {
      if (!ReadName(node, "name", part.name, failure)) return false;
      part.nameLine = LineOf(node);
    } else if (field == "activity") {
      if (!ReadName(node, "activity", part.activity, failure)) return false;
      part.activityLine = LineOf(node);
    } else if (field == "level") {
      part.levelLine = LineOf(node);
      if (const auto* text = node.as_string()) {
        if (text->get() != "auto") {
          failure = {LineOf(node), "level must be 1 to 4 or \"auto\", not \"" + text->get() + "\""};
          return false;
        }
        part.level = ASSIGNMENT_LEVEL_AUTO;
      } else if (node.is_integer()) {
        if (!ReadWhole(node, "level", 1, 4, part.level, failure)) return false;
      } else {
        failure = {LineOf(node), "level must be 1 to 4 or \"auto\""};
        return false;
      }
    } else if (field == "skills") {
      const auto* list = node.as_array();
      if (list == nullptr) {
        failure = {LineOf(node), "skills must be a list of skill names: [\"...\", \"...\"]"};
        return false;
      }
      for (const toml::node& skill : *list) {
        std::string name;
        if (!ReadName(skill, "a skill", name, failure)) return false;
        part.skills.push_back(std::move(name));
        part.skillLines.push_back(LineOf(skill));
      }
      if (part.skills.empty()) {
        failure = {LineOf(node), "skills is an empty list (leave it out for every skill)"};
        return false;
      }
    } else if (field == "problems") {
      if (!ReadWhole(node, "problems", 1, ASSIGNMENT_MAX_PROBLEMS, part.problems, failure)) {
        return false;
      }
      part.problemsLine = LineOf(node);
    } else if (field == "mode") {
      const auto* text = node.as_string();
      if (text == nullptr || (text->get() != "practice" && text->get() != "test")) {
        failure = {LineOf(node), "mode must be \"practice\" or \"test\""};
        return false;
      }
      part.test = text->get() == "test";
      part.modeLine = LineOf(node);
    } else if (field == "pass_mark") {
      if (!ReadWhole(node, "pass_mark", 1, 100, part.passMark, failure)) return false;
      part.passMarkLine = LineOf(node);
      passMark = &node;
    } else {
      failure = {LineOf(key), "unknown field " + std::string(field) +
                                  " in a part (name, activity, level, skills, problems, mode,"
                                  " pass_mark)"};
      return false;
    }
  }
  if (part.activity.empty()) {
    failure = {part.line, "this part names no activity"};
    return false;
  }
  if (part.test && passMark == nullptr) {
    failure = {part.modeLine, "a test needs a pass_mark in percent"};
    return false;
  }
  if (!part.test && passMark != nullptr) {
    failure = {part.passMarkLine, "pass_mark is only for a test (mode = \"test\")"};
    return false;
  }
  return true;
}

bool ReadDocument(const toml::table& document, AssignmentRecord& out, Failure& failure) {
  const toml::node* parts = nullptr;
  for (auto&& [key, node] : document) {
    const std::string_view field = key.str();
    if (field == "title") {
      if (!ReadName(node, "title", out.title, failure)) return false;
      out.titleLine = LineOf(node);
    } else if (field == "part") {
      parts = &node;
    } else {
      failure = {LineOf(key),
                 "unknown field " + std::string(field) + " (a title, then [[part]] tables)"};
      return false;
    }
  }
  if (out.title.empty()) {
    failure = {1, "the assignment has no title (title = \"...\")"};
    return false;
  }
  const toml::array* list = parts != nullptr ? parts->as_array() : nullptr;
  if (parts != nullptr && list == nullptr) {
    failure = {LineOf(*parts), "part must be written as [[part]] tables"};
    return false;
  }
  if (list == nullptr || list->empty()) {
    failure = {out.titleLine, "the assignment has no [[part]]"};
    return false;
  }
  for (const toml::node& node : *list) {
    const toml::table* table = node.as_table();
    if (table == nullptr) {
      failure = {LineOf(node), "part must be written as [[part]] tables"};
      return false;
    }
    AssignmentPart part;
    if (!ReadPart(*table, part, failure)) return false;
    out.parts.push_back(std::move(part));
  }
  return true;
}

// The code point of the UTF-8 sequence at `at` and its length; 0 for a sequence that is not
// UTF-8 (cut short, overlong, a surrogate, past U+10FFFF).
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(at + k) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendEscape(std::string& out, char32_t code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const int digits = code > 0xFFFF ? 8 : 4;
  out += code > 0xFFFF ? "\\U" : "\\u";
  for (int k = digits - 1; k >= 0; --k) out += kHex[(code >> (4 * k)) & 0xFu];
}

// The text as toml++ 3.3 is given it, every line where it was. A character outside the ASCII
// range reaches a point the library marks unreachable (undefined behaviour in every build) as
// soon as its parser looks at one as possible white space, which it does even inside a string
// when it reads ahead over a broken value. TOML 1.0 allows such characters only in strings and
// comments, so the parser never sees one: in a string it is written as its \u escape (a literal
// string becomes the basic string of the same text), in a comment as "?", and anywhere else it
// is refused with its line, as is text that is not UTF-8. A table header whose name begins
// with a sign is refused here too, with a clearer message than the parser's.
bool PrepareForParser(std::string_view text, std::string& out, Failure& failure) {
  enum class In { Normal, Comment, Basic, Literal, MultiBasic, MultiLiteral };
  In in = In::Normal;
  int line = 1;
  bool lineStart = true;  // only blanks so far on this line (outside any string)
  out.clear();
  out.reserve(text.size() + text.size() / 8);
  auto starts = [&](size_t at, std::string_view what) {
    return text.substr(at, what.size()) == what;
  };
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n') {
      ++line;
      lineStart = true;
      if (in == In::Comment || in == In::Basic || in == In::Literal) in = In::Normal;
      out += c;
      continue;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      char32_t code = 0;
      const size_t length = DecodeUtf8(text, at, code);
      if (length == 0) {
        failure = {line, "the file is not UTF-8 text"};
        return false;
      }
      if (in == In::Normal) {
        failure = {line, "a letter outside the English alphabet stands outside quotes"};
        return false;
      }
      if (in == In::Comment) {
        out += '?';
      } else {
        AppendEscape(out, code);
      }
      at += length - 1;
      continue;
    }
    switch (in) {
      case In::Comment:
        out += c;
        break;
      case In::Basic:
      case In::MultiBasic:
        if (c == '\\') {
          out += c;
          // The escaped character as it is; one outside ASCII makes an escape TOML refuses.
          if (at + 1 < text.size() && text[at + 1] != '\n') {
            ++at;
            out += static_cast<unsigned char>(text[at]) >= 0x80 ? '?' : text[at];
            while (at + 1 < text.size() &&
                   (static_cast<unsigned char>(text[at + 1]) & 0xC0u) == 0x80u) {
              ++at;
            }
          }
        } else if (in == In::Basic && c == '"') {
          out += c;
          in = In::Normal;
        } else if (in == In::MultiBasic && starts(at, "\"\"\"")) {
          out += "\"\"\"";
          in = In::Normal;
          at += 2;
        } else {
          out += c;
        }
        break;
      case In::Literal:
      case In::MultiLiteral:
        if (in == In::Literal && c == '\'') {
          out += '"';
          in = In::Normal;
        } else if (in == In::MultiLiteral && starts(at, "'''")) {
          out += "\"\"\"";
          in = In::Normal;
          at += 2;
        } else if (c == '\\' || c == '"') {
          out += '\\';
          out += c;
        } else {
          out += c;
        }
        break;
      case In::Normal:
        if (c == '#') {
          in = In::Comment;
          out += c;
        } else if (c == '"') {
          in = starts(at, "\"\"\"") ? In::MultiBasic : In::Basic;
          out += in == In::MultiBasic ? "\"\"\"" : "\"";
          if (in == In::MultiBasic) at += 2;
        } else if (c == '\'') {
          in = starts(at, "'''") ? In::MultiLiteral : In::Literal;
          out += in == In::MultiLiteral ? "\"\"\"" : "\"";
          if (in == In::MultiLiteral) at += 2;
        } else {
          if (c == '[' && lineStart) {
            size_t k = at + 1;
            if (k < text.size() && text[k] == '[') ++k;
            while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
            if (k < text.size()) {
              const char n = text[k];
              if (!(std::isalnum(static_cast<unsigned char>(n)) || n == '_' || n == '-' ||
                    n == '"' || n == '\'' || n == ']')) {
                failure = {line, "a table header must name its table, as in [[part]]"};
                return false;
              }
            }
          }
          out += c;
        }
        if (c != ' ' && c != '\t' && c != '\r') lineStart = false;
        break;
    }
  }
  return true;
}

}  // namespace

bool ParseAssignment(std::string_view text, const std::string& file, AssignmentRecord& out,
                     std::string& error) {
  AssignmentRecord record;
  record.file = file;
  Failure failure;
  std::string prepared;
  if (!PrepareForParser(text, prepared, failure)) {
    error = file + ":" + std::to_string(failure.line) + ": " + failure.what;
    return false;
  }
  toml::parse_result parsed = toml::parse(prepared);
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    failure = {static_cast<int>(e.source().begin.line), std::string(e.description())};
  } else if (ReadDocument(parsed.table(), record, failure)) {
    out = std::move(record);
    return true;
  }
  // One line, whatever the parser quotes of the text: its control characters written out.
  std::string what;
  for (const char c : failure.what) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      what += c == '\n'   ? std::string("\\n")
              : c == '\t' ? std::string("\\t")
                          : std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    } else {
      what += c;
    }
  }
  error = file + ":" + std::to_string(failure.line > 0 ? failure.line : 1) + ": " + what;
  return false;
}

bool ReadAssignmentFile(const std::string& path, AssignmentRecord& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the assignment: " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > ASSIGNMENT_FILE_LIMIT) {
      error = path + ": too long for an assignment file (over " +
              std::to_string(ASSIGNMENT_FILE_LIMIT / 1024) + " KB)";
      return false;
    }
  }
  if (in.bad()) {
    error = path + ": cannot read the assignment: " + std::strerror(errno);
    return false;
  }
  return ParseAssignment(text, path, out, error);
}

}  // namespace hv::pc
