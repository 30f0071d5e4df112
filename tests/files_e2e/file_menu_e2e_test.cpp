// The File menu of the real program: a student's progress saved, the program left and started
// again with the file, Load, Add, New and Quit with their questions, and student files that
// cannot be read at start-up.
#include <gtest/gtest.h>

#include "files_e2e.h"
#include "shell/startup.h"

namespace hv {
namespace {

using test::Script;

constexpr int kTriads = 7;

TEST(FileMenuE2e, SavedProgressIsFoundBackOnTheNextStart) {
  const std::string dir = test::PreparedDir("save_again");
  test::WriteStudentFile(dir + "/Anna.Dat", "Anna", {{kTriads, {2, 3}}, {1, {1, 1}}});

  // First run: a note on the staff and a slower speed, then Save over the file it came from.
  Script first(test::kVgaScreen);
  first.Start().Click(300, test::RowY(15)).Click(380, test::RowY(24)).Key("+").Key("+");
  first.Shot("before");
  test::FileItem(first, 61).Key("ENTER").Shot("replace").Key("Y").Shot("saved");
  test::QuitByClick(first, "Y");
  test::RunResult run = test::RunHarmovista({"Anna.Dat"}, first.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const StudentImage saved = test::ReadStudentFile(dir + "/Anna.Dat");
  EXPECT_EQ(saved.name, "Anna");
  EXPECT_EQ(saved.tallies[kTriads - 1].correct, 2);
  EXPECT_EQ(saved.tallies[kTriads - 1].tries, 3);
  EXPECT_EQ(saved.speed, 45);  // "+" is faster: a smaller speed value
  EXPECT_EQ(saved.entryCount, 2);
  EXPECT_EQ(saved.entries[1].position, 15);
  EXPECT_EQ(saved.entries[2].position, 24);

  // Second run with the file on the command line: the same screen, and a copy of the state
  // saved under another name is the same file byte for byte.
  Script second(test::kVgaScreen);
  second.Start().Shot("after");
  test::FileItem(second, 61);
  test::Retype(second, 8, "Copy.Dat").Settle();
  test::QuitByClick(second, "Y");
  run = test::RunHarmovista({"Anna.Dat"}, second.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  test::PngImage before, replace, after;
  ASSERT_TRUE(test::LoadPng(dir + "/before.png", before));
  ASSERT_TRUE(test::LoadPng(dir + "/replace.png", replace));
  ASSERT_TRUE(test::LoadPng(dir + "/after.png", after));
  EXPECT_EQ(test::DifferingPixels(before, after), 0);
  // "File Exists. Replace it?" was asked before the file was written over.
  EXPECT_GT(test::DifferingPixels(before, replace), 500);
  EXPECT_EQ(test::ReadBytesOf(dir + "/Copy.Dat"), test::ReadBytesOf(dir + "/Anna.Dat"));
  test::Done(dir);
}

// A student name too long for the status box stops at the box's right frame: on every display
// the frame and the strip beside it look as they do with a short name.
TEST(FileMenuE2e, ALongStudentNameStopsAtTheStatusBoxFrame) {
  const struct {
    const char* display;
    test::Screen screen;
  } cases[] = {{"vga", test::kVgaScreen}, {"cga", test::kCgaScreen}, {"herc", test::kHercScreen}};
  for (const auto& c : cases) {
    const std::string dir = test::PreparedDir(std::string("long_name_") + c.display);
    test::WriteStudentFile(dir + "/Short.Dat", "Anna", {});
    test::WriteStudentFile(dir + "/Long.Dat", std::string(64, 'W'), {});
    test::PngImage shot[2];
    for (int k = 0; k < 2; ++k) {
      Script script(c.screen);
      script.Start().Shot("status").Quit();
      const test::RunResult run = test::RunHarmovista(
          {std::string("--display=") + c.display, k == 0 ? "Short.Dat" : "Long.Dat"}, script.Text(),
          dir);
      ASSERT_EQ(run.exitCode, 0) << c.display << ": " << run.err;
      ASSERT_TRUE(test::LoadPng(dir + "/status.png", shot[k])) << c.display;
    }
    // From the last pixel column inside the frame to the screen's edge, over the status box.
    const int x1 = c.screen.DevX(639) - 1;
    int differing = 0;
    for (int y = c.screen.DevY(300); y < c.screen.height; ++y) {
      for (int x = x1; x < c.screen.width; ++x) differing += shot[0].At(x, y) != shot[1].At(x, y);
    }
    EXPECT_EQ(differing, 0) << c.display;
    test::Done(dir);
  }
}

TEST(FileMenuE2e, SaveAsksForTheNameFirstWhileItIsNoName) {
  const std::string dir = test::PreparedDir("save_noname");
  Script script(test::kVgaScreen);
  script.Start().Click(300, test::RowY(18));
  test::FileItem(script, 61).Shot("name");
  // The field starts from "No Name"; then the file name prompt takes "Student.Dat" as it is.
  test::Retype(script, 7, "Ann").Shot("file");
  script.Key("ENTER");
  test::QuitByClick(script);
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const StudentImage saved = test::ReadStudentFile(dir + "/Student.Dat");
  EXPECT_EQ(saved.name, "Ann");
  EXPECT_EQ(saved.entryCount, 1);
  test::Done(dir);
}

TEST(FileMenuE2e, QuitWithProgressAsksAndNoKeepsRunning) {
  const std::string dir = test::PreparedDir("quit_progress");
  test::WriteStudentFile(dir + "/Anna.Dat", "Anna", {{3, {0, 1}}});
  Script script(test::kVgaScreen);
  script.Start().Shot("main");
  test::FileItem(script, 63).Shot("asked").Key("N").Shot("kept");
  test::QuitByClick(script, "Y");
  const test::RunResult run = test::RunHarmovista({"Anna.Dat"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Harmovista Demo"), std::string::npos) << run.out;
  test::PngImage main, asked, kept;
  ASSERT_TRUE(test::LoadPng(dir + "/main.png", main));
  ASSERT_TRUE(test::LoadPng(dir + "/asked.png", asked));
  ASSERT_TRUE(test::LoadPng(dir + "/kept.png", kept));
  // The question box stands inside (220, 175)-(420, 225); No puts the main screen back.
  const test::Screen& s = test::kVgaScreen;
  int changed = 0;
  for (int y = s.DevY(175); y <= s.DevY(225); ++y)
    for (int x = s.DevX(220); x <= s.DevX(420); ++x) changed += main.At(x, y) != asked.At(x, y);
  EXPECT_GT(changed, 300);
  EXPECT_EQ(test::DifferingPixels(main, kept), 0);
  test::Done(dir);
}

TEST(FileMenuE2e, EscInLoadFromAfterConfirmingKeepsTheRecord) {
  const std::string dir = test::PreparedDir("load_esc");
  test::WriteStudentFile(dir + "/Anna.Dat", "Anna", {{kTriads, {2, 3}}});
  test::WriteStudentFile(dir + "/Other.Dat", "Other", {{kTriads, {1, 9}}});
  Script script(test::kVgaScreen);
  script.Start();
  test::FileItem(script, 59).Key("Y");
  for (int i = 0; i < 8; ++i) script.Line("key BACKSPACE");
  script.Line("type Other.Dat").Key("ESC");
  test::FileItem(script, 61);
  test::Retype(script, 8, "Copy.Dat").Settle();
  test::QuitByClick(script, "Y");
  const test::RunResult run = test::RunHarmovista({"Anna.Dat"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(test::ReadBytesOf(dir + "/Copy.Dat"), test::ReadBytesOf(dir + "/Anna.Dat"));
  test::Done(dir);
}

TEST(FileMenuE2e, LoadReplacesTheRecord) {
  const std::string dir = test::PreparedDir("load");
  test::WriteStudentFile(dir + "/Anna.Dat", "Anna", {{kTriads, {2, 3}}});
  test::WriteStudentFile(dir + "/Other.Dat", "Other", {{5, {1, 9}}});
  Script script(test::kVgaScreen);
  script.Start();
  test::FileItem(script, 59).Key("Y");
  test::Retype(script, 8, "Other.Dat");
  // The file name follows the load: Save offers "Other.Dat".
  test::FileItem(script, 61);
  test::Retype(script, 9, "Copy.Dat").Settle();
  test::QuitByClick(script, "Y");
  const test::RunResult run = test::RunHarmovista({"Anna.Dat"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(test::ReadBytesOf(dir + "/Copy.Dat"), test::ReadBytesOf(dir + "/Other.Dat"));
  test::Done(dir);
}

TEST(FileMenuE2e, AddSumsOnlyWhatWasRead) {
  const std::string dir = test::PreparedDir("add");
  test::WriteStudentFile(dir + "/Anna.Dat", "Anna", {{kTriads, {2, 3}}, {1, {4, 4}}});
  test::WriteStudentFile(dir + "/Other.Dat", "Other", {{kTriads, {1, 9}}});
  Script script(test::kVgaScreen);
  script.Start();
  // A file that is not there: reported, and the counts stay as they are.
  test::FileItem(script, 60);
  test::Retype(script, 8, "Nothing.Dat").Shot("not_found").Key("SPACE");
  // Then the real one.
  test::FileItem(script, 60);
  test::Retype(script, 11, "Other.Dat");
  test::FileItem(script, 61);
  test::Retype(script, 9, "Sum.Dat").Settle();
  test::QuitByClick(script, "Y");
  const test::RunResult run = test::RunHarmovista({"Anna.Dat"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const StudentImage sum = test::ReadStudentFile(dir + "/Sum.Dat");
  EXPECT_EQ(sum.name, "Other");
  EXPECT_EQ(sum.tallies[kTriads - 1].correct, 3);
  EXPECT_EQ(sum.tallies[kTriads - 1].tries, 12);
  EXPECT_EQ(sum.tallies[0].correct, 4);
  EXPECT_EQ(sum.tallies[0].tries, 4);
  EXPECT_FALSE(test::FileExists(dir + "/Nothing.Dat"));
  test::Done(dir);
}

TEST(FileMenuE2e, NewClearsTheRecordAfterTheQuestion) {
  const std::string dir = test::PreparedDir("new");
  test::WriteStudentFile(dir + "/Anna.Dat", "Anna", {{kTriads, {2, 3}}});
  Script script(test::kVgaScreen);
  script.Start().Click(300, test::RowY(15)).Shot("note");
  // No keeps everything.
  test::FileItem(script, 62).Key("N").Shot("kept");
  test::FileItem(script, 62).Key("Y");
  test::Retype(script, 4, "Bert").Shot("new");
  test::FileItem(script, 61);
  test::Retype(script, 8, "Bert.Dat").Settle();
  test::QuitByClick(script);  // no progress left: no question
  const test::RunResult run = test::RunHarmovista({"Anna.Dat"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const StudentImage bert = test::ReadStudentFile(dir + "/Bert.Dat");
  EXPECT_EQ(bert.name, "Bert");
  EXPECT_EQ(bert.entryCount, 0);
  for (const ActivityTally& t : bert.tallies) EXPECT_EQ(t.tries, 0);
  test::PngImage note, kept, fresh;
  ASSERT_TRUE(test::LoadPng(dir + "/note.png", note));
  ASSERT_TRUE(test::LoadPng(dir + "/kept.png", kept));
  ASSERT_TRUE(test::LoadPng(dir + "/new.png", fresh));
  EXPECT_EQ(test::DifferingPixels(note, kept), 0);
  EXPECT_GT(test::DifferingPixels(note, fresh), 0);  // the note and the name are gone
  test::Done(dir);
}

// Closing the window while a menu, a prompt or a setup page is up leaves it at once; the
// program then asks as Quit does, and No keeps it running.
TEST(FileMenuE2e, ClosingTheWindowFromAMenuPromptOrPageAsksAsQuitDoes) {
  struct Case {
    const char* name;
    std::vector<std::string> opening;  // keys that open the menu, prompt or page
  };
  const Case cases[] = {
      {"file_menu", {"ALT-F"}},
      {"save_prompt", {"ALT-F", "DOWN", "DOWN", "ENTER"}},
      {"setup_page", {"ALT-S", "DOWN", "ENTER"}},
      {"help_menu", {"ALT-H"}},
      {"performance_menu", {"ALT-P"}},
  };
  for (const Case& c : cases) {
    const std::string dir = test::PreparedDir(std::string("close_") + c.name);
    test::WriteStudentFile(dir + "/Anna.Dat", "Anna", {{kTriads, {2, 3}}});
    const auto before = test::ReadBytesOf(dir + "/Anna.Dat");
    Script script(test::kVgaScreen);
    script.Start().Shot("main");
    for (const std::string& key : c.opening) script.Key(key);
    script.Line("close").Settle(20).Shot("asked").Key("N").Shot("kept");
    script.Line("close").Settle(20).Key("Y").Settle(40);
    const test::RunResult run = test::RunHarmovista({"Anna.Dat"}, script.Text(), dir);
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    EXPECT_NE(run.out.find("Harmovista Demo"), std::string::npos) << c.name;
    test::PngImage main, asked, kept;
    ASSERT_TRUE(test::LoadPng(dir + "/main.png", main)) << c.name;
    ASSERT_TRUE(test::LoadPng(dir + "/asked.png", asked)) << c.name;
    ASSERT_TRUE(test::LoadPng(dir + "/kept.png", kept)) << c.name;
    // "Discard your work?" stands in its box; No gives back the main screen as it was.
    const test::Screen& s = test::kVgaScreen;
    int changed = 0;
    for (int y = s.DevY(175); y <= s.DevY(225); ++y)
      for (int x = s.DevX(220); x <= s.DevX(420); ++x) changed += main.At(x, y) != asked.At(x, y);
    EXPECT_GT(changed, 300) << c.name;
    EXPECT_EQ(test::DifferingPixels(main, kept), 0) << c.name;
    EXPECT_EQ(test::ReadBytesOf(dir + "/Anna.Dat"), before) << c.name;  // nothing was saved
    test::Done(dir);
  }
}

TEST(FileMenuE2e, AStudentFileThatCannotBeReadAtStartUp) {
  struct Case {
    const char* file;
    const char* content;  // null: no such file
    const char* line;
  };
  for (const Case& c :
       {Case{"Missing.Dat", nullptr, "File Not Found.  Press any key."},
        Case{"Bad.Dat", "hvs2 lower-case tag", "Not a valid Student File.  Press any key."}}) {
    const std::string dir = test::PreparedDir("startup_student");
    if (c.content != nullptr) test::WriteFileText(dir + "/" + c.file, c.content);
    Script script(test::kVgaScreen);
    script.Settle(20).Text("error").Key("SPACE").Start();
    // The name given on the command line is kept: Save writes it.
    test::FileItem(script, 61);
    test::Retype(script, 7, "Ann").Key("ENTER").Key("Y");
    test::QuitByClick(script);
    const test::RunResult run = test::RunHarmovista({c.file}, script.Text(), dir);
    ASSERT_EQ(run.exitCode, 0) << c.file << ": " << run.err;
    const auto rows = test::ReadTextDump(dir + "/error.txt");
    bool found = false;
    for (const auto& row : rows) {
      found |= test::Cells({row}, 1, 1, static_cast<int>(std::string(c.line).size())) == c.line;
    }
    EXPECT_TRUE(found) << c.file << ": " << test::ReadFileText(dir + "/error.txt");
    EXPECT_EQ(test::ReadStudentFile(dir + "/" + c.file).name, "Ann") << c.file;
    test::Done(dir);
  }
}

// Closing the window while a start-up file error waits for its key goes on with the start-up
// and then ends the program as a close request does (no progress: at once, with the banner).
TEST(FileMenuE2e, AWindowCloseEndsAStartUpFileError) {
  const std::string dir = test::PreparedDir("startup_close");
  Script script(test::kVgaScreen);
  script.Settle(20).Text("error").Line("close").Settle(40);
  const test::RunResult run = test::RunHarmovista({"Missing.Dat"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(test::ReadFileText(dir + "/error.txt").find("File Not Found.  Press any key."),
            std::string::npos);
  EXPECT_NE(run.out.find("Harmovista Demo"), std::string::npos) << run.out;
  test::Done(dir);
}

}  // namespace
}  // namespace hv
