// Helpers of the scripts of Arpeggio Identification, Four Note Chords, Melodic Modes and Chord
// Progressions: launching an activity from the menu, a run with a student file, and the MIDI
// log cut into the pieces the players sound (question, replays, signals) with their timing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "activities_e2e/activity_e2e.h"

namespace hv::test {

// The default performance: 550 ms a beat, notes sounding 385 ms of it.
constexpr long kBeat = 550;
constexpr long kSounding = 385;

// Where the Activity menu's entry of an activity is clicked (virtual).
inline void ActivityEntryPoint(int activity, double& x, double& y) {
  static const double kRowY[] = {30, 47, 63, 78, 94, 110, 124, 140};
  const bool secondColumn = activity > 8;
  x = secondColumn ? 300 : 100;
  y = kRowY[(secondColumn ? activity - 8 : activity) - 1];
}

// Alt-A and a click on the activity's entry.
inline Script& Launch(Script& script, int activity) {
  double x = 0, y = 0;
  ActivityEntryPoint(activity, x, y);
  return script.Key("ALT-A").Click(x, y);
}

// Program time for the script to wait (the short waits of Settle each last 50 ms).
inline Script& WaitMs(Script& script, int ms) {
  return script.Line("wait " + std::to_string(ms));
}

// A VGA script that starts the program, launches `activity` and waits `hearMs` for its question.
inline Script LaunchedScript(int activity, int hearMs) {
  Script script(kVgaScreen);
  script.Start();
  Launch(script, activity);
  WaitMs(script, hearMs);
  return script;
}

// Each key pressed after its wait (program time in ms).
inline Script& KeysAfterWaits(Script& script,
                              const std::vector<std::pair<int, std::string>>& steps) {
  for (const auto& [ms, key] : steps) WaitMs(script, ms).Key(key);
  return script;
}

struct ActivityRun {
  std::string dir;
  std::vector<NoteEvent> notes;  // after the title music
  RunResult result;
};

// Runs `script` with a setup file and the student file "Tess.Dat" (both holding `record`),
// logging MIDI; `extraArgs` go before the student file name.
inline ActivityRun RunActivityScript(const std::string& name, const Script& script,
                                     const SetupRecord& record = SetUpInstruments(),
                                     const std::vector<std::string>& extraArgs = {}) {
  ActivityRun run;
  run.dir = MakeTempDir("hv_e2e_" + name);
  WriteBytes(run.dir + "/Harmvst.Dat", EncodeSetupFile(record));
  StudentImage image;
  image.setup = record;
  image.name = "Tess Example";
  WriteBytes(run.dir + "/Tess.Dat", EncodeStudentFile(image));
  std::vector<std::string> args = {"--midi-log=midi.log"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  args.push_back("Tess.Dat");
  run.result = RunHarmovista(args, script.Text(), run.dir);
  const std::vector<MidiLine> log = ReadMidiLog(run.dir + "/midi.log");
  run.notes = NoteEvents(log, AfterTitleMusic(log));
  return run;
}

// A note event as text, its time relative to the start of its piece: "192 off 49".
inline std::string EventText(long relativeMs, int note, bool on) {
  return std::to_string(relativeMs) + (on ? " on " : " off ") + std::to_string(note);
}

using Piece = std::vector<std::string>;

// Notes one after another: each on for `sounding` ms, a new one every `step` ms.
inline Piece Sequence(const std::vector<int>& notes, long step, long sounding, long start = 0) {
  Piece piece;
  for (size_t i = 0; i < notes.size(); ++i) {
    const long t = start + step * static_cast<long>(i);
    piece.push_back(EventText(t, notes[i], true));
    piece.push_back(EventText(t + sounding, notes[i], false));
  }
  return piece;
}

// Chords one after another: all notes on together, off together `hold` ms later, a new chord
// every `step` ms.
inline Piece Chords(const std::vector<std::vector<int>>& chords, long hold, long step,
                    long start = 0) {
  Piece piece;
  for (size_t c = 0; c < chords.size(); ++c) {
    const long t = start + step * static_cast<long>(c);
    for (int note : chords[c]) piece.push_back(EventText(t, note, true));
    for (int note : chords[c]) piece.push_back(EventText(t + hold, note, false));
  }
  return piece;
}

inline Piece Joined(Piece a, const Piece& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The correct signal: C5, E5 and G5 struck twice, the second time held 1500 ms.
inline Piece CorrectSignal() {
  return Joined(Chords({{72, 76, 79}}, 80, 0), Chords({{72, 76, 79}}, 1500, 0, 110));
}
// The wrong signal: a low minor second held 1800 ms.
inline Piece WrongSignal() {
  return Chords({{24, 25}}, 1800, 0);
}
// From the start of the wrong signal to the second hearing: the signal, its closing second and
// the pause before the question is heard again.
constexpr long kWrongToSecondHearing = 1800 + 1000 + 1500;

// Cuts `notes` into consecutive pieces of the sizes of `expected`, each timed from its own first
// event, and compares them. Returns the start time of each piece (empty when the counts differ).
inline std::vector<long> ExpectPieces(const std::vector<NoteEvent>& notes,
                                      const std::vector<Piece>& expected) {
  size_t total = 0;
  for (const Piece& p : expected) total += p.size();
  EXPECT_EQ(notes.size(), total) << "note events in the log";
  if (notes.size() != total) {
    for (const NoteEvent& e : notes) ADD_FAILURE() << e.ms << (e.on ? " on " : " off ") << e.note;
    return {};
  }
  std::vector<long> starts;
  size_t k = 0;
  for (size_t p = 0; p < expected.size(); ++p) {
    const long start = notes[k].ms;
    starts.push_back(start);
    Piece actual;
    for (size_t i = 0; i < expected[p].size(); ++i, ++k) {
      actual.push_back(EventText(notes[k].ms - start, notes[k].note, notes[k].on));
    }
    EXPECT_EQ(actual, expected[p]) << "piece " << p + 1;
  }
  return starts;
}

// A wrong answer: box `box` chosen, the screenshot "pointer" taken while the pointer marks the
// right box, `hearMs` for the second hearing and a key to go on; then Save and Quit.
inline Script& AnswerWrongThenSave(Script& script, const std::string& box, int hearMs) {
  script.Key(box);
  WaitMs(script, 3500).Shot("pointer");
  WaitMs(script, hearMs).Key("SPACE").Settle(20);
  return SaveAndQuit(script);
}

// The tries and correct answers the run saved in "Tess.Dat" for `activity`.
inline void ExpectSavedTally(const ActivityRun& run, int activity, int tries, int correct) {
  ExpectTally(SavedTally(run.dir + "/Tess.Dat", activity), tries, correct);
}

// What a wrong answer sounds: the question, the wrong signal, then `again` (the second hearing)
// kWrongToSecondHearing after the signal's start.
inline void ExpectHeardAgainAfterWrongSignal(const std::vector<NoteEvent>& notes,
                                             const Piece& question, const Piece& again) {
  const std::vector<long> starts = ExpectPieces(notes, {question, WrongSignal(), again});
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[2] - starts[1], kWrongToSecondHearing);
}

// Notes-colour pixels right of the answer boxes, beside box n (where the pointer stands).
inline int PointerPixels(const PngImage& image, const Screen& screen, int n) {
  const int y = 115 + 30 * (n - 1);
  return CountRgb(image, screen.DevX(584), screen.DevY(y - 12), screen.width - 1,
                  screen.DevY(y + 2), SlotRgb(8));
}

// White pixels at the left inside of box n (an inverted box is white there).
inline int InvertedPixels(const PngImage& image, const Screen& screen, int n) {
  const int top = 103 + 30 * (n - 1);
  return CountRgb(image, screen.DevX(564), screen.DevY(top), screen.DevX(566),
                  screen.DevY(top + 11), 0xFFFFFF);
}

// The run's screenshot "pointer" (VGA): box `chosen` inverted, the pointer beside box `right`
// and beside no other box.
inline void ExpectPointerAtRightBox(const std::string& dir, int chosen, int right) {
  PngImage pointer;
  ASSERT_TRUE(LoadPng(dir + "/pointer.png", pointer));
  EXPECT_GT(InvertedPixels(pointer, kVgaScreen, chosen), 20);
  for (int box = 1; box <= 4; ++box) {
    if (box == right) {
      EXPECT_GT(PointerPixels(pointer, kVgaScreen, box), 30) << box;
    } else {
      EXPECT_EQ(PointerPixels(pointer, kVgaScreen, box), 0) << box;
    }
  }
}

}  // namespace hv::test
