// What the real program sends out of the interface's MIDI OUT, read from its MIDI log on the
// virtual clock: the title music's first chord and the tracks it plays with each instrument
// table, the replay of scores placed on the staff (timings in interface ticks), the buzz, and
// two notes of the Hi-Lo Game in Tied articulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "midi_log.h"
#include "platform/midi/outputs.h"

namespace hv {
namespace {

using test::Script;

using test::MidiLine;
using test::ReadMidiLog;

bool IsSingle(const MidiLine& line, int byte) {
  return line.bytes.size() == 1 && line.bytes[0] == byte;
}

// A note on or off (a note on with velocity 0): time, channel, note, velocity.
struct ChannelNote {
  int64_t ms;
  int channel;
  int note;
  int velocity;
};

std::vector<ChannelNote> ChannelNotes(const std::vector<MidiLine>& lines, size_t from, size_t to) {
  std::vector<ChannelNote> notes;
  for (size_t i = from; i < to && i < lines.size(); ++i) {
    const MidiLine& l = lines[i];
    if (l.bytes.size() == 3 && (l.bytes[0] & 0xF0) == 0x90) {
      notes.push_back({l.ms, l.bytes[0] & 0x0F, l.bytes[1], l.bytes[2]});
    }
  }
  return notes;
}

// The index of the first line at or after `from` that is the single byte `byte` (size if none).
size_t FindSingle(const std::vector<MidiLine>& lines, int byte, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i) {
    if (IsSingle(lines[i], byte)) return i;
  }
  return lines.size();
}

// The log of a run, the title music skipped at once unless `title` is set.
struct LoggedRun {
  std::string dir;
  std::vector<MidiLine> log;
};

LoggedRun RunScript(const std::string& name, const Script& script, const SetupRecord& setup) {
  LoggedRun run;
  run.dir = test::MakeTempDir("hv_midi_e2e_" + name);
  test::WriteBytes(run.dir + "/Harmvst.Dat", EncodeSetupFile(setup));
  const test::RunResult result =
      test::RunHarmovista({"--display=vga", "--midi-log=midi.log"}, script.Text(), run.dir);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  run.log = ReadMidiLog(run.dir + "/midi.log");
  return run;
}

// The lines of the second track playback of a run (the first is the title music): from the
// interface's MIDI start to its stop. `startMs` is when the MIDI start went out.
std::vector<ChannelNote> SecondPlayback(const std::vector<MidiLine>& log, bool& found,
                                        int64_t* startMs = nullptr) {
  const size_t firstStart = FindSingle(log, 0xFA);
  const size_t start = FindSingle(log, 0xFA, firstStart + 1);
  const size_t stop = FindSingle(log, 0xFC, start + 1);
  found = start < log.size() && stop < log.size();
  if (found && startMs != nullptr) *startMs = log[start].ms;
  return ChannelNotes(log, start + 1, stop);
}

// --- the title music -------------------------------------------------------------------------

TEST(TitleMusicE2e, FirstChordAndOnlyTheLeadWithTheDefaultTable) {
  struct Case {
    const char* name;
    bool ownChannels;  // every instrument of the title on a channel of its own
  };
  for (const Case c : {Case{"default", false}, Case{"channels", true}}) {
    SCOPED_TRACE(c.name);
    SetupRecord setup = test::SetUpInstruments();
    if (c.ownChannels) {
      setup.Instrument(2).channel = 1;
      setup.Instrument(3).channel = 2;
      setup.Instrument(12).channel = 3;
      for (int row = 13; row <= 16; ++row) setup.Instrument(row).channel = 9;
    }
    Script script(test::kVgaScreen);
    for (int i = 0; i < 80; ++i) script.Line("wait 50");  // four seconds of the music
    script.Line("key SPACE").Settle(40).Quit();
    const LoggedRun run = RunScript(std::string("title_") + c.name, script, setup);
    const size_t start = FindSingle(run.log, 0xFA);
    const size_t stop = FindSingle(run.log, 0xFC, start + 1);
    ASSERT_LT(stop, run.log.size()) << "the title music did not play and stop";
    const std::vector<ChannelNote> notes = ChannelNotes(run.log, start + 1, stop);
    const int lead = setup.Instrument(2).channel;
    std::vector<ChannelNote> leadNotes;
    for (const ChannelNote& n : notes) {
      if (n.channel == lead) leadNotes.push_back(n);
    }
    ASSERT_GE(leadNotes.size(), 6u);
    // The logo chord: C5, B4 and G5 struck together on instrument 2's channel, as the music
    // starts.
    EXPECT_EQ(leadNotes[0].ms, notes[0].ms);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(leadNotes[k].ms, leadNotes[0].ms);
      EXPECT_EQ(leadNotes[k].velocity, 85);
    }
    EXPECT_EQ(leadNotes[0].note, 72);
    EXPECT_EQ(leadNotes[1].note, 71);
    EXPECT_EQ(leadNotes[2].note, 79);
    // Which tracks sound: the lead plays notes 65..87 at velocity 80 or more on its channel; the
    // second voice is soft, the bass low, the drums on the drum channel.
    int second = 0, bass = 0, drums = 0, others = 0;
    for (const ChannelNote& n : notes) {
      if (n.velocity == 0) continue;
      if (n.channel == lead && n.note >= 65 && n.note <= 87 && n.velocity >= 80) continue;
      if (n.channel == setup.Instrument(3).channel && n.velocity < 60) {
        ++second;
      } else if (n.channel == setup.Instrument(12).channel && n.note <= 43) {
        ++bass;
      } else if (n.channel == setup.Instrument(13).channel) {
        ++drums;
      } else {
        ++others;
      }
    }
    EXPECT_EQ(others, 0);
    if (c.ownChannels) {
      EXPECT_GT(second, 0);
      EXPECT_GT(bass, 0);
      EXPECT_GT(drums, 0);
    } else {
      EXPECT_EQ(second + bass + drums, 0) << "only track 1 plays when all share one channel";
    }
    test::RemoveWhenPassed(run.dir);
  }
}

