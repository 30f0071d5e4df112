// The first-run screens of the real program: the instrument notice and page when the
// instrument table was never set up, and the interface page when no interface answers.
#include <gtest/gtest.h>

#include "files_e2e.h"
#include "setup/setup_defaults.h"

namespace hv {
namespace {

using test::Script;

const char* const kNotice[9] = {
    "You have not yet setup your MIDI Instruments.  The next",
    "screen will present the MIDI Instrument Setups.  Please",
    "enter sound names, MIDI channel numbers, \"patch change\"",
    "codes to select  the sounds,  velocity (loudness),  and",
    "note numbers for the drum sounds.  To audition a sound,",
    "click on the number  in front of the  sound name.  Save",
    "your setup to  \"HARMVST.DAT\" from the  Main Screen.  If",
    "the music doesn't sound good, return to this screen and",
    "alter the setups (consult the manual for help).",
};

// Time for the start-up probe of an interface that does not answer. Each of its looks at the
// ports and the clock takes the next script line, so a few long waits carry it through.
Script& ProbeTime(Script& s) {
  for (int i = 0; i < 5; ++i) s.Line("wait 1000");
  return s;
}

// Setup > Save To, keeping the offered name "Harmvst.Dat"; `replace` answers the question
// asked when the file is there.
Script& SaveSetup(Script& s, bool replace) {
  s.Key("ALT-S").Click(350, 78).Key("ENTER");
  if (replace) s.Key("Y");
  return s;
}

// Closing the window on the first-run notice, or in a number being typed on the instrument
// page, goes on at once: with no progress the program ends with its banner.
TEST(FirstRunE2e, AWindowCloseOnTheFirstRunScreensEndsTheProgram) {
  struct Case {
    const char* name;
    bool inAField;
  };
  for (const Case& c : {Case{"notice", false}, Case{"field", true}}) {
    const std::string dir = test::MakeTempDir("hv_e2e_first_run_close");
    Script script(test::kVgaScreen);
    script.Settle(20);
    if (c.inAField) script.Key("ESC").Line(test::TextClick(30, 4)).Settle().Line("type 1");
    script.Line("close").Settle(40);
    const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
    EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    EXPECT_NE(run.out.find("Harmovista Demo"), std::string::npos) << c.name << ": " << run.out;
  }
}

TEST(FirstRunE2e, WithoutASetupFileTheInstrumentsComeFirst) {
  const std::string dir = test::MakeTempDir("hv_e2e_first_run");
  Script script(test::kVgaScreen);
  // A click does not take the notice away; a key does.
  script.Settle(20).Text("notice").Line(test::TextClick(40, 10)).Settle().Text("clicked");
  script.Key("ESC").Text("page");
  script.Line(test::TextClick(30, 4)).Settle().Line("type 3").Key("ENTER").Text("edited");
  script.Line(test::TextClick(40, 13, true)).Settle().Start();
  SaveSetup(script, false);
  script.Key("ALT-F").Click(20, 95).Settle(40);
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  for (const char* shot : {"notice", "clicked"}) {
    const std::string dump = dir + "/" + shot + ".txt";
    for (int i = 0; i < 9; ++i) test::ExpectTextAt(dump, 13, 5 + i, kNotice[i]);
    const auto rows = test::ReadTextDump(dump);
    EXPECT_EQ(rows[2][0], U'┌') << shot;  // the notice's frame spans rows 3 to 15
    EXPECT_EQ(rows[14][79], U'┘') << shot;
  }
  const std::string page = dir + "/page.txt";
  test::ExpectTextAt(page, 30, 1, "Setup MIDI Instruments");
  test::ExpectTextAt(page, 11, 3, "Instrument:     Channel:   Program:   Velocity:   Note Num:");
  // Row 1 of a table never set up is on channel 0, shown as 1.
  test::ExpectTextAt(page, 7, 4, " 1. Piano               1          0         80          na");
  test::ExpectTextAt(
      page, 1, 25, " Click on the number to change, then enter new number.  Right button = Exit.");
  test::ExpectTextAt(dir + "/edited.txt", 30, 4, " 3");
  // The click made on the notice fell where the page has the program of instrument 7: it was
  // discarded with the notice, so it opened no entry there.
  test::ExpectTextAt(dir + "/edited.txt", 40, 10, " 48");

  const SetupRecord saved = test::ReadSetupFile(dir + "/Harmvst.Dat");
  EXPECT_EQ(saved.Instrument(1).channel, 2);
  test::Done(dir);
}

// The first-run instrument page: General MIDI sounds when MIDI OUT goes to the built-in
// synthesizer, the table made for an external synthesizer when it goes to a port.
TEST(FirstRunE2e, TheFirstRunInstrumentsSuitWhereMidiOutGoes) {
  struct Row {
    int row;
    const char* text;  // from column 7: name, channel, program, velocity, note
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      {"built-in synth",
       {},
       {{1, " 1. Piano               1          0         80          na"},
        {2, " 2. Electric Piano      1          4         80          na"},
        {6, " 6. Violin              1         40         80          na"},
        {11, "11. Flute               1         73         80          na"},
        {12, "12. Bass                1         32         80          na"},
        {13, "13. Snare Drum         10          0         80          38"},
        {14, "14. Bass Drum          10          0         80          36"},
        {15, "15. Closed Hi Hat      10          0         80          42"},
        {16, "16. Open Hi Hat        10          0         80          46"}}},
      {"port",
       {"--midi-out=no port of this name"},
       {{1, " 1. User Sound          1          0         80          na"},
        {2, " 2. User Sound          1          1         80          na"},
        {11, "11. User Sound          1         10         80          na"},
        {12, "12. Bass                1         11         80          na"},
        {13, "13. Snare Drum          1          0         80          36"},
        {14, "14. Bass Drum           1          0         80          34"},
        {15, "15. Closed Hi Hat       1          0         80          32"},
        {16, "16. Open Hi Hat         1          0         80          40"}}},
  };
  for (const Case& c : cases) {
    const std::string dir = test::MakeTempDir("hv_e2e_first_run_gm");
    Script script(test::kVgaScreen);
    script.Settle(20).Key("ESC").Text("page").Line(test::TextClick(1, 1, true)).Settle().Start();
    SaveSetup(script, false);
    script.Key("ALT-F").Click(20, 95).Settle(40);
    const test::RunResult run = test::RunHarmovista(c.args, script.Text(), dir);
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    for (const Row& r : c.rows) test::ExpectTextAt(dir + "/page.txt", 7, r.row + 3, r.text);
    // The saved setup holds the table as shown, the drum channel stored as 9.
    const SetupRecord saved = test::ReadSetupFile(dir + "/Harmvst.Dat");
    const bool synth = c.args.empty();
    EXPECT_EQ(saved.Instrument(13).channel, synth ? 9 : 0) << c.name;
    EXPECT_EQ(saved.Instrument(12).program, synth ? 32 : 11) << c.name;
    EXPECT_EQ(saved.instrumentNames[0], synth ? "Piano           " : "User Sound      ") << c.name;
    test::Done(dir);
  }
}

TEST(FirstRunE2e, ASetupFileSavedBeforeTheInstrumentsWereSetUp) {
  const std::string dir = test::MakeTempDir("hv_e2e_first_run_file");
  SetupRecord record = test::SetUpInstruments();
  record.Instrument(1).channel = NOT_SET_UP_CHANNEL;
  record.instrumentNames[0] = "Grand Piano     ";
  test::WriteBytes(dir + "/Harmvst.Dat", EncodeSetupFile(record));
  Script script(test::kVgaScreen);
  script.Settle(20).Text("notice").Key("SPACE").Text("page").Key("ESC").Start();
  SaveSetup(script, true);
  script.Key("ALT-F").Click(20, 95).Settle(40);
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectTextAt(dir + "/notice.txt", 13, 5, kNotice[0]);
  test::ExpectTextAt(dir + "/page.txt", 7, 4, " 1. Grand Piano         1");
  const SetupRecord saved = test::ReadSetupFile(dir + "/Harmvst.Dat");
  EXPECT_EQ(saved.Instrument(1).channel, 0);  // stored with channel 0 once saved
  EXPECT_EQ(saved.instrumentNames[0], "Grand Piano     ");
  test::Done(dir);
}

TEST(FirstRunE2e, AnInvalidSetupFileIsReportedAndTheDefaultsStay) {
  const std::string dir = test::MakeTempDir("hv_e2e_invalid_setup");
  std::vector<uint8_t> bytes = EncodeSetupFile(test::SetUpInstruments());
  bytes[0] = 'h';  // "hvs1": the tag differs in case only
  test::WriteBytes(dir + "/Harmvst.Dat", bytes);
  Script script(test::kVgaScreen);
  script.Settle(20).Text("message").Key("SPACE").Text("notice").Key("SPACE");
  script.Line(test::TextClick(1, 1, true)).Settle().Start();
  script.Key("ALT-F").Click(20, 95).Settle(40);
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  test::ExpectTextAt(dir + "/message.txt", 1, 1, "Not a valid Setup File.  Press any key.");
  // The defaults stay: their instrument table was never set up.
  test::ExpectTextAt(dir + "/notice.txt", 13, 5, kNotice[0]);
  EXPECT_EQ(test::ReadBytesOf(dir + "/Harmvst.Dat"), bytes);
  test::Done(dir);
}

TEST(FirstRunE2e, NoInterfaceAnsweringEndsWithTheFatalStop) {
  const std::string dir = test::PreparedDir("no_interface");
  Script script(test::kVgaScreen);
  ProbeTime(script).Text("interface").Key("ESC").Settle(40);
  const test::RunResult run = test::RunHarmovista({"--no-mpu"}, script.Text(), dir);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("MIDI Interface not Responding."), std::string::npos) << run.err;
  const std::string page = dir + "/interface.txt";
  test::ExpectTextAt(page, 31, 1, "Setup MIDI Interface");
  test::ExpectTextAt(page, 3, 3, "Your MIDI Interface didn't respond.  Please input new values:");
  test::ExpectTextAt(page, 16, 4, "Parameter:     Default Value:     Current Value:");
  test::Done(dir);
}

TEST(FirstRunE2e, TheInterfacePageCanPutTheRightPortBack) {
  const std::string dir = test::MakeTempDir("hv_e2e_wrong_port");
  SetupRecord record = test::SetUpInstruments();
  record.midi.dataPort = 0x300;
  record.midi.statusPort = 0x301;
  test::WriteBytes(dir + "/Harmvst.Dat", EncodeSetupFile(record));
  Script script(test::kVgaScreen);
  ProbeTime(script).Text("wrong");
  script.Line(test::TextClick(55, 7)).Settle().Line("type $330").Key("ENTER");
  // 817 is $331 written in decimal.
  script.Line(test::TextClick(56, 8)).Settle().Line("type 817").Key("ENTER").Text("fixed");
  script.Line(test::TextClick(1, 1, true)).Settle().Start();
  script.Key("ALT-F").Click(20, 95).Settle(40);
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Harmovista Demo"), std::string::npos);
  test::ExpectTextAt(dir + "/wrong.txt", 55, 7, "$300");
  test::ExpectTextAt(dir + "/wrong.txt", 3, 3, "Your MIDI Interface didn't respond.");
  test::ExpectTextAt(dir + "/fixed.txt", 55, 7, "$330");
  test::ExpectTextAt(dir + "/fixed.txt", 55, 8, "$331");
  test::Done(dir);
}

}  // namespace
}  // namespace hv
