// Triads run by the real program, for the scripts of the activity frame: launching it from the
// Activity menu, running a script with a MIDI log and a student file, counting the hearings of
// its E minor chord.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "activity_e2e.h"

namespace hv::test::triads {

constexpr int kRoot = 64;         // E4
constexpr int kThird = 67;        // G4
constexpr int kFifth = 71;        // B4
constexpr long kTwoBeats = 1100;  // two beats at the default speed (550 ms a beat)

// Alt-A, six times Down from "Hi-Lo Game", Enter: "Triads" starts; then time for the chord.
inline Script& LaunchTriads(Script& script) {
  script.Key("ALT-A");
  for (int i = 0; i < 6; ++i) script.Key("DOWN");
  return script.Key("ENTER").Settle(40);
}

struct TriadsRun {
  std::string dir;
  std::vector<test::NoteEvent> notes;  // after the title music
  test::RunResult result;
};

inline TriadsRun RunTriadsScript(const std::string& name, Script& script,
                                 const SetupRecord& setupRecord = test::SetUpInstruments(),
                                 const std::vector<std::string>& options = {}) {
  TriadsRun run;
  run.dir = test::MakeTempDir("hv_e2e_" + name);
  test::WriteBytes(run.dir + "/Harmvst.Dat", EncodeSetupFile(setupRecord));
  // The student file carries its own copy of the setup, which the program takes on loading it.
  StudentImage image;
  image.setup = setupRecord;
  image.name = "Tess Example";
  test::WriteBytes(run.dir + "/Tess.Dat", EncodeStudentFile(image));
  std::vector<std::string> args = options;
  args.push_back("--midi-log=midi.log");
  args.push_back("Tess.Dat");
  run.result = test::RunHarmovista(args, script.Text(), run.dir);
  const std::vector<test::MidiLine> log = test::ReadMidiLog(run.dir + "/midi.log");
  run.notes = test::NoteEvents(log, test::AfterTitleMusic(log));
  return run;
}

// How often each chord note was struck, and whether the three always sounded together.
inline int ChordHearings(const std::vector<test::NoteEvent>& notes) {
  const std::vector<long> root = test::StrikeTimes(notes, kRoot);
  const std::vector<long> third = test::StrikeTimes(notes, kThird);
  const std::vector<long> fifth = test::StrikeTimes(notes, kFifth);
  int together = 0;
  for (long t : root) {
    if (std::count(third.begin(), third.end(), t) == 1 &&
        std::count(fifth.begin(), fifth.end(), t) == 1) {
      ++together;
    }
  }
  return together;
}

}  // namespace hv::test::triads