// The maker's entry plays the logo at the tempo of the current speed and stops it when pressed
// again.
TEST(TitleMusicE2e, LogoEntryTogglesAtTheTempoOfTheSpeed) {
  Script script(test::kVgaScreen);
  script.Start().Key("-").Key("-").Key("-");  // speed 70: 2 x (105 - 70) = 70 beats per minute
  script.Key("ALT-U");
  for (int i = 0; i < 20; ++i) script.Line("wait 50");
  script.Key("ALT-U").Settle(20).Quit();
  const LoggedRun run = RunScript("logo_toggle", script, test::SetUpInstruments());
  bool found = false;
  const std::vector<ChannelNote> notes = SecondPlayback(run.log, found);
  ASSERT_TRUE(found) << "the logo did not play and stop";
  ASSERT_GE(notes.size(), 6u);
  EXPECT_EQ(notes[0].note, 72);
  // C5 of the logo chord sounds 67 ticks: at 70 beats per minute a tick lasts 60000 / 8400 ms.
  const double tickMs = 60000.0 / (70 * 120);
  EXPECT_EQ(notes[3].note, 72);
  EXPECT_EQ(notes[3].velocity, 0);
  EXPECT_NEAR(static_cast<double>(notes[3].ms - notes[0].ms), 67 * tickMs, 1.0);
  // Stopped well before its end: nothing is struck after the interface's stop, nothing is left
  // sounding.
  const size_t start = FindSingle(run.log, 0xFA, FindSingle(run.log, 0xFA) + 1);
  const size_t stop = FindSingle(run.log, 0xFC, start + 1);
  ASSERT_LT(stop, run.log.size());
  EXPECT_LT(run.log[stop].ms - run.log[start].ms, 2000);
  int sounding = 0;
  for (const ChannelNote& n : ChannelNotes(run.log, start + 1, run.log.size())) {
    sounding += n.velocity > 0 ? 1 : -1;
    if (n.ms > run.log[stop].ms) {
      EXPECT_EQ(n.velocity, 0) << "note " << n.note;
    }
  }
  EXPECT_EQ(sounding, 0);
  test::RemoveWhenPassed(run.dir);
}

