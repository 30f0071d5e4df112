// Running the tools of the packaging tests.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "headless_machine.h"

namespace hv::test {

inline bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `program` with `args` (looked up on PATH) and collects its output.
inline RunResult RunTool(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, int timeoutMs = 300000) {
  ChildProcess child(program, args, "/", env);
  return child.Wait(timeoutMs);
}

}  // namespace hv::test
