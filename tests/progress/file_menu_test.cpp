// The File pull-down: the order of prompts and questions, and what each item changes.
#include "progress/file_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "files_screen.h"
#include "setup/data_files.h"
#include "state/student_record.h"

namespace hv {
namespace {

using test::FilesScreen;

// A student file for `name` with `tries` tries of Triads (and one right).
void WriteStudentFile(const std::string& path, const std::string& name, uint16_t tries) {
  StudentImage image = GatherStudentImage();
  image.name = name;
  image.tallies = {};
  image.tallies[6] = ActivityTally{1, tries};
  image.entryCount = 1;
  image.entries[1] = ScoreEntry{12, 300, 36};
  FilesScreen::WriteBytes(path, EncodeStudentFile(image));
}

class FileMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { studentFileName = s.Path("Student.Dat"); }
  FilesScreen s;
};

TEST_F(FileMenuTest, SaveAsksForTheNameFirstWhileItIsNoName) {
  // The name field starts from the old name: seven backspaces take "No Name" away.
  std::string erase;
  for (int i = 0; i < 7; ++i) erase += "key BACKSPACE\n";
  s.Feed("key DOWN\nkey DOWN\nkey ENTER\n" + erase + "type Ann\nkey ENTER\nkey ENTER");
  OpenFileMenu();
  EXPECT_EQ(studentName, "Ann");
  StudentImage saved;
  ASSERT_TRUE(DecodeStudentFile(FilesScreen::ReadBytes(studentFileName), saved));
  EXPECT_EQ(saved.name, "Ann");
  EXPECT_EQ(lastFileItem, 61);
  EXPECT_FALSE(quitRequested);
}

TEST_F(FileMenuTest, SaveWithANameGoesStraightToTheFileName) {
  studentName = "Bob";
  // Enter acts on the remembered item: Save again.
  lastFileItem = 61;
  s.Feed("key ENTER\nkey BACKSPACE\nkey BACKSPACE\nkey BACKSPACE\ntype Bob\nkey ENTER");
  OpenFileMenu();
  EXPECT_EQ(studentName, "Bob");
  StudentImage saved;
  ASSERT_TRUE(DecodeStudentFile(FilesScreen::ReadBytes(s.Path("Student.Bob")), saved));
  EXPECT_EQ(saved.name, "Bob");
  EXPECT_EQ(studentFileName, s.Path("Student.Bob"));
}

TEST_F(FileMenuTest, UpAndDownWrapAndTheItemIsRemembered) {
  const auto before = FilesScreen::Frame();
  s.Feed("key UP\nkey ESC");  // from Load up to Quit
  OpenFileMenu();
  EXPECT_EQ(lastFileItem, 63);
  EXPECT_EQ(FilesScreen::Frame(), before);  // dismissed: the screen is put back
  s.Feed("key DOWN\nkey DOWN\nkey ESC");
  OpenFileMenu();
  EXPECT_EQ(lastFileItem, 60);
  EXPECT_FALSE(quitRequested);
}

TEST_F(FileMenuTest, QuitWithoutProgressEndsAtOnce) {
  lastFileItem = 62;
  s.FeedLater(FilesScreen::ClickAt(20, 95));
  OpenFileMenu();
  EXPECT_TRUE(quitRequested);
  EXPECT_EQ(lastFileItem, 62);  // a click on Quit leaves the remembered item alone
}

TEST_F(FileMenuTest, ArrowsToQuitAreRemembered) {
  lastFileItem = 62;
  s.Feed("key DOWN\nkey ENTER");
  OpenFileMenu();
  EXPECT_TRUE(quitRequested);
  EXPECT_EQ(lastFileItem, 63);  // the arrows moved the remembered item before Enter
}

TEST_F(FileMenuTest, QuitWithProgressAsksAndNoKeepsRunning) {
  student.Tally(3).tries = 1;
  const auto before = FilesScreen::Frame();
  s.FeedLater(FilesScreen::ClickAt(20, 95) + "\nwait 1\nkey N");
  OpenFileMenu();
  EXPECT_FALSE(quitRequested);
  EXPECT_EQ(FilesScreen::Frame(), before);
  s.FeedLater(FilesScreen::ClickAt(20, 95) + "\nwait 1\nkey Y");
  OpenFileMenu();
  EXPECT_TRUE(quitRequested);
}

TEST_F(FileMenuTest, EscInLoadFromAfterConfirmingKeepsTheRecord) {
  WriteStudentFile(studentFileName, "Other", 9);
  student.Tally(2) = ActivityTally{1, 2};
  studentName = "Me";
  s.Feed("key ENTER\nkey Y\nkey ESC");
  OpenFileMenu();
  EXPECT_EQ(studentName, "Me");
  EXPECT_EQ(student.Tally(2).tries, 2);
  EXPECT_EQ(student.Tally(7).tries, 0);
}

TEST_F(FileMenuTest, LoadWithProgressAndNoDoesNothing) {
  WriteStudentFile(studentFileName, "Other", 9);
  student.Tally(2).tries = 2;
  s.Feed("key ENTER\nkey N");
  OpenFileMenu();
  EXPECT_EQ(studentName, "No Name");
}

TEST_F(FileMenuTest, LoadReplacesTheRecord) {
  WriteStudentFile(studentFileName, "Other", 9);
  rememberedCount = 0;
  s.Feed("key ENTER\nkey ENTER");  // no progress: no question
  OpenFileMenu();
  EXPECT_EQ(studentName, "Other");
  EXPECT_EQ(student.Tally(7).tries, 9);
  EXPECT_EQ(entryCount, 1);
  EXPECT_EQ(rememberedCount, 1);
}

TEST_F(FileMenuTest, AddSumsTheCountsAfterARead) {
  WriteStudentFile(studentFileName, "Other", 9);
  student.Tally(7) = ActivityTally{2, 3};
  student.Tally(1) = ActivityTally{0, 5};
  s.Feed("key DOWN\nkey ENTER\nkey ENTER");
  OpenFileMenu();
  EXPECT_EQ(student.Tally(7).correct, 3);
  EXPECT_EQ(student.Tally(7).tries, 12);
  EXPECT_EQ(student.Tally(1).tries, 5);
  EXPECT_EQ(studentName, "Other");
  EXPECT_EQ(lastFileItem, 60);
}

TEST_F(FileMenuTest, AddWithoutAReadDoesNotDoubleTheCounts) {
  student.Tally(7) = ActivityTally{2, 3};
  lastFileItem = 60;
  // Cancelled prompt, then an empty name, then a file that is not there.
  s.Feed("key ENTER\nkey ESC");
  OpenFileMenu();
  EXPECT_EQ(student.Tally(7).tries, 3);
  studentFileName.clear();
  s.Feed("key ENTER\nkey ENTER");
  OpenFileMenu();
  EXPECT_EQ(student.Tally(7).tries, 3);
  studentFileName = s.Path("absent.dat");
  s.Feed("key ENTER\nkey ENTER");
  s.FeedLater("key SPACE");
  OpenFileMenu();
  EXPECT_EQ(student.Tally(7).correct, 2);
  EXPECT_EQ(student.Tally(7).tries, 3);
}

TEST_F(FileMenuTest, NewClearsAfterTheQuestionAndAsksTheName) {
  student.Tally(5) = ActivityTally{4, 4};
  entryCount = 3;
  rememberedCount = 3;
  s.Feed("key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey N");
  OpenFileMenu();
  EXPECT_EQ(student.Tally(5).tries, 4);
  EXPECT_EQ(entryCount, 3);
  s.Feed("key ENTER\nkey Y\ntype Zed\nkey ENTER");
  OpenFileMenu();
  EXPECT_EQ(student.Tally(5).tries, 0);
  EXPECT_EQ(studentName, "No NameZed");
  EXPECT_EQ(entryCount, 0);
  EXPECT_EQ(rememberedCount, 0);
}

TEST_F(FileMenuTest, ClickZones) {
  struct Case {
    double x, y;
    int16_t item;  // 0: dismissed
  };
  for (const Case& c : {Case{59, 30, 59}, Case{1, 22, 59}, Case{30, 39, 60}, Case{30, 54, 60},
                        Case{30, 55, 61}, Case{30, 86, 62}, Case{30, 87, 63}, Case{30, 103, 63},
                        Case{60, 30, 0}, Case{30, 21, 0}, Case{30, 104, 0}}) {
    lastFileItem = 62;
    student.Tally(1).tries = 1;  // Load, New and Quit ask first; Esc answers No
    studentName = "X";           // Save goes to the file name; Esc cancels it
    const auto before = FilesScreen::Frame();
    s.FeedLater(FilesScreen::ClickAt(c.x, c.y) + "\nwait 1\nkey ESC\nkey N");
    OpenFileMenu();
    if (c.item == 0) {
      EXPECT_EQ(lastFileItem, 62) << c.x << "," << c.y;
      EXPECT_EQ(FilesScreen::Frame(), before) << c.x << "," << c.y;
      // The keys fed for a prompt or question are still waiting.
      while (pc::KeyPressed()) pc::ReadKey();
    } else if (c.item != 63) {
      EXPECT_EQ(lastFileItem, c.item) << c.x << "," << c.y;
    }
    EXPECT_FALSE(quitRequested);
    while (pc::KeyPressed()) pc::ReadKey();
  }
}

}  // namespace
}  // namespace hv
