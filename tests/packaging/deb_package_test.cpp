// The Debian package made by CPack: checked by lintian, then installed with apt on this
// machine, run from /usr/bin, removed again. The install needs root and apt, and runs alone
// (RUN_SERIAL): it changes the system.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "headless_machine.h"
#include "packaging_support.h"

namespace hv::test {
namespace {

// Builds a Debian package with CPack in a temporary directory, checks its dependency list,
// installs it through apt-get, runs the installed program and removes it again. PackageInstalled
// asks dpkg's database at three points: before anything is changed, after the installation and
// after the removal. Apt puts the lock-wait options ahead of a command's own arguments. The steps
// build on each other, so a failed package build or installation ends the test before the later
// ones.
bool PackageInstalled(const std::string& name) {
  const RunResult r = RunTool("dpkg-query", {"-W", "-f=${Status}", name});
  // The exit code alone is not enough: a package removed without purging can still be known to
  // dpkg, with a status such as "deinstall ok config-files".
  return r.exitCode == 0 && r.out.find("install ok installed") != std::string::npos;
}

// Keeps debconf from asking questions that nobody would answer here.
const std::vector<std::string> kAptEnv = {"DEBIAN_FRONTEND=noninteractive"};
// apt waits for a lock another apt holds instead of failing at once.
const std::vector<std::string> kAptWait = {"-o", "DPkg::Lock::Timeout=300"};

std::vector<std::string> Apt(std::initializer_list<std::string> args) {
  std::vector<std::string> all = kAptWait;
  all.insert(all.end(), args);
  return all;
}

// The entries of a Depends field, each without spaces around it ("a | b" stays one).
std::vector<std::string> DependencyGroups(const std::string& field) {
  std::vector<std::string> groups;
  std::string text = field;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find(',', at), text.size());
    std::string group = text.substr(at, end - at);
    while (!group.empty() && group.front() == ' ') group.erase(0, 1);
    while (!group.empty() && group.back() == ' ') group.pop_back();
    if (!group.empty()) groups.push_back(group);
    at = end + 1;
  }
  return groups;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Makes the package in a fresh folder; returns the folder and the .deb's name in it.
void MakePackage(std::string& dir, std::string& deb) {
  dir = MakeTempDir("hv_deb");
  const RunResult made =
      RunTool(HV_CPACK, {"-G", "DEB", "-B", dir, "--config", HV_BUILD_DIR "/CPackConfig.cmake"});
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("harmovista_", 0) == 0 && entry.path().extension() == ".deb") deb = name;
  }
  ASSERT_FALSE(deb.empty()) << made.out;
}

TEST(DebPackage, PassesLintianAndDependsOnWhatItUses) {
  if (HV_SANITIZED) GTEST_SKIP() << "the package is made from the Release build";
  if (!OnPath("dpkg-deb")) GTEST_SKIP() << "no dpkg on this machine";
  if (!OnPath("lintian")) FAIL() << "lintian is missing: scripts/install-deps.sh installs it";
  std::string dir, deb;
  ASSERT_NO_FATAL_FAILURE(MakePackage(dir, deb));

  // The libraries' packages come from dpkg-shlibdeps, with the versions the binary needs; the
  // data packages (SoundFont, fonts) and libpq5 (loaded only for a server history) are named by
  // hand; never a build package.
  const RunResult depends = RunTool("dpkg-deb", {"-f", dir + "/" + deb, "Depends"});
  ASSERT_EQ(depends.exitCode, 0);
  for (const char* runtime :
       {"libsdl2-2.0-0 (>= ", "libfluidsynth3 (>= ", "librtmidi6 (>= ", "libsqlite3-0 (>= ",
        "libpulse0 (>= ", "libc6 (>= 2.", "libstdc++6 (>= ", "timgm6mb-soundfont",
        "hershey-fonts-data", "console-data", "libpq5"})
    EXPECT_NE(depends.out.find(runtime), std::string::npos) << runtime << ": " << depends.out;
  EXPECT_EQ(depends.out.find("-dev"), std::string::npos) << depends.out;
  // The SoundFont the program is tuned for is a dependency of its own, never one choice among
  // several (apt would stop at whichever is installed already).
  const std::vector<std::string> groups = DependencyGroups(depends.out);
  EXPECT_NE(std::find(groups.begin(), groups.end(), "timgm6mb-soundfont"), groups.end())
      << depends.out;

  // No error and no warning; every tag lintian emits is listed so a new one is seen.
  const RunResult lint =
      RunTool("lintian", {"--fail-on", "error,warning", "--no-tag-display-limit", dir + "/" + deb},
              {}, 600000);
  EXPECT_EQ(lint.exitCode, 0) << lint.out << lint.err;
  std::istringstream lines(lint.out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.rfind("E: ", 0) != 0 && line.rfind("W: ", 0) != 0) << line;

  // Hardening and stripping are lintian's tags of level info: asked for by name.
  const RunResult hardening =
      RunTool("lintian",
              {"--display-info", "--tags",
               "hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-pie,"
               "binary-has-unneeded-section,unstripped-binary-or-object",
               dir + "/" + deb},
              {}, 600000);
  EXPECT_EQ(hardening.exitCode, 0) << hardening.err;
  EXPECT_EQ(hardening.out, "");
}

