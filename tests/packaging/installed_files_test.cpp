// What `cmake --install` installs: the program, its desktop entry, icons, metainfo and manual
// page, checked with the desktop's own validators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
  // GoogleTest calls this once, before the first test of the suite, and makes a new fixture object
  // for each test. The prefix and the install result are therefore static, so that all tests read
  // the same installation.
  static void SetUpTestSuite() {
    prefix_ = MakeTempDir("hv_install");
    // Installs from the build tree as it stands, so the program must be built before. `--prefix`
    // takes the place of the prefix the tree was configured with.
    install_ = RunTool(HV_CMAKE, {"--install", HV_BUILD_DIR, "--prefix", prefix_});
  }
  static std::string Path(const std::string& relative) { return prefix_ + "/" + relative; }
  // A failed assertion in SetUp keeps the test body from running, so a failed install shows up as
  // the output of cmake and not as a row of missing files.
  void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.out << install_.err; }
  static std::string prefix_;
  static RunResult install_;
};
std::string InstalledFiles::prefix_;
RunResult InstalledFiles::install_;

TEST_F(InstalledFiles, EveryFileIsWhereTheDesktopLooksForIt) {
  for (const char* file : {"bin/harmovista", "share/applications/org.vantok.harmovista.desktop",
                           "share/metainfo/org.vantok.harmovista.metainfo.xml",
                           "share/icons/hicolor/scalable/apps/org.vantok.harmovista.svg",
                           "share/icons/hicolor/48x48/apps/org.vantok.harmovista.png",
                           "share/icons/hicolor/256x256/apps/org.vantok.harmovista.png",
                           "share/man/man1/harmovista.1.gz", "share/doc/harmovista/copyright",
                           "share/doc/harmovista/changelog.gz"}) {
    // EXPECT and not ASSERT, so one run names every file that is missing.
    EXPECT_TRUE(FileExists(Path(file))) << file;
  }
  // The installed copy is started here, not the one in the build tree.
  const RunResult version = RunTool(Path("bin/harmovista"), {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // `rfind(text, 0)` can match only at position 0, so this asks whether the output starts with the
  // name. The tests below use the same idiom.
  EXPECT_EQ(version.out.rfind("Harmovista ", 0), 0u) << version.out;
}

TEST_F(InstalledFiles, TheIconsHaveTheirSizes) {
  for (int size : {48, 256}) {
    PngImage png;
    std::string error;
    const std::string file = Path("share/icons/hicolor/" + std::to_string(size) + "x" +
                                  std::to_string(size) + "/apps/org.vantok.harmovista.png");
    // The checks below read the decoded picture, so a file that cannot be read ends the test here.
    ASSERT_TRUE(ReadPng(file, png, error)) << file << ": " << error;
    EXPECT_EQ(png.width, size);
    EXPECT_EQ(png.height, size);
    // The set keeps one of each pixel value: a picture of a single colour gives 1, and at least
    // four are wanted.
    std::set<uint32_t> colours(png.pixels.begin(), png.pixels.end());
    EXPECT_GT(colours.size(), 3u) << "a drawing, not a blank square";
  }
  const std::string svg =
      ReadFileText(Path("share/icons/hicolor/scalable/apps/org.vantok.harmovista.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
}

TEST_F(InstalledFiles, TheDesktopEntryIsValidAndStartsAMenuRun) {
  // A missing validator fails the test instead of skipping it, so the check cannot drop out
  // unnoticed.
  if (!OnPath("desktop-file-validate"))
    FAIL() << "desktop-file-validate is missing: scripts/install-deps.sh installs it";
  const std::string entry = Path("share/applications/org.vantok.harmovista.desktop");
  const RunResult check = RunTool("desktop-file-validate", {entry});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  // The validator can print warnings and still exit with 0, so its output has to be empty as well.
  EXPECT_EQ(check.out + check.err, "") << "no warnings either";
  // Whole lines are compared, without regard to their order or group. Added lines do no harm, but
  // a changed value or a trailing space makes a line count as missing.
  std::set<std::string> lines;
  std::istringstream text(ReadFileText(entry));
  for (std::string line; std::getline(text, line);) lines.insert(line);
  for (const char* line :
       {"Name=Harmovista", "GenericName=Ear Training", "Categories=Education;Music;",
        "Exec=harmovista --menu --assignment=%f", "MimeType=application/x-harmovista-assignment;",
        "Icon=org.vantok.harmovista", "StartupWMClass=harmovista", "Actions=Practice;",
        "[Desktop Action Practice]", "Exec=harmovista --menu --practice=auto"}) {
    EXPECT_EQ(lines.count(line), 1u) << "missing line " << line;
  }
}

TEST_F(InstalledFiles, TheMetainfoIsValidWithAndWithoutTheNetwork) {
  if (!OnPath("appstreamcli"))
    FAIL() << "appstreamcli is missing: scripts/install-deps.sh installs appstream";
  const std::string metainfo = Path("share/metainfo/org.vantok.harmovista.metainfo.xml");
  // Offline the URLs are only looked at; online every one must answer.
  for (const bool net : {false, true}) {
    // Built anew on each pass, so that `--no-net` of the offline pass does not carry over to the
    // online one.
    std::vector<std::string> args = {"validate", "--explain", metainfo};
    // Goes in after the subcommand, which has to stay first: validate, --no-net, --explain, file.
    if (!net) args.insert(args.begin() + 1, "--no-net");
    const RunResult check = RunTool("appstreamcli", args);
    EXPECT_EQ(check.exitCode, 0) << (net ? "online: " : "offline: ") << check.out << check.err;
  }
  const std::string text = ReadFileText(metainfo);
  EXPECT_NE(text.find("<id>org.vantok.harmovista</id>"), std::string::npos);
  // The id has to be the name of the installed desktop file, since it ties the metainfo to that
  // entry.
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">org.vantok.harmovista.desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(text.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
  EXPECT_NE(text.find("<description>"), std::string::npos);
}

// The licence the metainfo and the copyright file name is the one at the top of the source.
TEST_F(InstalledFiles, TheLicenceIsTheGplVersion3OrLater) {
  const std::string licence = ReadFileText(HV_SOURCE_DIR "/LICENSE");
  EXPECT_NE(licence.find("GNU GENERAL PUBLIC LICENSE"), std::string::npos);
  EXPECT_NE(licence.find("Version 3, 29 June 2007"), std::string::npos);
  const std::string copyright = ReadFileText(Path("share/doc/harmovista/copyright"));
  EXPECT_EQ(copyright.rfind(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u);
  EXPECT_NE(copyright.find("Files: *\nCopyright: "), std::string::npos);
  // Debian's short name for the licence that the metainfo calls GPL-3.0-or-later.
  EXPECT_NE(copyright.find("License: GPL-3+\n"), std::string::npos);
  EXPECT_NE(copyright.find("/usr/share/common-licenses/GPL-3"), std::string::npos);
}

// Every release the metainfo lists is an entry of the Debian changelog, newest first, with the
// same version and day, and the newest is the version the program says it is.
TEST_F(InstalledFiles, TheReleasesAreTheChangelogsEntries) {
  // `-c` writes the text to standard output and leaves the installed file as it is.
  const RunResult changelog = RunTool("gzip", {"-dc", Path("share/doc/harmovista/changelog.gz")});
  ASSERT_EQ(changelog.exitCode, 0) << changelog.err;
  std::vector<std::pair<std::string, std::string>> entries;  // version, yyyy-mm-dd
  // Captures what stands in the parentheses: "harmovista (1.2) unstable; urgency=low" gives 1.2. A
  // Debian revision would be captured too and would then have to be in the metainfo.
  const std::regex header(R"(^harmovista \(([^)]+)\) [a-z-]+; urgency=[a-z]+$)");
  // Captures day, month name and year. The time and zone after them are not matched, which is why
  // the loop uses regex_search here and regex_match for the header.
  const std::regex trailer(R"(^ -- .+ <.+>  [A-Z][a-z]{2}, (\d{1,2}) ([A-Z][a-z]{2}) (\d{4}) )");
  const std::vector<std::string> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::istringstream lines(changelog.out);
  std::string version;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, header)) {
      // Holds the version of the open entry until its trailer comes. It is cleared there, so a
      // second trailer without a header of its own fails.
      version = m[1];
    } else if (std::regex_search(line, m, trailer)) {
      ASSERT_FALSE(version.empty()) << "a trailer without an entry: " << line;
      // The index counts from 0 for Jan. An unknown name gives 12, the end of the list, which the
      // next line catches.
      const auto month = std::find(months.begin(), months.end(), m[2].str()) - months.begin();
      ASSERT_LT(month, 12) << line;
      char day[16];
      // For "5 Feb" the index is 1, so the month is written as 02 and the day as 05, the form the
      // metainfo uses.
      std::snprintf(day, sizeof day, "%s-%02d-%02d", m[3].str().c_str(),
                    static_cast<int>(month) + 1, std::stoi(m[1]));
      entries.emplace_back(version, day);
      version.clear();
    }
  }
  // Two empty lists would compare equal below, and `entries.front()` needs an entry.
  ASSERT_FALSE(entries.empty()) << changelog.out;

  std::vector<std::pair<std::string, std::string>> releases;
  const std::string metainfo =
      ReadFileText(Path("share/metainfo/org.vantok.harmovista.metainfo.xml"));
  // The raw string has the delimiter `re` because the pattern itself contains `)"`, which would
  // end a plain one. The version must come directly before the date in the tag.
  const std::regex release(R"re(<release version="([^"]+)" date="([^"]+)")re");
  for (auto it = std::sregex_iterator(metainfo.begin(), metainfo.end(), release);
       it != std::sregex_iterator(); ++it)
    releases.emplace_back((*it)[1], (*it)[2]);
  // Comparing the vectors checks number, order, versions and days at once.
  EXPECT_EQ(releases, entries);

  const RunResult program = RunTool(Path("bin/harmovista"), {"--version"});
  EXPECT_NE(program.out.find("Harmovista " + entries.front().first), std::string::npos)
      << program.out;
}

// The manual page formats without a warning and names every host option of --help.
TEST_F(InstalledFiles, TheManualPageListsEveryHostOption) {
  const std::string page = Path("share/man/man1/harmovista.1.gz");
  // MANWIDTH fixes the line width, so the text does not depend on the terminal. The warnings go to
  // standard error, which must stay empty.
  const RunResult formatted = RunTool("man", {"--warnings", "-l", page}, {"MANWIDTH=100"});
  ASSERT_EQ(formatted.exitCode, 0) << formatted.err;
  EXPECT_EQ(formatted.err, "");
  EXPECT_EQ(formatted.out.rfind("HARMOVISTA(1)", 0), 0u) << "a user command, section 1";
  std::set<std::string> options;
  const std::string usage = pc::UsageText();
  // The match stops at the first character that is neither a small letter nor a hyphen, so
  // `--soundfont=FILE` gives `--soundfont`.
  const std::regex option(R"(--[a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
       it != std::sregex_iterator(); ++it)
    options.insert(it->str());
  // Guards the loop below, which would pass without checking anything if the pattern found no
  // options.
  EXPECT_GT(options.size(), 15u);
  // man renders a hyphen as U+2010 where it breaks words; our options are printed whole.
  for (const std::string& o : options) {
    EXPECT_NE(formatted.out.find(o), std::string::npos) << o << " is not in the manual page";
  }
  for (const char* section :
       {"STARTING AND PRACTISING", "SCRIPTS", "FILES", "Harmvst.Dat", "Student.Dat",
        "Harmvst.sqlite", "window.conf", "XDG_DATA_HOME", "ENVIRONMENT", "EXIT STATUS"})
    EXPECT_NE(formatted.out.find(section), std::string::npos) << section;
}

// The manual page's text with the roff escapes of hyphens and fonts taken out.
std::string ManualPageText(const std::string& gz) {
  // Reads the page's source and not what man formats, so no line break or hyphenation can split a
  // name and the roff macros can be searched for.
  const RunResult page = RunTool("gzip", {"-dc", gz});
  // `\fB\-\-menu\fR` becomes `\-\-menu` here and `--menu` in the next step.
  std::string text = std::regex_replace(page.out, std::regex(R"(\\f[BIRP])"), "");
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// Every environment variable the program reads, and every SoundFont it looks for when none is
// named, in the order it looks, are in the manual page: read from the program's sources, so a
// new one the page does not name fails here.
TEST_F(InstalledFiles, TheManualPageNamesWhatTheProgramLooksFor) {
  const std::string text = ManualPageText(Path("share/man/man1/harmovista.1.gz"));
  std::set<std::string> variables;
  // Finds only names written as a literal in the call, in capitals and underscores. A name passed
  // in a variable is not collected.
  const std::regex read(R"re((?:getenv|Environment)\("([A-Z_]+)"\))re");
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(HV_SOURCE_DIR "/platform")) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string source = ReadFileText(entry.path().string());
    for (auto it = std::sregex_iterator(source.begin(), source.end(), read);
         it != std::sregex_iterator(); ++it)
      variables.insert((*it)[1]);
  }
  EXPECT_GE(variables.size(), 5u);
  // Cut from the heading on, so a mention earlier in the page does not count. Without the heading
  // `find` gives npos and `substr` throws, which fails the test.
  const std::string environment = text.substr(text.find(".SH ENVIRONMENT"));
  for (const std::string& v : variables)
    EXPECT_NE(environment.find(".B " + v), std::string::npos) << v << " is not in ENVIRONMENT";

  const std::string synth = ReadFileText(HV_SOURCE_DIR "/platform/midi/synth_output.cpp");
  // A quoted path under /usr/ that ends in .sf2 or .sf3, taken in the order of the source text.
  const std::regex place(R"re("(/usr/[^"]+\.sf[23])")re");
  const std::string option = text.substr(text.find(".BI --soundfont= FILE"));
  size_t last = 0;
  int places = 0;
  for (auto it = std::sregex_iterator(synth.begin(), synth.end(), place);
       it != std::sregex_iterator(); ++it, ++places) {
    // The first mention after the option's heading counts. Each must lie beyond the one before it,
    // so swapped paths fail, and so does a path listed twice in the source.
    const size_t at = option.find((*it)[1].str());
    ASSERT_NE(at, std::string::npos) << (*it)[1] << " is not under --soundfont";
    EXPECT_GT(at, last) << (*it)[1] << " is named out of the program's order";
    last = at;
  }
  // Fails if the paths move to another source file or are written in another form, when the loop
  // would have little or nothing to compare.
  EXPECT_GE(places, 3);
}

}  // namespace
}  // namespace hv::test
