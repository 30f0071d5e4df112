// Helpers of the end-to-end scripts of the answer-box activities with presented examples and of
// Scales: launching an activity from the menu, passing program time finely, the MIDI log as
// note events, the student file's tallies after File > Save.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "midi_log.h"
#include "setup/data_files.h"
#include "state/student_record.h"
#include "tally_checks.h"

namespace hv::test {

// The student file the scripts start with and save to.
constexpr const char* kStudentFile = "Maria.Dat";

// What the activity sent: the messages after the title music's last stop (FC) and the
// controller resets that follow it.
inline std::vector<MidiLine> ActivityMessages(const std::vector<MidiLine>& log) {
  size_t from = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].bytes.size() == 1 && log[i].bytes[0] == 0xFC) from = i + 1;
  }
  while (from < log.size() && (log[from].bytes[0] & 0xF0) != 0x90 &&
         (log[from].bytes[0] & 0xF0) != 0xC0) {
    ++from;
  }
  return std::vector<MidiLine>(log.begin() + static_cast<long>(from), log.end());
}

// What the activity sent in the run in `dir` (its MIDI log "midi.log").
inline std::vector<MidiLine> ActivityMessagesIn(const std::string& dir) {
  return ActivityMessages(ReadMidiLog(dir + "/midi.log"));
}

// A struck note (note on with a velocity) and when it ended (its note on with velocity 0).
struct Note {
  long on = 0;
  long off = -1;
  int channel = 0;
  int note = 0;
};

inline std::vector<Note> Notes(const std::vector<MidiLine>& lines) {
  std::vector<Note> notes;
  for (const MidiLine& line : lines) {
    if (line.bytes.size() != 3 || (line.bytes[0] & 0xF0) != 0x90) continue;
    const int channel = line.bytes[0] & 0x0F;
    if (line.bytes[2] > 0) {
      notes.push_back({line.ms, -1, channel, line.bytes[1]});
      continue;
    }
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
      if (it->off < 0 && it->note == line.bytes[1] && it->channel == channel) {
        it->off = line.ms;
        break;
      }
    }
  }
  return notes;
}

inline int Sounding(const std::vector<Note>& notes) {
  int n = 0;
  for (const Note& note : notes) n += note.off < 0;
  return n;
}

inline std::vector<int> Pitches(const std::vector<Note>& notes, size_t from, size_t count) {
  std::vector<int> out;
  for (size_t i = from; i < from + count && i < notes.size(); ++i) out.push_back(notes[i].note);
  return out;
}

// Program changes (status Cx) in order, as (channel, program).
inline std::vector<std::pair<int, int>> ProgramChanges(const std::vector<MidiLine>& lines) {
  std::vector<std::pair<int, int>> out;
  for (const MidiLine& line : lines) {
    if (line.bytes.size() == 2 && (line.bytes[0] & 0xF0) == 0xC0) {
      out.emplace_back(line.bytes[0] & 0x0F, line.bytes[1]);
    }
  }
  return out;
}

// The correct signal strikes C5, E5, G5 twice; the wrong one a low minor second.
inline bool IsCorrectSignal(const std::vector<Note>& notes, size_t from) {
  return Pitches(notes, from, 6) == std::vector<int>{72, 76, 79, 72, 76, 79};
}
inline bool IsWrongSignal(const std::vector<Note>& notes, size_t from) {
  return Pitches(notes, from, 2) == std::vector<int>{24, 25};
}
// A buzz: four pairs of notes 96 and 97.
inline bool IsBuzz(const std::vector<Note>& notes, size_t from) {
  return Pitches(notes, from, 8) == std::vector<int>{96, 97, 96, 97, 96, 97, 96, 97};
}

// Script steps of these tests.
class ActivityScript : public Script {
 public:
  explicit ActivityScript(const Screen& screen) : Script(screen) {}
  ActivityScript& Key(const std::string& name) {
    Script::Key(name);
    return *this;
  }
  ActivityScript& Click(double vx, double vy) {
    Script::Click(vx, vy);
    return *this;
  }
  ActivityScript& Shot(const std::string& name) {
    Script::Shot(name);
    return *this;
  }
  // The text screen (a help screen) to NAME.txt.
  ActivityScript& TextDump(const std::string& name) {
    Script::Text(name);
    return *this;
  }
  ActivityScript& Settle(int waits = 8) {
    Script::Settle(waits);
    return *this;
  }
  // From the main screen: the Activity menu, Down to the activity, Enter.
  ActivityScript& Launch(int activity) {
    Start().Key("ALT-A");
    for (int i = 1; i < activity; ++i) Key("DOWN");
    Line("key ENTER");
    return *this;
  }
  // Passes `ms` of program time in steps of 10 ms: the program's idle polls during a
  // presentation move the clock on to the next script line only, so they stay short.
  ActivityScript& Pass(int ms) {
    for (int t = 0; t < ms; t += 10) Line("wait 10");
    return *this;
  }
  ActivityScript& Press(const std::string& key) {
    Line("key " + key);
    return *this;
  }
  // File > Save to the student file (its name is set, so the name prompt is skipped), replacing
  // it; then File > Quit, discarding nothing more when asked.
  ActivityScript& SaveAndQuit(bool progress = true) {
    Key("ALT-F").Key("DOWN").Key("DOWN").Key("ENTER").Key("ENTER").Key("Y").Settle(20);
    Key("ALT-F").Key("DOWN").Key("DOWN").Key("ENTER");
    if (progress) Key("Y");
    Settle(40);
    return *this;
  }
};

inline std::string StudentDir(const std::string& name) {
  const std::string dir = PreparedDir(name);
  WriteStudentFile(dir + "/" + kStudentFile, "Maria Example", {});
  return dir;
}

// Runs `script` in the prepared folder `dir` on adapter `display`, logging MIDI, with the
// student file.
inline RunResult RunOnDisplay(const std::string& display, const Script& script,
                              const std::string& dir) {
  return RunHarmovista({"--display=" + display, "--midi-log=midi.log", kStudentFile}, script.Text(),
                       dir);
}

}  // namespace hv::test