// --- score replay ----------------------------------------------------------------------------

// One placement on the staff: the icon's key, the virtual x and the staff row.
struct Placement {
  const char* key;
  double x;
  int row;
};

// One note of the replay as heard: its note, and its on and off in ticks from the first event.
struct HeardNote {
  int note;
  int on;
  int off;
};

struct ReplayCase {
  const char* name;
  std::vector<const char*> articulationKeys;  // in the Performance menu, before Enter
  std::vector<Placement> placements;
  std::vector<HeardNote> heard;  // in the order their note ons are heard; empty: nothing plays
};

// At the default speed the replay tempo is 120 beats per minute: a tick lasts 500 / 120 ms.
constexpr double kTickMs = 500.0 / 120.0;

int Ticks(int64_t ms) {
  return static_cast<int>(std::lround(static_cast<double>(ms) / kTickMs));
}

// The device column a click must have for a score entry at virtual x (the staff keeps the
// click's x rounded to the nearest virtual unit).
int ColumnOf(double x) {
  const double scale = test::kVgaScreen.ScaleX();
  for (int d = 0; d < test::kVgaScreen.width; ++d) {
    if (std::nearbyint(d / scale) == x) return d;
  }
  ADD_FAILURE() << "no column for x " << x;
  return 0;
}

void PrintTo(const ReplayCase& c, std::ostream* os) {
  *os << c.name;
}

class ReplayE2e : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayE2e, TheScoreSoundsAtItsTicks) {
  const ReplayCase& c = GetParam();
  Script script(test::kVgaScreen);
  script.Start();
  if (!c.articulationKeys.empty()) {
    script.Key("ALT-P");
    for (const char* key : c.articulationKeys) script.Key(key);
    script.Key("ENTER");
  }
  for (const Placement& p : c.placements) {
    script.Key(p.key)
        .Line("click " + std::to_string(ColumnOf(p.x)) + " " +
              std::to_string(test::kVgaScreen.Y(test::RowY(p.row))))
        .Settle();
  }
  script.Key("R").Settle(80).Quit();
  const LoggedRun run =
      RunScript(std::string("replay_") + c.name, script, test::SetUpInstruments());

  bool found = false;
  int64_t startMs = -1;
  const std::vector<ChannelNote> events = SecondPlayback(run.log, found, &startMs);
  if (c.heard.empty()) {
    EXPECT_FALSE(found) << "a score without notes started the interface";
    const size_t titleStop = FindSingle(run.log, 0xFC);
    for (const ChannelNote& n : ChannelNotes(run.log, titleStop + 1, run.log.size())) {
      EXPECT_EQ(n.velocity, 0) << "note " << n.note << " struck at " << n.ms;
    }
    test::RemoveWhenPassed(run.dir);
    return;
  }
  ASSERT_TRUE(found) << "the replay did not play and end";
  ASSERT_FALSE(events.empty());
  const int64_t t0 = events[0].ms;
  // The first note starts the playback, wherever it stands on the staff.
  EXPECT_EQ(t0, startMs);
  std::vector<HeardNote> heard;
  for (const ChannelNote& e : events) {
    if (e.velocity != 0) {
      heard.push_back({e.note, Ticks(e.ms - t0), -1});
      continue;
    }
    for (HeardNote& h : heard) {
      if (h.note == e.note && h.off < 0) {
        h.off = Ticks(e.ms - t0);
        break;
      }
    }
  }
  // Notes struck together are compared in note order: which of them the sort puts first is
  // not what is tested.
  std::vector<HeardNote> expected = c.heard;
  for (std::vector<HeardNote>* list : {&heard, &expected}) {
    std::stable_sort(list->begin(), list->end(), [](const HeardNote& a, const HeardNote& b) {
      return a.on != b.on ? a.on < b.on : a.note < b.note;
    });
  }
  ASSERT_EQ(heard.size(), expected.size());
  for (size_t k = 0; k < heard.size(); ++k) {
    EXPECT_EQ(heard[k].note, expected[k].note) << "note " << k;
    EXPECT_EQ(heard[k].on, expected[k].on) << "note " << k;
    EXPECT_EQ(heard[k].off, expected[k].off) << "note " << k;
  }
  test::RemoveWhenPassed(run.dir);
}

