// The three setup pages of the real program, each edited, saved in the setup file and found
// again on the next start; auditions and MIDI thru checked on the MIDI log; Load From.
#include <gtest/gtest.h>

#include <sstream>

#include "files_e2e.h"

namespace hv {
namespace {

using test::Script;

// Setup > item by a click on it.
Script& SetupItem(Script& s, int item) {
  static const double kItemY[] = {30, 47, 63, 78, 94};
  // Items are numbered 65 to 69, so 65 takes the first height and 68 gives index 3, height 78. A
  // number outside that range would read beyond the array.
  return s.Key("ALT-S").Click(350, kItemY[item - 65]);
}
Script& CellClick(Script& s, int column, int row) {
  return s.Line(test::TextClick(column, row)).Settle();
}
// The cell is clicked once and the texts then go in one after another, each ended by Enter. That
// is how a refused value is tested: the entry stays open and the next text answers it, as with 17,
// 0 and then 16 for a channel. The last text should be one the page accepts, or the entry is still
// open when the script moves on.
Script& Entry(Script& s, int column, int row, const std::vector<std::string>& lines) {
  CellClick(s, column, row);
  for (const std::string& line : lines) s.Line("type " + line).Key("ENTER");
  return s;
}
// The true argument makes this a right click, which the page takes as its exit wherever the
// pointer is, so the corner cell serves for every page.
Script& LeavePage(Script& s) {
  return s.Line(test::TextClick(1, 1, true)).Settle(20);
}
// Setup > Save To onto the existing "Harmvst.Dat".
Script& SaveSetupOver(Script& s) {
  // Enter keeps the file name as offered, and Y agrees to replace the file. The Y is needed
  // because the file is already there.
  SetupItem(s, 68).Key("ENTER");
  return s.Key("Y");
}
Script& QuitNow(Script& s) {
  return s.Key("ALT-F").Click(20, 95).Settle(40);
}

// The rows of a dump from `first` to `last`, joined.
std::string Rows(const std::string& dump, int first, int last) {
  // Rows and columns count from 1 and `last` is included. Each row ends in a newline, so a failed
  // comparison shows the screen line by line.
  const auto rows = test::ReadTextDump(dump);
  std::string s;
  for (int r = first; r <= last; ++r) s += test::Cells(rows, 1, r, 80) + "\n";
  return s;
}

// Both runs share one directory, so the second start reads the file the first one saved. The dump
// "page" is taken before any edit and shows the starting colours.
TEST(SetupPagesE2e, ColorsAreEditedSavedAndShownAgain) {
  const std::string dir = test::PreparedDir("colors");
  Script first(test::kVgaScreen);
  first.Start();
  SetupItem(first, 65).Text("page");
  // Slot 12 (Text) takes colour 4; slot 18 (Background) takes colour 1.
  CellClick(first, 65, 9);
  // The colour bar starts at column 16 and gives each colour three cells, so colour c begins at 16
  // + 3c: colour 4 at column 28 and colour 1 at column 19. The swatch has to be clicked before the
  // bar, since that click chooses the slot to change.
  CellClick(first, 28, 23).Text("slot12");
  // In the right-hand column slot s stands on row 5 + 2(s - 10): slot 12 on row 9, slot 18 on row
  // 21.
  CellClick(first, 66, 21);
  CellClick(first, 19, 23).Text("slot18").Shot("colors");
  LeavePage(first);
  SaveSetupOver(first);
  QuitNow(first);
  test::RunResult run = test::RunHarmovista({}, first.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::string page = dir + "/page.txt";
  test::ExpectTextAt(page, 31, 1, "Setup Screen Colors");
  test::ExpectTextAt(page, 6, 3, "Main Screen:      Color");
  test::ExpectTextAt(page, 46, 3, "Text Screens:     Color");
  test::ExpectTextAt(page, 6, 13, "Pulldown Borders:");
  test::ExpectTextAt(page, 46, 21, "Background:");
  test::ExpectTextAt(page, 25, 21, "Blk");  // slot 9 is colour 0
  test::ExpectTextAt(page, 16, 23, "Blk");
  test::ExpectTextAt(
      page, 1, 25, " Click on the color to change, then click on color bar.  Right button = Exit.");
  const auto rows = test::ReadTextDump(page);
  // Here the indexes count from 0, unlike the columns and rows given to ExpectTextAt: [4][24] is
  // column 25 of row 5.
  EXPECT_EQ(rows[4][24], U'█');   // slot 1 swatch
  EXPECT_EQ(rows[22][18], U'█');  // the colour bar
  // Column 63 is the last cell of colour 15, which covers 61 to 63, so this checks that the bar
  // reaches its full width.
  EXPECT_EQ(rows[22][62], U'█');

  // With the text-screen background set to colour 1, slots 10 and 16 (colour 1) are light
  // shade; others keep full blocks.
  const auto after = test::ReadTextDump(dir + "/slot18.txt");
  // A full block in the background's own colour could not be told from the background, hence the
  // lighter character for these slots.
  EXPECT_EQ(after[4][64], U'░');   // slot 10
  EXPECT_EQ(after[16][64], U'░');  // slot 16
  EXPECT_EQ(after[20][64], U'░');  // slot 18 itself
  EXPECT_EQ(after[8][64], U'█');   // slot 12, now colour 4

  const SetupRecord saved = test::ReadSetupFile(dir + "/Harmvst.Dat");
  // Reading the record directly checks the saving by itself; the second start below then checks
  // the loading.
  EXPECT_EQ(saved.ColorSlot(12), 4);
  EXPECT_EQ(saved.ColorSlot(18), 1);

  // The next start reads the colours: the page looks the same.
  Script second(test::kVgaScreen);
  second.Start();
  SetupItem(second, 65).Text("again");
  LeavePage(second);
  QuitNow(second);
  run = test::RunHarmovista({}, second.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The comparison is with "slot18", taken after both edits, as "slot12" still lacks the new
  // background. Rows compares characters, so it notices the background through the shaded
  // swatches.
  EXPECT_EQ(Rows(dir + "/again.txt", 1, 25), Rows(dir + "/slot18.txt", 1, 25));
  test::Done(dir);
}

// Instrument n stands on row n + 3 of this page, so the entries on row 5 belong to instrument 2
// and the one on row 17 to instrument 14.
TEST(SetupPagesE2e, InstrumentsAreEditedSavedAndShownAgain) {
  const std::string dir = test::PreparedDir("instruments");
  Script first(test::kVgaScreen);
  first.Start();
  SetupItem(first, 66).Text("page");
  CellClick(first, 11, 5).Line("type Piano").Key("ENTER");
  Entry(first, 30, 5, {"17", "0", "16"});  // 17 and 0 are asked again
  // 128 is above the highest MIDI program number, 127, and is asked again.
  Entry(first, 40, 5, {"128", "42"});
  Entry(first, 51, 5, {"x", "100"});
  // A leading $ marks a hexadecimal number: $2A is 2 x 16 + 10 = 42, the note number expected for
  // instrument 14 below.
  Entry(first, 63, 17, {"$2A"});
  // 0 is refused on this page, although the Performance menu accepts it. The count was 1 before
  // the entry too, so the later check shows that 0 was not kept.
  Entry(first, 64, 22, {"0", "1"});
  CellClick(first, 64, 21);  // Legato -> Slurred
  CellClick(first, 29, 21);  // voice rotation off
  // The default instrument must lie between 1 and 11, so 12 is asked again and 5 is taken.
  Entry(first, 31, 22, {"12", "5"});
  first.Text("edited");
  LeavePage(first);
  SaveSetupOver(first);
  QuitNow(first);
  test::RunResult run = test::RunHarmovista({}, first.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::string page = dir + "/page.txt";
  test::ExpectTextAt(page, 30, 1, "Setup MIDI Instruments");
  test::ExpectTextAt(page, 7, 15, "12. Bass                1         11         80          na");
  test::ExpectTextAt(page, 7, 19, "16. Open Hi Hat         1          0         80          40");
  test::ExpectTextAt(page, 11, 21, "Voice Rotate:      ON                  Performance:  Legato  ");
  test::ExpectTextAt(page, 11, 22, "Default Inst(1-11):  1                 Replay Count:  1");
  const std::string edited = dir + "/edited.txt";
  // Naming the type in the first pair lets the others be plain braces. Together the pieces cover
  // the whole row of instrument 2, whose note column stays "na".
  for (const auto& [column, text] : {std::pair{7, " 2. "},
                                     {11, "Piano           "},
                                     {30, "16"},
                                     {40, " 42"},
                                     {51, "100"},
                                     {63, " na"}}) {
    test::ExpectTextAt(edited, column, 5, text);
  }
  test::ExpectTextAt(edited, 63, 17, " 42");
  test::ExpectTextAt(edited, 11, 21,
                     "Voice Rotate:     OFF                  Performance:  Slurred ");
  test::ExpectTextAt(edited, 11, 22, "Default Inst(1-11):  5                 Replay Count:  1");

  const SetupRecord saved = test::ReadSetupFile(dir + "/Harmvst.Dat");
  // The names are indexed from 0 while Instrument() counts from 1, so index 1 and Instrument(2)
  // are the same instrument. The name is padded with blanks to 16 characters.
  EXPECT_EQ(saved.instrumentNames[1], "Piano           ");
  // The record keeps channels from 0, one less than the page shows: 16 becomes 15.
  EXPECT_EQ(saved.Instrument(2).channel, 15);
  EXPECT_EQ(saved.Instrument(2).program, 42);
  EXPECT_EQ(saved.Instrument(2).velocity, 100);
  EXPECT_EQ(saved.Instrument(14).note, 42);
  // The record holds one more than the count on the page, so a shown 1 is stored as 2.
  EXPECT_EQ(saved.replayCount, 2);
  EXPECT_EQ(saved.articulation, 3);
  EXPECT_FALSE(saved.voiceRotate);
  EXPECT_EQ(saved.defaultInstrument, 5);

  Script second(test::kVgaScreen);
  second.Start();
  SetupItem(second, 66).Text("again");
  LeavePage(second);
  QuitNow(second);
  run = test::RunHarmovista({}, second.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Rows(dir + "/again.txt", 1, 25), Rows(edited, 1, 25));
  test::Done(dir);
}

// The MIDI log's messages from `fromMs` on, as "HH HH HH" texts.
std::vector<std::string> LogMessages(const std::string& path, long fromMs = 0) {
  std::istringstream in(test::ReadFileText(path));
  std::vector<std::string> messages;
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    // The time before the first space is compared inclusively. Text there that is not a number
    // makes stol throw, which fails the test.
    if (std::stol(line.substr(0, space)) >= fromMs) messages.push_back(line.substr(space + 1));
  }
  return messages;
}

int CountStartingWith(const std::vector<std::string>& messages, const std::string& prefix) {
  int n = 0;
  // Searching backwards from position 0 can match at the start alone, so bytes further into a
  // message are not counted.
  for (const std::string& m : messages) n += m.rfind(prefix, 0) == 0;
  return n;
}

TEST(SetupPagesE2e, AnInstrumentIsAuditionedOnItsOwnChannel) {
  const std::string dir = test::PreparedDir("audition");
  Script script(test::kVgaScreen);
  script.Start();
  SetupItem(script, 66);
  Entry(script, 30, 6, {"10"});  // instrument 3 on channel 10
  // Clicking the instrument's number, not one of its values, plays it. The longer wait lets the
  // notes sound before the page is left.
  CellClick(script, 7, 6).Settle(60);
  LeavePage(script);
  QuitNow(script);
  const test::RunResult run =
      test::RunHarmovista({"--midi-log=" + dir + "/midi.log"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Only the audition plays on channel 10: its program change and its notes.
  const auto messages = LogMessages(dir + "/midi.log");
  // The low half of a status byte is the channel counted from 0, so C9 is a program change on
  // channel 10, and 02 is the program it selects.
  EXPECT_GE(CountStartingWith(messages, "C9 02"), 1);
  // A note-on of velocity 0, which ends a note, also starts with 99, so two messages may be the
  // start and end of a single note.
  EXPECT_GE(CountStartingWith(messages, "99 "), 2);
  test::Done(dir);
}

TEST(SetupPagesE2e, TheInterfacePageAndMidiThruOnLeavingIt) {
  const std::string dir = test::PreparedDir("interface");
  Script first(test::kVgaScreen);
  first.Start();
  // MIDI thru is on: a note played in comes out.
  first.Line("midi 90 3C 40").Settle().Line("midi 80 3C 00").Settle();
  SetupItem(first, 67).Text("page");
  Entry(first, 55, 6, {"9", "2"});  // no ninth interrupt line
  Entry(first, 55, 7, {"816"});     // $330 in decimal
  // Unlike the interrupt line, a delay that is too large is not asked again but lowered to the
  // limit, so one text is enough and the page then shows 1000.
  Entry(first, 55, 9, {"5000"});
  CellClick(first, 56, 14);
  // The switch fills columns 56 to 58, and a click on its second cell turns it just as well as one
  // on the first.
  CellClick(first, 57, 19).Text("edited");
  LeavePage(first);
  // Thru is off now: nothing comes out.
  first.Line("midi 90 3E 40").Settle().Line("midi 80 3E 00").Settle();
  SaveSetupOver(first);
  QuitNow(first);
  test::RunResult run = test::RunHarmovista({"--midi-log=" + dir + "/midi.log"}, first.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::string page = dir + "/page.txt";
  test::ExpectTextAt(page, 31, 1, "Setup MIDI Interface");
  struct Cell {
    int column, row;
    const char* text;
  };
  // The status port is shown one above the data port, $331 for $330. The first element names Cell
  // so that the rest can be plain braces.
  for (const Cell& c : {Cell{16, 6, "IRQ:"},
                        {38, 6, "2"},
                        {55, 6, "   2"},
                        {16, 7, "Data Port:"},
                        {35, 7, "$330"},
                        {55, 7, "$330"},
                        {16, 8, "Status Port:"},
                        {35, 8, "$331"},
                        {55, 8, "$331"},
                        {16, 9, "P. Change Dly:"},
                        {38, 9, "0"},
                        {55, 9, "   0"},
                        {9, 12, "Do you wish MIDI Thru to be active while using Harmovista?"},
                        {16, 14, "MIDI Thru:"},
                        {37, 14, "ON"},
                        {56, 14, " ON"},
                        {9, 17, "Do you wish MIDI Thru to be active after using Harmovista?"},
                        {16, 19, "MIDI Thru:"},
                        {37, 19, "ON"},
                        {56, 19, " ON"}}) {
    test::ExpectTextAt(page, c.column, c.row, c.text);
  }
  EXPECT_EQ(test::Cells(test::ReadTextDump(page), 3, 3, 10), "          ");  // it answered
  const std::string edited = dir + "/edited.txt";
  test::ExpectTextAt(edited, 55, 9, "1000");
  test::ExpectTextAt(edited, 55, 7, "$330");
  test::ExpectTextAt(edited, 56, 14, "OFF");
  test::ExpectTextAt(edited, 56, 19, "OFF");

  const auto messages = LogMessages(dir + "/midi.log");
  // All three bytes are matched, so a note of the same key at another velocity does not disturb
  // the count.
  EXPECT_EQ(CountStartingWith(messages, "90 3C 40"), 1);
  EXPECT_EQ(CountStartingWith(messages, "90 3E 40"), 0);
  const SetupRecord saved = test::ReadSetupFile(dir + "/Harmvst.Dat");
  EXPECT_EQ(saved.midi.irq, 2);
  EXPECT_EQ(saved.midi.dataPort, 0x330);
  EXPECT_EQ(saved.midi.programChangeDelay, 1000);
  EXPECT_FALSE(saved.midi.midiThruWhileRunning);
  EXPECT_FALSE(saved.midi.midiThruAfterExit);

  // The next start keeps thru off from the beginning. Every program change now waits a second,
  // so the start takes longer.
  Script second(test::kVgaScreen);
  // The note is sent before the setup page is opened, so thru can be off only because the file
  // said so.
  second.Start().Settle(200).Line("midi 90 40 40").Settle().Line("midi 80 40 00").Settle();
  SetupItem(second, 67).Text("again");
  LeavePage(second);
  QuitNow(second);
  // A log of its own keeps the first run's messages out of this count.
  run = test::RunHarmovista({"--midi-log=" + dir + "/midi2.log"}, second.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Rows(dir + "/again.txt", 1, 25), Rows(edited, 1, 25));
  EXPECT_EQ(CountStartingWith(LogMessages(dir + "/midi2.log"), "90 40 40"), 0);
  test::Done(dir);
}

TEST(SetupPagesE2e, LoadFromReadsAnotherSetupFile) {
  const std::string dir = test::PreparedDir("load_setup");
  // This record goes to Other.Dat and not to the file read at the start, so the changed name and
  // program can reach the page only through Load From.
  SetupRecord other = test::SetUpInstruments();
  other.instrumentNames[3] = "Loaded Sound    ";
  other.Instrument(4).program = 99;
  test::WriteBytes(dir + "/Other.Dat", EncodeSetupFile(other));
  Script script(test::kVgaScreen);
  script.Start();
  SetupItem(script, 69);
  test::Retype(script, 11, "Other.Dat");
  SetupItem(script, 66).Text("page");
  LeavePage(script);
  QuitNow(script);
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectTextAt(dir + "/page.txt", 7, 7, " 4. Loaded Sound");
  test::ExpectTextAt(dir + "/page.txt", 40, 7, " 99");
  test::Done(dir);
}

TEST(SetupPagesE2e, WithoutAMouseThePagesRunFromTheKeyboard) {
  const std::string dir = test::PreparedDir("keyboard_pages");
  Script script(test::kVgaScreen);
  script.Start();
  // The Setup menu opens on the item used last, so the arrows are relative: Down goes from 65 to
  // 66 here, then Up returns to 65, two Downs reach 67 and one more reaches 68. Changing the order
  // of these visits changes the keys needed.
  script.Key("ALT-S").Key("DOWN").Key("ENTER").Text("page");
  // The pointer starts at column 40, row 13: ten left and eight up is the channel of row 2.
  for (int i = 0; i < 10; ++i) script.Line("key LEFT");
  for (int i = 0; i < 8; ++i) script.Line("key UP");
  // Enter does the work of the left button and Esc that of the right one.
  script.Key("ENTER").Line("type 7").Key("ENTER").Text("edited").Key("ESC").Settle(20);
  // Screen Colors: fifteen left is the swatch of slot 5; ten down is colour 3 on the bar.
  script.Key("ALT-S").Key("UP").Key("ENTER").Text("colors");
  for (int i = 0; i < 15; ++i) script.Line("key LEFT");
  script.Key("ENTER");
  // Ten down from row 13 is row 23, the bar, and column 25 is 16 + 3 x 3, the first cell of colour
  // 3.
  for (int i = 0; i < 10; ++i) script.Line("key DOWN");
  script.Key("ENTER").Key("ESC").Settle(20);
  // MIDI Interface: sixteen right and one down is the thru switch for while running.
  script.Key("ALT-S").Key("DOWN").Key("DOWN").Key("ENTER");
  for (int i = 0; i < 16; ++i) script.Line("key RIGHT");
  script.Line("key DOWN").Key("ENTER").Text("interface").Key("ESC").Settle(20);
  script.Key("ALT-S").Key("DOWN").Key("ENTER").Key("ENTER").Key("Y");
  // Up from the first item wraps to the last one, which ends the program.
  script.Key("ALT-F").Key("UP").Key("ENTER").Settle(40);
  const test::RunResult run = test::RunHarmovista({"--no-mouse"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectTextAt(dir + "/page.txt", 1, 25,
                     " Arrow to number to change, hit Return, then enter new number.  ESC = Exit.");
  test::ExpectTextAt(dir + "/edited.txt", 30, 5, " 7");
  test::ExpectTextAt(
      dir + "/colors.txt", 1, 25,
      " Arrow to color to change, hit Return, then arrow to color bar.  ESC = Exit.");
  test::ExpectTextAt(dir + "/interface.txt", 56, 14, "OFF");
  const SetupRecord saved = test::ReadSetupFile(dir + "/Harmvst.Dat");
  EXPECT_EQ(saved.Instrument(2).channel, 6);
  EXPECT_EQ(saved.ColorSlot(5), 3);
  EXPECT_FALSE(saved.midi.midiThruWhileRunning);
  test::Done(dir);
}

TEST(SetupPagesE2e, AReadOnlySetupFileIsReadAtStartUp) {
  const std::string dir = test::MakeTempDir("hv_e2e_read_only");
  SetupRecord record = test::SetUpInstruments();
  record.instrumentNames[0] = "Read Only Organ ";
  test::WriteBytes(dir + "/Harmvst.Dat", EncodeSetupFile(record));
  // The permissions are taken away after the file is written, since the test could not write it
  // otherwise. The script saves nothing, so the run needs to read the file and no more.
  std::filesystem::permissions(dir + "/Harmvst.Dat", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
  Script script(test::kVgaScreen);
  script.Start();
  SetupItem(script, 66).Text("page");
  LeavePage(script);
  QuitNow(script);
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectTextAt(dir + "/page.txt", 7, 4, " 1. Read Only Organ");
  test::Done(dir);
}

}  // namespace
}  // namespace hv
