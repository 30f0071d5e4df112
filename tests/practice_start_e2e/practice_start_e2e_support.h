// Helpers of the practice-start scripts: runs in a prepared folder, the Practice menu's
// points, and the pictures kept in tests/data/practice_start_e2e/.
#pragma once

#include <string>
#include <vector>

#include "screen/main_screen.h"
#include "tests/staff_entry_e2e/staff_entry_e2e_support.h"

namespace hv::test {

// The Practice menu's rows (0 Fixed problems .. 8 Open assignment...): a virtual point inside.
inline double PracticeRowY(int row) {
  return 40 + 16 * row - 5;
}
inline constexpr double kPracticeRowX = 540;
inline constexpr double kPracticeTitleClickX = kPracticeTitleX + 20;

struct Adapter {
  const char* option;
  Screen screen;
};
inline const std::vector<Adapter>& ThreeAdapters() {
  static const std::vector<Adapter> adapters = {
      {"vga", kVgaScreen}, {"cga", kCgaScreen}, {"herc", kHercScreen}};
  return adapters;
}

inline void ExpectPracticePicture(const std::string& dir, const std::string& shot,
                                  const std::string& name) {
  ExpectSameAsReference(
      dir + "/" + shot + ".png",
      std::string(HV_SOURCE_DIR) + "/tests/data/practice_start_e2e/" + name + ".png");
}

// A run in the prepared folder `dir` that is also its data folder.
inline RunResult RunIn(const std::string& dir, const Script& script,
                       std::vector<std::string> options) {
  options.push_back("--data-dir=" + dir);
  return RunHarmovista(options, script.Text(), dir);
}

// Like RunIn, with the environment changed by `env` ("NAME=value", or "NAME" to unset it).
inline RunResult RunWithEnvironment(const std::string& dir, const Script& script,
                                    std::vector<std::string> options,
                                    std::vector<std::string> env) {
  WriteFileText(dir + "/script.txt", script.Text());
  std::vector<std::string> args{"--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir,
                                "--data-dir=" + dir};
  args.insert(args.end(), options.begin(), options.end());
  env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
  ChildProcess child(HV_BINARY, args, dir, env);
  return child.Wait();
}

}  // namespace hv::test