// Rows: 15 B4, 17 G4, 18 F4, 21 C4. Keys: F3 quarter, F5 sixteenth, F7 sharp, F9 flat.
INSTANTIATE_TEST_SUITE_P(
    Scores, ReplayE2e,
    ::testing::Values(
        ReplayCase{"AccidentalsOnly", {}, {{"F7", 200, 15}, {"F9", 300, 17}}, {}},
        ReplayCase{
            "TwoNotesAtOneX", {}, {{"F3", 200, 15}, {"F3", 200, 21}}, {{71, 0, 84}, {60, 0, 84}}},
        // A sixteenth sounding 10 ticks, then a note 400 ticks after it (x 150 and 350: the staff
        // takes clicks from x 131): timings 0, 10, an overflow record and 150.
        ReplayCase{"StaccatoSixteenthThenANoteFarLater",
                   {"UP"},
                   {{"F5", 150, 15}, {"F3", 350, 17}},
                   {{71, 0, 10}, {67, 400, 442}}},
        ReplayCase{"TiedQuartersOverlap",
                   {"DOWN", "DOWN"},
                   {{"F3", 200, 15}, {"F3", 260, 17}},
                   {{71, 0, 168}, {67, 120, 288}}},
        // The sharp raises the first F after it in x order, over the G between them, and no
        // other.
        ReplayCase{"SharpRaisesOnlyTheFirstFollowingNote",
                   {},
                   {{"F7", 140, 18}, {"F3", 180, 17}, {"F3", 220, 18}, {"F3", 280, 18}},
                   {{67, 0, 84}, {66, 80, 164}, {65, 200, 284}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- immediate sounds ------------------------------------------------------------------------

TEST(BuzzE2e, FourTwoNoteBuzzesThirtyMillisecondsApart) {
  const SetupRecord setup = test::SetUpInstruments();
  int sum = 0;
  for (int row = 1; row <= 12; ++row) sum += setup.Instrument(row).velocity;
  const int velocity = sum / 12;
  Script script(test::kVgaScreen);
  script.Start().Key("A").Settle(20).Quit();
  const LoggedRun run = RunScript("buzz", script, setup);
  const size_t titleStop = FindSingle(run.log, 0xFC);
  const std::vector<ChannelNote> notes = ChannelNotes(run.log, titleStop + 1, run.log.size());
  ASSERT_EQ(notes.size(), 16u);
  for (size_t k = 0; k < notes.size(); ++k) {
    const bool on = k % 2 == 0;
    EXPECT_EQ(notes[k].note, (k / 2) % 2 == 0 ? 96 : 97) << k;
    EXPECT_EQ(notes[k].velocity, on ? velocity : 0) << k;
    EXPECT_EQ(notes[k].channel, setup.Instrument(1).channel) << k;
    if (k > 0) {
      EXPECT_EQ(notes[k].ms - notes[k - 1].ms, 30) << k;
    }
  }
  test::RemoveWhenPassed(run.dir);
}

TEST(HiLoE2e, TiedTwoNotesOverlapForOneNoteLength) {
  Script script(test::kVgaScreen);
  script.Start().Key("ALT-P").Key("DOWN").Key("DOWN").Key("ENTER");
  script.Key("ALT-A").Key("ENTER");
  for (int i = 0; i < 60; ++i) script.Line("wait 50");
  script.Key("ALT-B").Settle(20).Quit();
  const LoggedRun run = RunScript("hilo_tied", script, test::SetUpInstruments());
  const size_t titleStop = FindSingle(run.log, 0xFC);
  const std::vector<ChannelNote> notes = ChannelNotes(run.log, titleStop + 1, run.log.size());
  ASSERT_GE(notes.size(), 4u);
  // First on; a note length later the second on; a note length later the first off, then the
  // second off.
  const int first = notes[0].note, second = notes[1].note;
  EXPECT_EQ(first, 60);  // the fixed problem: middle C, then the G above it
  EXPECT_EQ(second, 67);
  EXPECT_GT(notes[0].velocity, 0);
  EXPECT_GT(notes[1].velocity, 0);
  EXPECT_EQ(notes[1].ms - notes[0].ms, 550);
  EXPECT_EQ(notes[2].note, first);
  EXPECT_EQ(notes[2].velocity, 0);
  EXPECT_EQ(notes[2].ms - notes[1].ms, 550);
  EXPECT_EQ(notes[3].note, second);
  EXPECT_EQ(notes[3].velocity, 0);
  EXPECT_EQ(notes[3].ms, notes[2].ms);
  test::RemoveWhenPassed(run.dir);
}

// --- real audio ------------------------------------------------------------------------------

// The interleaved 16-bit samples of a plain WAV file (stereo, 44100 Hz).
std::vector<int16_t> WavSamples(const std::string& path) {
  const std::string bytes = test::ReadFileText(path);
  std::vector<int16_t> samples;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) {
    ADD_FAILURE() << "not a plain WAV file: " << path;
    return samples;
  }
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                           static_cast<uint8_t>(bytes[i + 1]) << 8));
  }
  return samples;
}