TEST(DebPackage, InstallsRunsFromUsrBinAndIsRemoved) {
  if (HV_SANITIZED) GTEST_SKIP() << "the package is made from the Release build";
  if (geteuid() != 0) GTEST_SKIP() << "installing a package needs root";
  if (!OnPath("apt-get") || !OnPath("dpkg-deb")) GTEST_SKIP() << "no apt on this machine";
  if (PackageInstalled("harmovista"))
    GTEST_SKIP() << "harmovista is installed on this machine already; the test leaves it be";

  std::string dir, deb;
  ASSERT_NO_FATAL_FAILURE(MakePackage(dir, deb));

  ChildProcess install("apt-get", Apt({"install", "-y", "--no-install-recommends", "./" + deb}),
                       dir, kAptEnv);
  const RunResult installed = install.Wait(600000);
  ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  EXPECT_TRUE(PackageInstalled("harmovista"));

  const RunResult version = RunTool("/usr/bin/harmovista", {"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.out.rfind("Harmovista ", 0), 0u) << version.out;
  // A short headless run from /usr/bin: the first-run page, then the window's close button.
  WriteFileText(dir + "/script.txt", "wait 2000\nkey ESC\nwait 500\ntext page\nclose\n");
  ChildProcess run(
      "/usr/bin/harmovista",
      {"--headless", "--data-dir=" + dir + "/data", "--script=script.txt", "--out-dir=out"}, dir);
  const RunResult ran = run.Wait(60000);
  EXPECT_EQ(ran.exitCode, 0) << ran.err;
  EXPECT_NE(ReadFileText(dir + "/out/page.txt").find("Setup MIDI Instruments"), std::string::npos);
  // On a base with only the SoundFont files the package's own dependencies bring (a data
  // folder of its own, holding links to those packages' files), the program takes TimGM6mb.
  const std::string base = dir + "/base";
  const RunResult depends = RunTool("dpkg-deb", {"-f", dir + "/" + deb, "Depends"});
  for (const std::string& group : DependencyGroups(depends.out)) {
    if (group.find('|') != std::string::npos) continue;
    const std::string package = group.substr(0, group.find(' '));
    for (const std::string& file : SplitLines(RunTool("dpkg", {"-L", package}).out)) {
      if (file.rfind("/usr/share/sounds/", 0) != 0 || !std::filesystem::is_regular_file(file))
        continue;
      const std::filesystem::path link = base + file.substr(4);  // base + /share/sounds/...
      std::filesystem::create_directories(link.parent_path());
      std::filesystem::create_symlink(file, link);
    }
  }
  ChildProcess list("/usr/bin/harmovista", {"--list-midi-ports"}, dir,
                    {"XDG_DATA_DIRS=" + base + "/share"});
  const RunResult listed = list.Wait(60000);
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("SoundFont " + base + "/share/sounds/sf2/TimGM6mb.sf2"),
            std::string::npos)
      << listed.out;
  const RunResult files = RunTool("dpkg", {"-L", "harmovista"});
  for (const char* file :
       {"/usr/share/applications/org.vantok.harmovista.desktop",
        "/usr/share/metainfo/org.vantok.harmovista.metainfo.xml",
        "/usr/share/man/man1/harmovista.1.gz", "/usr/share/doc/harmovista/copyright",
        "/usr/share/doc/harmovista/changelog.gz"})
    EXPECT_NE(files.out.find(file), std::string::npos) << file;

  ChildProcess remove("apt-get", Apt({"remove", "-y", "--purge", "harmovista"}), "/", kAptEnv);
  const RunResult removed = remove.Wait(600000);
  EXPECT_EQ(removed.exitCode, 0) << removed.out << removed.err;
  EXPECT_FALSE(PackageInstalled("harmovista"));
  EXPECT_FALSE(FileExists("/usr/bin/harmovista"));
  EXPECT_FALSE(FileExists("/usr/share/applications/org.vantok.harmovista.desktop"));
}

}  // namespace
}  // namespace hv::test
