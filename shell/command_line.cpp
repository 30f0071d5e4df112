// The program's own command line.
#include <cctype>

#include "platform/pc.h"
#include "shell/startup.h"
#include "state/state.h"

namespace hv {

namespace {

// Turns the argument list into a CommandLine: no arguments keep the defaults, one is either the
// switch or a student file name, two must be the switch followed by a file name, and the remaining
// cases are marked invalid.
std::string UpperCase(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Clip(const std::string& text) {
  return text.size() > static_cast<size_t>(kMaxStringLength) ? text.substr(0, kMaxStringLength)
                                                             : text;
}

constexpr const char* kNoRandSwitch = "/NORAND";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return line;
  line.firstArgument = Clip(UpperCase(args[0]));
  const bool firstIsSwitch = UpperCase(args[0]) == kNoRandSwitch;
  if (args.size() == 1) {
    if (firstIsSwitch) {
      line.seedRandom = false;
    } else {
      line.loadStudentFile = true;
      // differs: command-line-name-cut
      line.studentFile = Clip(args[0]);
    }
  } else if (args.size() == 2 && firstIsSwitch) {
    line.seedRandom = false;
    line.loadStudentFile = true;
    line.studentFile = Clip(args[1]);
  } else {
    // Two arguments without the switch in front land here, as do three or more: "/norand" then a
    // name is accepted, the same two reversed are refused.
    line.valid = false;
  }
  return line;
}

}  // namespace hv
