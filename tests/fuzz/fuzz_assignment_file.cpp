// Fuzzes the assignment reader: any bytes are either refused in one line that names the file and
// a line, or give an assignment whose every field is within what the format allows.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/assignment/assignment_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hv::pc::AssignmentRecord a;
  std::string error;
  if (!hv::pc::ParseAssignment(text, "f.hva", a, error)) {
    if (error.rfind("f.hva:", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
    const char* digits = error.c_str() + 6;
    if (*digits < '1' || *digits > '9') std::abort();  // a line number from 1
    return 0;
  }
  if (a.title.empty() || a.title.size() > hv::pc::ASSIGNMENT_NAME_LIMIT || a.parts.empty()) {
    std::abort();
  }
  for (const hv::pc::AssignmentPart& p : a.parts) {
    if (p.activity.empty() || p.line < 1) std::abort();
    if (p.level < 0 || p.level > 4) std::abort();
    if (p.problems < 1 || p.problems > hv::pc::ASSIGNMENT_MAX_PROBLEMS) std::abort();
    if (p.test != (p.passMark >= 1 && p.passMark <= 100)) std::abort();
    if (p.skills.size() != p.skillLines.size()) std::abort();
  }
  return 0;
}
