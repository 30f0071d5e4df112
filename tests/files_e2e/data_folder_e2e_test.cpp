// The folder the program's files live in: the folder it was started in from a shell,
// $XDG_DATA_HOME/harmovista when started from the desktop menu, or the one --data-dir names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "files_e2e.h"

namespace hv {
namespace {

using test::Script;

// Leaves the first-run instrument page, saves the setup as "Harmvst.Dat" and quits.
std::string SaveSetupScript() {
  Script script(test::kVgaScreen);
  script.Settle(20).Key("ESC").Text("page").Line(test::TextClick(1, 1, true)).Settle().Start();
  script.Key("ALT-S").Click(350, 78).Key("ENTER");
  script.Key("ALT-F").Click(20, 95).Settle(40);
  return script.Text();
}

TEST(DataFolderE2e, TheSetupFileIsSavedInTheDataFolder) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> env;  // relative to the case's temporary folder: "@/..."
    const char* expected;          // where Harmvst.Dat lands, relative to the temporary folder
  };
  const std::vector<Case> cases = {
      {"shell start", {}, {}, "start"},
      {"menu start", {"--menu"}, {"XDG_DATA_HOME=@/xdg"}, "xdg/harmovista"},
      {"menu start without XDG_DATA_HOME",
       {"--menu"},
       {"XDG_DATA_HOME", "HOME=@/home"},
       "home/.local/share/harmovista"},
      {"a relative XDG_DATA_HOME is ignored",
       {"--menu"},
       {"XDG_DATA_HOME=xdg", "HOME=@/home"},
       "home/.local/share/harmovista"},
      {"--data-dir", {"--data-dir=@/data/nested"}, {"XDG_DATA_HOME=@/xdg"}, "data/nested"},
      {"--data-dir wins over the menu",
       {"--menu", "--data-dir=@/data"},
       {"XDG_DATA_HOME=@/xdg"},
       "data"},
      {"relative --data-dir", {"--data-dir=mine"}, {}, "start/mine"},
  };
  for (const Case& c : cases) {
    const std::string dir = test::MakeTempDir("hv_e2e_data_folder");
    auto expand = [&](std::string s) {
      const size_t at = s.find('@');
      if (at != std::string::npos) s.replace(at, 1, dir);
      return s;
    };
    const std::string start = dir + "/start";
    // The script and out dir are named relative to the start folder: they stay there.
    std::filesystem::create_directories(start);
    // A menu start saves the built-in synthesizer's setup at its first start by itself, without
    // the instrument page: it only quits.
    const bool menuStart =
        std::find(c.options.begin(), c.options.end(), "--menu") != c.options.end();
    test::WriteFileText(start + "/script.txt", menuStart
                                                   ? Script(test::kVgaScreen).Start().Quit().Text()
                                                   : SaveSetupScript());
    std::vector<std::string> args = {"--headless", "--script=script.txt", "--out-dir=out"};
    for (const std::string& o : c.options) args.push_back(expand(o));
    std::vector<std::string> env;
    for (const std::string& e : c.env) env.push_back(expand(e));
    test::ChildProcess child(HV_BINARY, args, start, env);
    ASSERT_TRUE(child.Started()) << c.name;
    const test::RunResult run = child.Wait();
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    EXPECT_TRUE(test::FileExists(dir + "/" + c.expected + "/Harmvst.Dat")) << c.name;
    if (std::string(c.expected) != "start") {
      EXPECT_FALSE(test::FileExists(start + "/Harmvst.Dat")) << c.name;
    }
    EXPECT_EQ(test::FileExists(start + "/out/page.txt"), !menuStart) << c.name;
    test::Done(dir);
  }
}

TEST(DataFolderE2e, ADataFolderThatCannotBeMadeStopsTheStartInOneLine) {
  const std::string dir = test::MakeTempDir("hv_e2e_data_folder_bad");
  test::WriteFileText(dir + "/file", "not a folder");
  const test::RunResult run =
      test::RunBinary({"--headless", "--data-dir=" + dir + "/file/sub"}, dir);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("harmovista: cannot use the data folder " + dir + "/file/sub: ", 0), 0u)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  test::Done(dir);
}

}  // namespace
}  // namespace hv