double Rms(const std::vector<int16_t>& samples, int64_t fromMs, int64_t toMs) {
  const size_t a = static_cast<size_t>(fromMs) * 441 / 10 * 2;
  const size_t z = std::min(samples.size(), static_cast<size_t>(toMs) * 441 / 10 * 2);
  double sum = 0;
  for (size_t i = a; i < z; ++i) sum += double(samples[i]) * samples[i];
  return z > a ? std::sqrt(sum / double(z - a)) : 0;
}

TEST(AudioE2e, TheRenderedReplaySoundsWhereItsNotesPlayOnly) {
  if (pc::FindDefaultSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  const std::string dir = test::MakeTempDir("hv_midi_e2e_audio");
  test::WriteBytes(dir + "/Harmvst.Dat", EncodeSetupFile(test::SetUpInstruments()));
  Script script(test::kVgaScreen);
  script.Start().Settle(40);  // the skipped title music dies away
  script.Key("F3").Click(200, test::RowY(15)).Click(320, test::RowY(17));
  script.Key("R").Settle(80).Quit();
  const test::RunResult result = test::RunHarmovista(
      {"--display=vga", "--midi-log=midi.log", "--audio-out=out.wav"}, script.Text(), dir);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<MidiLine> log = ReadMidiLog(dir + "/midi.log");
  bool found = false;
  const std::vector<ChannelNote> replay = SecondPlayback(log, found);
  ASSERT_TRUE(found) << "the replay did not play";
  ASSERT_EQ(replay.size(), 4u);
  const int64_t on = replay.front().ms, off = replay.back().ms;
  const std::vector<int16_t> samples = WavSamples(dir + "/out.wav");
  ASSERT_GT(samples.size(), static_cast<size_t>(off + 3000) * 441 / 10 * 2)
      << "the file holds the whole run";
  const double sounding = Rms(samples, on + 20, off - 20);
  EXPECT_GT(sounding, 100.0) << "the replay is heard";
  // Before it the title music has died away; well after its last note nothing sounds.
  EXPECT_LT(Rms(samples, on - 600, on - 100), sounding / 100);
  EXPECT_LT(Rms(samples, off + 2000, off + 2800), sounding / 100);
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv
