// A teacher's assignment file on the desktop: the installed MIME type that names *.hva, the
// desktop entry that opens it, the examples installed beside the documentation, and a
// double-click: the installed entry's Exec line with the file put in for %f, run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "e2e/e2e_support.h"
#include "headless_machine.h"
#include "history/sqlite_file.h"
#include "packaging_support.h"
#include "setup_file.h"

namespace hv::test {
namespace {

class AssignmentFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = MakeTempDir("hv_install_assignments");
    install_ = RunTool(HV_CMAKE, {"--install", HV_BUILD_DIR, "--prefix", prefix_});
  }
  static std::string Path(const std::string& relative) { return prefix_ + "/" + relative; }
  void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.out << install_.err; }
  // The main entry's Exec line (the first one, before the actions).
  static std::string ExecLine() {
    std::istringstream text(ReadFileText(Path("share/applications/org.vantok.harmovista.desktop")));
    for (std::string line; std::getline(text, line);) {
      if (line.rfind("Exec=", 0) == 0) return line.substr(5);
    }
    return {};
  }
  // The Exec line's words with `file` for %f (empty: none, as a start from the menu), the
  // installed program for its name, run headless on `script` with the data folder under
  // `home`.
  static RunResult DoubleClick(const std::string& file, const std::string& home,
                               const std::string& script) {
    std::vector<std::string> words;
    std::istringstream line(ExecLine());
    for (std::string word; line >> word;) {
      const size_t code = word.find("%f");
      if (code != std::string::npos) word.replace(code, 2, file);
      words.push_back(word);
    }
    EXPECT_FALSE(words.empty());
    if (words.empty()) return {};
    EXPECT_EQ(words[0], "harmovista");
    const std::string program = Path("bin/harmovista");
    words.erase(words.begin());
    WriteFileText(home + "/script.txt", script);
    words.insert(words.begin(), {"--headless", "--script=" + home + "/script.txt"});
    ChildProcess child(program, words, home,
                       {"XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config"});
    return child.Wait();
  }
  static std::string prefix_;
  static RunResult install_;
};
std::string AssignmentFiles::prefix_;
RunResult AssignmentFiles::install_;

TEST_F(AssignmentFiles, TheMimeTypeNamesHvaFilesAndTheEntryOpensThem) {
  const std::string xml = Path("share/mime/packages/org.vantok.harmovista.xml");
  ASSERT_TRUE(FileExists(xml));
  if (!OnPath("update-mime-database")) FAIL() << "update-mime-database (shared-mime-info) missing";
  // The database the desktop builds from it maps *.hva to the type.
  const std::string share = MakeTempDir("hv_mime");
  const std::string mime = share + "/mime";
  std::filesystem::create_directories(mime + "/packages");
  std::filesystem::copy_file(xml, mime + "/packages/org.vantok.harmovista.xml");
  const RunResult update = RunTool("update-mime-database", {mime}, {"XDG_DATA_HOME=" + share});
  ASSERT_EQ(update.exitCode, 0) << update.out << update.err;
  EXPECT_EQ(update.err, "") << "no warnings";
  const std::string globs = ReadFileText(mime + "/globs2");
  EXPECT_NE(globs.find(":application/x-harmovista-assignment:*.hva"), std::string::npos) << globs;

  const std::string entry = ReadFileText(Path("share/applications/org.vantok.harmovista.desktop"));
  EXPECT_NE(entry.find("\nMimeType=application/x-harmovista-assignment;\n"), std::string::npos);
  EXPECT_EQ(ExecLine(), "harmovista --menu --assignment=%f");
}

TEST_F(AssignmentFiles, TheExamplesAreInstalledAndRead) {
  for (const char* name :
       {"first-year-intervals-and-triads.hva", "rhythm-week.hva", "final-test.hva"}) {
    const std::string installed = Path(std::string("share/doc/harmovista/assignments/") + name);
    ASSERT_TRUE(FileExists(installed)) << name;
    EXPECT_EQ(ReadFileText(installed),
              ReadFileText(std::string(HV_SOURCE_DIR) + "/docs/assignments/" + name));
  }
}

// The student double-clicks the teacher's file: the program starts on it in its data folder
// and the answers carry the assignment. From the menu, with no file, it starts as before.
TEST_F(AssignmentFiles, ADoubleClickStartsTheProgramOnTheFile) {
  const std::string home = MakeTempDir("hv_double_click");
  std::filesystem::create_directories(home + "/data/harmovista");
  WriteSetupFile(home + "/data/harmovista");
  std::filesystem::create_directories(home + "/From the teacher");
  const std::string file = home + "/From the teacher/week 1.hva";
  WriteFileText(file,
                "title = \"Week 1\"\n[[part]]\nactivity = \"Triads\"\nlevel = 1\nproblems = 1\n"
                "mode = \"test\"\npass_mark = 100\n");
  Script script(kVgaScreen);
  script.Start().Key("ALT-A").Key("ENTER").Settle(60).Key("1").Settle(60);
  script.Key("SPACE").Key("ESC").Settle(20).QuitDiscarding();
  const RunResult run = DoubleClick(file, home, script.Text());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto db = OpenSqlite(home + "/data/harmovista/Harmvst.sqlite");
  EXPECT_EQ(QueryRows(db.get(), "SELECT assignment, part, attempt, mode, activity FROM answers"),
            (std::vector<std::vector<std::string>>{{"Week 1", "1", "1", "test", "7"}}));

  const std::string plain = MakeTempDir("hv_menu_start");
  std::filesystem::create_directories(plain + "/data/harmovista");
  WriteSetupFile(plain + "/data/harmovista");
  Script quit(kVgaScreen);
  quit.Start().Quit();
  const RunResult menu = DoubleClick("", plain, quit.Text());
  EXPECT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_EQ(menu.err.find("assignment"), std::string::npos) << menu.err;
}

}  // namespace
}  // namespace hv::test
