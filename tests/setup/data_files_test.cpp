// Loading and saving setup and student files on disk: messages, the replace question, a failed
// read that changes nothing, and a failed save that keeps the file it would replace.
#include "setup/data_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files_screen.h"
#include "midi/performance.h"
#include "screen/message_boxes.h"
#include "state/student_record.h"

namespace hv {
namespace {

using test::FilesScreen;

// The text-screen form of the messages can be read back; it is used while starting up.
void TextMessages() {
  // Leaving graphics, clearing the page and setting startingUp belong together: the message then
  // lands on the first text row, where FirstTextLine looks for it.
  pc::Gfx().RestoreCrtMode();
  pc::Text().ClrScr();
  startingUp = true;
}

// Text rows come padded with blanks, which are cut off so that a message can be compared exactly.
// A blank row gives an empty string.
std::string FirstTextLine() {
  std::string line = FilesScreen::TextLines()[0];
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

TEST(DataFiles, SetupFileRoundTripOnDisk) {
  FilesScreen s;
  const std::string name = s.Path("Harmvst.Dat");
  setup.Instrument(3).program = 99;
  // The name is exactly sixteen characters, the width of its field in the file, so it comes back
  // without added padding.
  setup.instrumentNames[2] = "Oboe            ";
  setup.midi.dataPort = 0x300;
  ASSERT_TRUE(SaveSetupFile(name));
  const auto bytes = FilesScreen::ReadBytes(name);
  // Four bytes of tag and 271 of setup block.
  ASSERT_EQ(bytes.size(), 275u);
  EXPECT_EQ(bytes, EncodeSetupFile(setup));
  EXPECT_FALSE(test::FileExists(SaveTemporaryName(name)));

  // Defaults are restored first, so the values checked below can only have come from the file.
  SetDefaults();
  ASSERT_TRUE(LoadSetupFile(name));
  EXPECT_EQ(setup.Instrument(3).program, 99);
  EXPECT_EQ(setup.instrumentNames[2], "Oboe            ");
  EXPECT_EQ(setup.midi.dataPort, 0x300);
}

TEST(DataFiles, StudentFileCarriesProgressSettingsAndScore) {
  FilesScreen s;
  const std::string name = s.Path("Student.Dat");
  studentName = "Mary";
  student.Tally(7) = ActivityTally{3, 4};
  currentIcon = 46;
  // Just the speed is assigned, not the note length. Loading has to derive noteLength as ten times
  // the speed, 700, and the sounding length as a quarter of that, 175.
  speed = 70;
  setup.articulation = ARTICULATION_STACCATO;
  setup.ColorSlot(1) = 3;
  entryCount = 2;
  ScoreBuffer[1] = ScoreEntry{15, 200, 37};
  ScoreBuffer[2] = ScoreEntry{20, 260, 47};
  ASSERT_TRUE(SaveStudentFile(name));
  // 338 bytes are fixed, the name adds its 4 characters and the two score entries add 6 bytes
  // each.
  EXPECT_EQ(FilesScreen::ReadBytes(name).size(), 338u + 4 + 12);

  SetDefaults();
  ClearScoreBuffer();
  ASSERT_TRUE(LoadStudentFile(name));
  EXPECT_EQ(studentName, "Mary");
  EXPECT_EQ(student.Tally(7).correct, 3);
  EXPECT_EQ(student.Tally(7).tries, 4);
  EXPECT_EQ(currentIcon, 46);
  EXPECT_EQ(speed, 70);
  EXPECT_EQ(noteLength, 700);
  EXPECT_EQ(soundingLength, 175);  // Staccato from the file's setup block
  EXPECT_EQ(setup.ColorSlot(1), 3);
  EXPECT_EQ(entryCount, 2);
  EXPECT_EQ(ScoreBuffer[2], (ScoreEntry{20, 260, 47}));
}

TEST(DataFiles, MissingFileReportsAndChangesNothing) {
  FilesScreen s;
  TextMessages();
  setup.replayCount = 7;
  // The key answers the message's wait; it has to be queued before the load is called.
  s.Feed("key SPACE");
  EXPECT_FALSE(LoadSetupFile(s.Path("none.dat")));
  EXPECT_EQ(FirstTextLine(), "File Not Found.  Press any key.");
  EXPECT_EQ(setup.replayCount, 7);

  // The page is cleared and the cursor sent home so that the second message also starts on the
  // first row.
  pc::Text().ClrScr();
  pc::Text().GotoXY(1, 1);
  s.Feed("key SPACE");
  EXPECT_FALSE(LoadStudentFile(s.Path("missing/folder/x.dat")));
  EXPECT_EQ(FirstTextLine(), "File Not Found.  Press any key.");
}

TEST(DataFiles, TagDifferingOnlyInCaseIsNotValid) {
  FilesScreen s;
  TextMessages();
  auto bytes = EncodeSetupFile(setup);
  bytes[0] = 'h';
  // The block starts after the four tag bytes, and the replay count is byte 85 of it.
  bytes[4 + 85] = 50;  // a replay count that must not arrive
  FilesScreen::WriteBytes(s.Path("lower.dat"), bytes);
  s.Feed("key SPACE");
  EXPECT_FALSE(LoadSetupFile(s.Path("lower.dat")));
  EXPECT_EQ(FirstTextLine(), "Not a valid Setup File.  Press any key.");
  EXPECT_EQ(setup.replayCount, 2);

  // A setup file is not a student file either.
  pc::Text().ClrScr();
  pc::Text().GotoXY(1, 1);
  FilesScreen::WriteBytes(s.Path("setup.dat"), EncodeSetupFile(setup));
  // A name set beforehand shows that the refused file did not reach the student's data.
  studentName = "Kept";
  s.Feed("key SPACE");
  EXPECT_FALSE(LoadStudentFile(s.Path("setup.dat")));
  EXPECT_EQ(FirstTextLine(), "Not a valid Student File.  Press any key.");
  EXPECT_EQ(studentName, "Kept");
}

TEST(DataFiles, ReadOnlySetupFileIsRead) {
  FilesScreen s;
  auto bytes = EncodeSetupFile(setup);
  bytes[4 + 85] = 9;
  const std::string name = s.Path("ro.dat");
  FilesScreen::WriteBytes(name, bytes);
  // With mode 0444 an ordinary user can open the file for reading but not for writing, so loading
  // must not ask for write access.
  ASSERT_EQ(chmod(name.c_str(), 0444), 0);
  EXPECT_TRUE(LoadSetupFile(name));
  EXPECT_EQ(setup.replayCount, 9);
}

TEST(DataFiles, ReplacingAnExistingFileAsksFirst) {
  FilesScreen s;
  const std::string name = s.Path("Harmvst.Dat");
  FilesScreen::WriteBytes(name, {'o', 'l', 'd'});
  // N makes the save return false with the old bytes in place; Y lets the same call replace them.
  s.Feed("key N");
  EXPECT_FALSE(SaveSetupFile(name));
  EXPECT_EQ(FilesScreen::ReadBytes(name), (std::vector<uint8_t>{'o', 'l', 'd'}));
  s.Feed("key Y");
  EXPECT_TRUE(SaveSetupFile(name));
  EXPECT_EQ(FilesScreen::ReadBytes(name), EncodeSetupFile(setup));
  EXPECT_FALSE(test::FileExists(SaveTemporaryName(name)));
}

TEST(DataFiles, FailedWriteKeepsTheOldFile) {
  FilesScreen s;
  const std::string name = s.Path("Student.Dat");
  const std::vector<uint8_t> old = {'H', 'v', 's', '2', 1, 2, 3};
  FilesScreen::WriteBytes(name, old);
  // 100 bytes cannot hold a student file, which takes at least 338, so the save fails after the
  // replace question has been answered with Y.
  pc::Files().SetFreeSpace(100);  // the machine's disk fills up part way through the save
  s.Feed("key Y");
  s.FeedLater("key SPACE");
  EXPECT_FALSE(SaveStudentFile(name));
  EXPECT_EQ(FilesScreen::ReadBytes(name), old);
  EXPECT_FALSE(test::FileExists(SaveTemporaryName(name)));
  // "Disk Full, or Not Ready.  Click or Press a key." was written at (10, 240).
  const int y = ToDevY(240);
  // The message is drawn in graphics here and cannot be read back as text, so the pixels of its
  // colour are counted in the ten device rows ending at its baseline.
  EXPECT_GT(FilesScreen::CountColour(DrawColor[10], ToDevX(10), y - 9, 639, y), 100);
}

TEST(DataFiles, FailedWriteReportsDiskFull) {
  FilesScreen s;
  TextMessages();
  pc::Files().SetFreeSpace(0);  // a full disk
  // No Y is queued, because a file that does not exist yet raises no replace question.
  s.Feed("key SPACE");
  EXPECT_FALSE(SaveSetupFile(s.Path("new.dat")));
  EXPECT_EQ(FirstTextLine(), "Disk Full, or Not Ready.  Press any key.");
  EXPECT_FALSE(test::FileExists(s.Path("new.dat")));
}

TEST(DataFiles, SaveIntoAMissingFolderReportsDiskFull) {
  FilesScreen s;
  TextMessages();
  // A folder that cannot be written to gives the same message as a full disk, and one key
  // dismisses it.
  s.Feed("key SPACE");
  EXPECT_FALSE(SaveSetupFile(s.Path("no/such/folder/x.dat")));
  EXPECT_EQ(FirstTextLine(), "Disk Full, or Not Ready.  Press any key.");
}

TEST(DataFiles, AReadOnlyFileIsNotWrittenOver) {
  FilesScreen s;
  const std::string name = s.Path("Harmvst.Dat");
  FilesScreen::WriteBytes(name, {'o', 'l', 'd'});
  ASSERT_EQ(chmod(name.c_str(), 0444), 0);
  TextMessages();
  // Y agrees to the replacement and SPACE dismisses the message. On POSIX systems renaming over a
  // file depends on the folder's permissions, not the file's, so a rename alone would not refuse a
  // read-only target.
  s.Feed("key Y\nkey SPACE");
  EXPECT_FALSE(SaveSetupFile(name));
  EXPECT_EQ(FilesScreen::ReadBytes(name), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(FirstTextLine(), "Disk Full, or Not Ready.  Press any key.");
  EXPECT_FALSE(test::FileExists(SaveTemporaryName(name)));
}

// A real full disk: a small file system that the old file fills.
TEST(DataFiles, SaveOntoAFullDiskKeepsTheOldFile) {
  FilesScreen s;
  const std::string folder = s.Path("small");
  std::filesystem::create_directory(folder);
  // Mounting needs root, and the user check comes first so that mount is not tried without it.
  // Everyone else skips the test.
  if (geteuid() != 0 || mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k") != 0) {
    GTEST_SKIP() << "needs to mount a small tmpfs (root)";
  }
  const std::string name = folder + "/Student.Dat";
  // A tmpfs hands out whole pages, so with 4 KB pages these 3000 bytes take up all of the space
  // and leave none for a second file.
  std::vector<uint8_t> old(3000, 7);
  FilesScreen::WriteBytes(name, old);
  TextMessages();
  studentName = "Newer Student Name";
  s.Feed("key Y\nkey SPACE");
  // The results are gathered before umount, because the contents of a tmpfs vanish with it; the
  // checks follow afterwards.
  const bool saved = SaveStudentFile(name);
  const auto after = FilesScreen::ReadBytes(name);
  const bool temporaryLeft = test::FileExists(SaveTemporaryName(name));
  umount(folder.c_str());
  EXPECT_FALSE(saved);
  EXPECT_EQ(after, old);
  EXPECT_FALSE(temporaryLeft);
  EXPECT_EQ(FirstTextLine(), "Disk Full, or Not Ready.  Press any key.");
}

}  // namespace
}  // namespace hv
