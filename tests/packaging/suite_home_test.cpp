// The suite runs in a home of its own (tests/CMakeLists.txt): what the program and the tools the
// tests start keep in a home lands there, never in the developer's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "headless_machine.h"

namespace hv::test {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

TEST(SuiteHome, TheHomeAndTheXdgFoldersAreTheSuitesOwn) {
  for (const char* name :
       {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const std::string value = Variable(name);
    EXPECT_EQ(value.rfind(HV_TEST_HOME, 0), 0u) << name << "=" << value;
  }
  // The session bus is turned away: its address names a socket that is not there.
  const std::string bus = Variable("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_EQ(bus.rfind("unix:path=", 0), 0u) << bus;
  EXPECT_FALSE(FileExists(bus.substr(10))) << bus;
}

// A desktop-menu start, given no folder of its own, makes its data folder in the suite's home.
TEST(SuiteHome, AMenuStartMakesItsDataFolderThere) {
  const std::string folder = Variable("XDG_DATA_HOME") + "/harmovista";
  std::filesystem::remove_all(folder);
  const std::string dir = MakeTempDir("hv_suite_home");
  WriteFileText(dir + "/script.txt", "wait 500\nclose\n");
  ChildProcess run(HV_BINARY, {"--menu", "--headless", "--script=script.txt", "--history=none"},
                   dir);
  const RunResult ran = run.Wait(60000);
  EXPECT_EQ(ran.exitCode, 0) << ran.err;
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace hv::test
