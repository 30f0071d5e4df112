// What `cmake --install` installs: the program, its desktop entry, icons, metainfo and manual
// page, checked with the desktop's own validators.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "headless_machine.h"
#include "packaging_support.h"
#include "platform/host/options.h"

namespace hv::test {
namespace {

// One installation into a temporary prefix for the whole suite.
class InstalledFiles : public ::testing::Test {
 protected:
  // gtest calls this once, before the suite's first test, but makes a new fixture object for each
  // test; the prefix and the result are therefore static.
  static void SetUpTestSuite() {
    prefix_ = MakeTempDir("hv_install");
    install_ = RunTool(HV_CMAKE, {"--install", HV_BUILD_DIR, "--prefix", prefix_});
  }
  static std::string Path(const std::string& relative) { return prefix_ + "/" + relative; }
  // A fatal failure in SetUp keeps the test body from running, so after a failed installation each
  // test shows the installer's output instead of a list of missing files.
  void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.out << install_.err; }
  static std::string prefix_;
  static RunResult install_;
};
// Static members that are not inline need these definitions, or the program does not link.
std::string InstalledFiles::prefix_;
RunResult InstalledFiles::install_;

TEST_F(InstalledFiles, EveryFileIsWhereTheDesktopLooksForIt) {
  for (const char* file :
       {"bin/harmovista", "share/applications/harmovista.desktop",
        "share/metainfo/org.vantok.Harmovista.metainfo.xml",
        "share/icons/hicolor/scalable/apps/harmovista.svg",
        "share/icons/hicolor/48x48/apps/harmovista.png",
        "share/icons/hicolor/256x256/apps/harmovista.png", "share/man/man6/harmovista.6.gz"}) {
    EXPECT_TRUE(FileExists(Path(file))) << file;
  }
  // Runs from the temporary prefix, so the program has to start outside its final place.
  const RunResult version = RunTool(Path("bin/harmovista"), {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("Harmovista ", 0), 0u) << version.out;
}

TEST_F(InstalledFiles, TheIconsHaveTheirSizes) {
  // The folder name promises the size: 48 gives share/icons/hicolor/48x48/apps/harmovista.png,
  // whose width and height must both be 48.
  for (int size : {48, 256}) {
    PngImage png;
    std::string error;
    const std::string file = Path("share/icons/hicolor/" + std::to_string(size) + "x" +
                                  std::to_string(size) + "/apps/harmovista.png");
    ASSERT_TRUE(ReadPng(file, png, error)) << file << ": " << error;
    EXPECT_EQ(png.width, size);
    EXPECT_EQ(png.height, size);
    // Collects the distinct pixel values: a square of one colour gives 1, and at least 4 are asked
    // for.
    std::set<uint32_t> colours(png.pixels.begin(), png.pixels.end());
    EXPECT_GT(colours.size(), 3u) << "a drawing, not a blank square";
  }
  const std::string svg = ReadFileText(Path("share/icons/hicolor/scalable/apps/harmovista.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
}

TEST_F(InstalledFiles, TheDesktopEntryIsValidAndStartsAMenuRun) {
  // A missing validator fails the test instead of skipping it, so the check cannot drop out
  // unnoticed.
  if (!OnPath("desktop-file-validate"))
    FAIL() << "desktop-file-validate is missing: scripts/install-deps.sh installs it";
  const std::string entry = Path("share/applications/harmovista.desktop");
  const RunResult check = RunTool("desktop-file-validate", {entry});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  // The validator can print warnings and still exit with 0, so its output must be empty as well.
  EXPECT_EQ(check.out + check.err, "") << "no warnings either";
  // Whole lines are compared, because "Exec=harmovista --menu" is also the beginning of the
  // practice action's Exec line; a substring search would find it there even if the main entry had
  // lost its own.
  std::set<std::string> lines;
  std::istringstream text(ReadFileText(entry));
  for (std::string line; std::getline(text, line);) lines.insert(line);
  for (const char* line : {"Name=Harmovista", "GenericName=Ear Training",
                           "Categories=Education;Music;", "Exec=harmovista --menu",
                           "Icon=harmovista", "StartupWMClass=harmovista", "Actions=Practice;",
                           "[Desktop Action Practice]", "Exec=harmovista --menu --practice=auto"}) {
    EXPECT_EQ(lines.count(line), 1u) << "missing line " << line;
  }
}

TEST_F(InstalledFiles, TheMetainfoIsValid) {
  if (!OnPath("appstreamcli"))
    FAIL() << "appstreamcli is missing: scripts/install-deps.sh installs appstream";
  const std::string metainfo = Path("share/metainfo/org.vantok.Harmovista.metainfo.xml");
  // Without network access the result does not depend on whether the linked addresses can be
  // reached.
  const RunResult check = RunTool("appstreamcli", {"validate", "--no-net", "--explain", metainfo});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  const std::string text = ReadFileText(metainfo);
  // The launchable names the desktop entry by its file name, so renaming that file means changing
  // the metainfo too.
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">harmovista.desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(text.find("<screenshot type=\"default\">"), std::string::npos);
  EXPECT_NE(text.find("<description>"), std::string::npos);
}

// The manual page formats without a warning and names every host option of --help.
TEST_F(InstalledFiles, TheManualPageListsEveryHostOption) {
  const std::string page = Path("share/man/man6/harmovista.6.gz");
  // With -l man reads the given file instead of searching for a page of that name. The fixed width
  // keeps the line breaks independent of the terminal.
  const RunResult formatted = RunTool("man", {"--warnings", "-l", page}, {"MANWIDTH=100"});
  ASSERT_EQ(formatted.exitCode, 0) << formatted.err;
  // Formatting warnings go to the error output and need not change the exit code.
  EXPECT_EQ(formatted.err, "");
  std::set<std::string> options;
  // The iterator below keeps positions in this string and a pointer to the regex, so both must be
  // named objects that outlive the loop.
  const std::string usage = pc::UsageText();
  // The match stops at the first character that is neither a lower-case letter nor a hyphen:
  // "--data-dir=x" gives "--data-dir". The set then drops repeated mentions.
  const std::regex option(R"(--[a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
       it != std::sregex_iterator(); ++it)
    options.insert(it->str());
  // Guards the loop below, which would pass without checking anything if no option were found.
  EXPECT_GT(options.size(), 15u);
  // man renders a hyphen as U+2010 where it breaks words; our options are printed whole.
  for (const std::string& o : options) {
    EXPECT_NE(formatted.out.find(o), std::string::npos) << o << " is not in the manual page";
  }
  for (const char* section : {"SCRIPTS", "FILES", "Harmvst.Dat", "window.conf", "EXIT STATUS"})
    EXPECT_NE(formatted.out.find(section), std::string::npos) << section;
}

}  // namespace
}  // namespace hv::test
