// What the icon bar sounds through the MIDI interface: Replay plays the placed notes, Arpegg
// and aBort buzz, and nothing is left sounding at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "e2e_support.h"
#include "midi_log.h"

namespace hv {
namespace {

using test::Script;

using test::MidiLine;
using test::ReadMidiLog;

// The lines after the last (or the first) one that is this single byte: the interface sends
// MIDI start (FA) and stop (FC) around each track playback, the title music's included.
std::vector<MidiLine> After(const std::vector<MidiLine>& lines, int byte, bool last) {
  size_t from = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].bytes.size() == 1 && lines[i].bytes[0] == byte) {
      from = i + 1;
      if (!last) break;
    }
  }
  return std::vector<MidiLine>(lines.begin() + static_cast<long>(std::min(from, lines.size())),
                               lines.end());
}

// Note-ons with a velocity, by note number; and the notes still sounding at the end.
struct NoteCount {
  std::map<int, int> struck;
  int sounding = 0;
};
NoteCount CountNotes(const std::vector<MidiLine>& lines) {
  NoteCount count;
  std::map<int, int> on;
  for (const MidiLine& line : lines) {
    if (line.bytes.size() != 3 || (line.bytes[0] & 0xF0) != 0x90) continue;
    if (line.bytes[2] > 0) {
      ++count.struck[line.bytes[1]];
      ++on[line.bytes[1]];
    } else if (on[line.bytes[1]] > 0) {
      --on[line.bytes[1]];
    }
  }
  for (const auto& [note, n] : on) count.sounding += n;
  return count;
}

TEST(SoundE2e, ReplayPlaysThePlacedNotes) {
  const std::string dir = test::PreparedDir("replay");
  Script script(test::kVgaScreen);
  script.Start().Click(200, test::RowY(17)).Click(260, test::RowY(21)).Key("F9");
  script.Click(290, test::RowY(15)).Key("F3").Click(300, test::RowY(15));  // B flat
  script.Key("R").Settle(80).Quit();
  const test::RunResult run = test::RunHarmovista({"--midi-log=midi.log"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<MidiLine> log = ReadMidiLog(dir + "/midi.log");
  const NoteCount all = CountNotes(log);
  EXPECT_EQ(all.sounding, 0);
  const NoteCount notes = CountNotes(After(log, 0xFA, true));
  EXPECT_EQ(notes.struck.size(), 3u);
  EXPECT_EQ(notes.struck.count(67), 1u);  // G4
  EXPECT_EQ(notes.struck.count(60), 1u);  // C4
  EXPECT_EQ(notes.struck.count(70), 1u);  // B flat 4
  EXPECT_EQ(notes.struck.count(71), 0u);
  EXPECT_EQ(notes.sounding, 0);
  test::RemoveWhenPassed(dir);
}

TEST(SoundE2e, ArpeggAbortAndRightClicksOnAnEmptyScoreBuzz) {
  struct Case {
    const char* name;
    bool noteFirst;   // a note stands on the staff before the action
    bool rightClick;  // on the File title; else the key `key`
    const char* key;
    bool buzz;
  };
  const Case cases[] = {
      {"Arpegg", false, false, "A", true},
      {"aBort", false, false, "ALT-B", true},
      {"right click, empty score", false, true, nullptr, true},
      // With a score the right click finds no entry on the menu bar: nothing sounds.
      {"right click, a note placed", true, true, nullptr, false},
  };
  for (const Case& c : cases) {
    const std::string dir = test::PreparedDir("buzz");
    Script script(test::kVgaScreen);
    script.Start();
    if (c.noteFirst) script.Click(300, test::RowY(17));
    if (c.rightClick) {
      script.RClick(10, 10);
    } else {
      script.Key(c.key);
    }
    script.Settle(20).Quit();
    const test::RunResult run = test::RunHarmovista({"--midi-log=midi.log"}, script.Text(), dir);
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    const std::vector<MidiLine> log = ReadMidiLog(dir + "/midi.log");
    EXPECT_EQ(CountNotes(log).sounding, 0) << c.name;
    const NoteCount notes = CountNotes(After(log, 0xFC, false));  // after the title music
    int struck = 0;
    for (const auto& [note, n] : notes.struck) struck += n;
    if (c.buzz) {
      EXPECT_GE(struck, 4) << c.name;  // the buzz is several short notes
    } else {
      EXPECT_EQ(struck, 0) << c.name;
    }
    EXPECT_EQ(notes.sounding, 0) << c.name;
    test::RemoveWhenPassed(dir);
  }
}

}  // namespace
}  // namespace hv
