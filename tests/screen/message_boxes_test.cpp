// The file-error message, the Yes/No box, the text field, the prompts and the text-mode frame
// and line editor.
#include "screen/message_boxes.h"

#include <gtest/gtest.h>

#include "files_screen.h"
#include "setup/data_files.h"
#include "setup/file_prompts.h"
#include "state/setup_record.h"

namespace hv {
namespace {

using test::FilesScreen;

// Exercises the calls that put a message, question or edit field on the screen and wait for the
// user. Because these calls block, a test first opens a FilesScreen and queues keys or clicks,
// then makes the call, and finally checks the returned value, the edited string and the screen
// contents. Graphics tests count pixels of one colour or compare whole frames; text-mode tests
// leave graphics mode first and read character cells and attributes.
TEST(FileErrorText, BothForms) {
  struct Case {
    int code;
    const char* text;
    const char* graphics;
  };
  for (const Case& c : {
           Case{1, "File Not Found.  Press any key.", "File Not Found.  Click or Press a key."},
           Case{2, "Disk Full, or Not Ready.  Press any key.",
                "Disk Full, or Not Ready.  Click or Press a key."},
           Case{3, "Not a valid Setup File.  Press any key.",
                "Not a valid Setup File.  Click or Press a key."},
           Case{4, "Not a valid Student File.  Press any key.",
                "Not a valid Student File.  Click or Press a key."},
       }) {
    // The flag chooses the wording: true gives the text-mode form that mentions only a key, false
    // the graphics form that also offers a click.
    EXPECT_STREQ(FileErrorText(c.code, true), c.text);
    EXPECT_STREQ(FileErrorText(c.code, false), c.graphics);
  }
}

TEST(ShowFileError, DuringStartUpIsATextLineThatWaitsForAKey) {
  FilesScreen s(true, false);
  pc::Gfx().RestoreCrtMode();
  pc::Text().ClrScr();
  // This flag selects the text-mode form of the message; the colour slot set below supplies its
  // foreground colour.
  startingUp = true;
  setup.ColorSlot(17) = 12;
  s.Feed("key F1\nkey x");  // an extended key: both its bytes are taken
  ShowFileError(kNotValidSetupFile);
  EXPECT_EQ(FilesScreen::TextLines()[0].substr(0, 39), "Not a valid Setup File.  Press any key.");
  // The low four bits of a text attribute hold the foreground colour, so the background is masked
  // out.
  EXPECT_EQ(FilesScreen::Attribute(1, 1) & 0x0F, 12);
  EXPECT_EQ(pc::Text().CursorRow(), 1);  // the line was ended
  ASSERT_TRUE(pc::KeyPressed());
  // F1 arrives as a zero byte and a scan code. Had only the zero been taken, this read would
  // return the scan code instead of 'x'.
  EXPECT_EQ(pc::ReadKey(), 'x');
}

TEST(ShowFileError, AfterStartUpIsWrittenOnTheGraphicsScreen) {
  FilesScreen s;
  const int y = ToDevY(240);
  // Pixels of the message colour may already be in this band, so they are counted first and the
  // message must add more than 100.
  const int before = FilesScreen::CountColour(DrawColor[10], 0, y - 9, 639, y);
  s.FeedLater("key SPACE");
  ShowFileError(kDiskFull);
  EXPECT_GT(FilesScreen::CountColour(DrawColor[10], ToDevX(10), y - 9, 639, y), before + 100);
  EXPECT_FALSE(pc::KeyPressed());
}

// Script input; "@x,y" and "@@x,y" stand for a left and a right click at a virtual point, worked
// out once the screen is open.
std::string Input(const std::string& lines) {
  std::string out;
  size_t start = 0;
  // The test is <= so that an empty input still gives one line. For "key n", of length 5, end
  // becomes 5 and start 6, which ends the loop.
  while (start <= lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(start, end - start);
    if (line.rfind("@", 0) == 0) {
      // A line with "@@" also passes the outer test for "@", so the two are told apart here.
      // "@@275,207" gives a right click, and after two characters are cut the comma is at index 3.
      const bool right = line.rfind("@@", 0) == 0;
      line = line.substr(right ? 2 : 1);
      const size_t comma = line.find(',');
      line = FilesScreen::ClickAt(std::stod(line.substr(0, comma)),
                                  std::stod(line.substr(comma + 1)), right);
    }
    out += line + "\n";
    start = end + 1;
  }
  return out;
}

struct ConfirmCase {
  const char* name;
  const char* input;
  bool yes;
};

class ConfirmYesNoTest : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmYesNoTest, AnswersAndPutsTheScreenBack) {
  FilesScreen s;
  const auto before = FilesScreen::Frame();
  s.Feed(Input(GetParam().input));
  EXPECT_EQ(ConfirmYesNo(kConfirmDiscard), GetParam().yes);
  EXPECT_EQ(FilesScreen::Frame(), before);
}

// The cases with ignored input end in a yes key. Their true result shows that the earlier keys or
// clicks did not answer No, which would have returned false.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ConfirmYesNoTest,
    ::testing::Values(ConfirmCase{"lower_y", "key y", true}, ConfirmCase{"upper_Y", "key Y", true},
                      ConfirmCase{"n", "key n", false}, ConfirmCase{"esc", "key ESC", false},
                      ConfirmCase{"other_keys_ignored", "key a\nkey F1\nkey ENTER\nkey y", true},
                      ConfirmCase{"click_yes", "@241,196", true},
                      ConfirmCase{"click_yes_corner", "@310,220", true},
                      ConfirmCase{"click_no", "@399,219", false},
                      ConfirmCase{"right_click_anywhere", "@@275,207", false},
                      ConfirmCase{"click_outside_the_buttons_ignored",
                                  "@320,207\nwait 5\n@275,230\nwait 5\n@275,194\nwait 5\nkey Y",
                                  true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The third backspace meets an empty field and must do nothing. "Cd e" then loses its last letter,
// and the trailing space is kept. The flag starts as true to prove that Enter clears it.
TEST(EditTextField, TypingBackspaceAndEnter) {
  FilesScreen s;
  std::string text = "ab";
  bool cancelled = true;
  s.Feed("key BACKSPACE\nkey BACKSPACE\nkey BACKSPACE\ntype Cd e\nkey BACKSPACE\nkey ENTER");
  EditTextField(204, 160, text, cancelled);
  EXPECT_EQ(text, "Cd ");
  EXPECT_FALSE(cancelled);
}

// The flag starts as false, so the call itself must set it.
TEST(EditTextField, EscRestoresTheOldTextAndCancels) {
  FilesScreen s;
  std::string text = "Student.Dat";
  bool cancelled = false;
  s.Feed("key BACKSPACE\ntype xyz\nkey ESC");
  EditTextField(204, 160, text, cancelled);
  EXPECT_EQ(text, "Student.Dat");
  EXPECT_TRUE(cancelled);
}

TEST(EditTextField, LeftClickIsEnterAndRightClickIsEsc) {
  FilesScreen s;
  std::string text;
  bool cancelled = true;
  s.Feed("type ok\nwait 10\nclick 5 5");  // presses before the field opens are dropped
  EditTextField(204, 160, text, cancelled);
  EXPECT_EQ(text, "ok");
  EXPECT_FALSE(cancelled);
  // The field opens with "ok" and grows to "okmore"; the right click then brings back "ok", the
  // text at opening, not an empty one.
  s.Feed("type more\nwait 10\nrclick 5 5");
  EditTextField(204, 160, text, cancelled);
  EXPECT_EQ(text, "ok");
  EXPECT_TRUE(cancelled);
}

TEST(EditTextField, HoldsAtMost64Characters) {
  FilesScreen s;
  std::string text;
  bool cancelled = true;
  // The last six of the 70 characters are dropped, and Enter still ends the edit afterwards.
  s.Feed("type " + std::string(70, 'q') + "\nkey ENTER");
  EditTextField(100, 160, text, cancelled);
  EXPECT_EQ(text, std::string(64, 'q'));
}

TEST(EditTextField, DrawsTheTextAndCursorFromTheRoundedStart) {
  FilesScreen s(true, false);
  // With the screen cleared, each pixel counted below comes from the field itself.
  pc::Gfx().ClearDevice();
  std::string text = "AB";
  bool cancelled = false;
  s.Feed("key ENTER");
  EditTextField(204, 160, text, cancelled);
  const int x = RoundDevX(204);
  const int y = RoundDevY(160);
  // "A", "B" and "_" each take 8 pixels from x; nothing is drawn left of x or beyond.
  EXPECT_GT(FilesScreen::CountColour(DrawColor[6], x, y - 8, x + 7, y), 0);
  // The third 8-pixel cell, x + 16 to x + 23, holds the cursor that follows the two letters.
  EXPECT_GT(FilesScreen::CountColour(DrawColor[6], x + 16, y - 8, x + 23, y), 0);
  EXPECT_EQ(FilesScreen::CountColour(DrawColor[6], 0, 0, x - 1, 479), 0);
  EXPECT_EQ(FilesScreen::CountColour(DrawColor[6], x + 24, 0, 639, 479), 0);
}

// A name longer than the field can show scrolls inside the prompt box: nothing is drawn on or
// past its right frame, and closing the prompt leaves the screen as it was.
TEST(EditTextField, ALongNameScrollsInsideThePromptBox) {
  FilesScreen s;
  const auto before = FilesScreen::Frame();
  const int frameX = ToDevX(540);
  // This baseline is taken before the box opens, since the screen may already have ink of this
  // colour there.
  const int inkBeyond = FilesScreen::CountColour(DrawColor[6], frameX, 0, 639, 479);
  PromptBox(true);
  std::string text;
  bool cancelled = true;
  // Sixty letters of 8 pixels from 188 would reach 668, past the frame at 540, so the field has to
  // scroll. The result has 59 + 3 = 62 characters, still under the limit of 64.
  s.Feed("type " + std::string(60, 'W') + "\nkey BACKSPACE\ntype xyz\nkey ENTER");
  EditTextField(188, 160, text, cancelled);
  EXPECT_EQ(text, std::string(59, 'W') + "xyz");
  EXPECT_EQ(FilesScreen::CountColour(DrawColor[6], frameX, 0, 639, 479), inkBeyond);
  PromptBox(false);
  EXPECT_EQ(FilesScreen::Frame(), before);
}

// Both the old name and the edited one are checked, so a file written before the cancel would be
// noticed under either.
TEST(Prompts, EscInSaveToWritesNothing) {
  FilesScreen s;
  std::string name = s.Path("setup.dat");
  const auto before = FilesScreen::Frame();
  s.Feed("type x\nkey ESC");
  EXPECT_FALSE(SaveToPrompt(kPromptSetupFile, name));
  EXPECT_EQ(name, s.Path("setup.dat"));
  EXPECT_FALSE(test::FileExists(s.Path("setup.dat")));
  EXPECT_FALSE(test::FileExists(s.Path("setup.datx")));
  EXPECT_EQ(FilesScreen::Frame(), before);
}

// Enter is not a cancel here, yet both prompts return false, because there is no name to open.
TEST(Prompts, EnterOnAnEmptyNameReadsAndWritesNothing) {
  FilesScreen s;
  std::string name;
  s.Feed("key ENTER");
  EXPECT_FALSE(LoadFromPrompt(kPromptStudentFile, name));
  s.Feed("key ENTER");
  EXPECT_FALSE(SaveToPrompt(kPromptStudentFile, name));
  EXPECT_TRUE(name.empty());
}

TEST(Prompts, SaveToWritesTheSetupFileUnderTheEditedName) {
  FilesScreen s;
  std::string name = s.Path("a");
  // Editing starts at the end of the given name, so "b.dat" is added to "a" and the caller's
  // string becomes the path ending in "ab.dat".
  s.Feed("type b.dat\nkey ENTER");
  EXPECT_TRUE(SaveToPrompt(kPromptSetupFile, name));
  EXPECT_EQ(name, s.Path("ab.dat"));
  EXPECT_EQ(FilesScreen::ReadBytes(name), EncodeSetupFile(setup));
}

// The second prompt starts from "Anne", so Esc must undo the backspace and return to that name,
// not to the first "Ann".
TEST(Prompts, StudentNameCancelKeepsTheOldName) {
  FilesScreen s;
  std::string name = "Ann";
  s.Feed("type e\nkey ENTER");
  StudentNamePrompt(name);
  EXPECT_EQ(name, "Anne");
  s.Feed("key BACKSPACE\nkey ESC");
  StudentNamePrompt(name);
  EXPECT_EQ(name, "Anne");
}

// The frame ends at column 80, row 25. Writing a character there normally moves the cursor on and
// scrolls the screen, which would push "keep" off the first row.
TEST(DrawTextFrame, CornersLinesAndTheCornerThatCannotScroll) {
  FilesScreen s(false, false);
  pc::Gfx().RestoreCrtMode();
  pc::Text().TextBackground(0);
  pc::Text().ClrScr();
  pc::Text().GotoXY(1, 1);
  pc::Text().Write("keep");
  DrawTextFrame(3, 2, 80, 25, 14, 1);
  const auto lines = FilesScreen::TextLines();
  EXPECT_EQ(lines[0].substr(0, 4), "keep");  // nothing scrolled
  EXPECT_EQ(
      lines[1], "  ┌" + [] {
        std::string line;
        // The corners are at columns 3 and 80, which leaves columns 4 to 79, or 76 cells, for the
        // line.
        for (int i = 0; i < 76; ++i) line += "─";
        return line;
      }() + "┐");
  // Cells gives raw code page 437 bytes, where B3 is the vertical line, while TextLines gives the
  // same characters as UTF-8.
  EXPECT_EQ(FilesScreen::Cells(3, 13, 1), "\xB3");
  EXPECT_EQ(FilesScreen::Cells(80, 13, 1), "\xB3");
  EXPECT_EQ(FilesScreen::Cells(3, 25, 2), "\xC0\xC4");
  EXPECT_EQ(FilesScreen::Cells(80, 25, 1), "\xD9");
  // An attribute is the foreground plus 16 times the background, here 14 + 16 = 30; shifting right
  // by 4 leaves the background.
  EXPECT_EQ(FilesScreen::Attribute(80, 25), 14 + 16 * 1);
  EXPECT_EQ(FilesScreen::Attribute(3, 2), 14 + 16 * 1);
  EXPECT_EQ(FilesScreen::Cells(10, 10, 3), "   ");  // cleared inside
  EXPECT_EQ(FilesScreen::Attribute(10, 10) >> 4, 1);
  EXPECT_EQ(FilesScreen::Attribute(2, 10) >> 4, 0);  // outside the window
}

struct LineEditCase {
  const char* name;
  const char* keys;
  const char* buffer;
};

class EditTextLineTest : public ::testing::TestWithParam<LineEditCase> {};

TEST_P(EditTextLineTest, Buffer) {
  FilesScreen s(false, false);
  pc::Gfx().RestoreCrtMode();
  pc::Text().ClrScr();
  pc::Text().GotoXY(11, 5);
  s.Feed(std::string(GetParam().keys) + "\nkey ENTER");
  // The old text fills all 16 places, so anything kept from it would show up. The editor starts
  // blank and returns the line padded with spaces to its full width.
  std::string buffer = "old contents....";
  EditTextLine(16, buffer);
  EXPECT_EQ(buffer, GetParam().buffer);
  EXPECT_EQ(FilesScreen::Cells(11, 5, 16), GetParam().buffer);
}

// Backspace only moves left: after "abc" it stands on c, which x replaces. Delete closes the gap:
// three steps left from the end of "abcd" reach b, and its removal gives "acd". The cursor cannot
// pass the sixteenth cell, so q replaces p there, and so does Z after the extra RIGHT.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditTextLineTest,
    ::testing::Values(
        LineEditCase{"plain", "type Flute", "Flute           "},
        LineEditCase{"backspace_does_not_erase", "type abc\nkey BACKSPACE\ntype x",
                     "abx             "},
        LineEditCase{"backspace_at_start", "key BACKSPACE\nkey LEFT\ntype z", "z               "},
        LineEditCase{"right_moves_on", "type a\nkey RIGHT\ntype b", "a b             "},
        LineEditCase{"delete_pulls_left", "type abcd\nkey LEFT\nkey LEFT\nkey LEFT\nkey DEL",
                     "acd             "},
        LineEditCase{"seventeenth_overwrites_the_last", "type abcdefghijklmnopq",
                     "abcdefghijklmnoq"},
        LineEditCase{"right_stops_at_the_end",
                     "type abcdefghijklmnop\nkey LEFT\nkey RIGHT\nkey RIGHT\ntype Z",
                     "abcdefghijklmnoZ"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hv
