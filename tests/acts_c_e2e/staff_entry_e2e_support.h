// Helpers of the end-to-end scripts of the staff-entry activities: launching an activity from
// the Activity menu, MIDI keyboard bytes, the MIDI log read back as notes, and the tallies read
// back from a saved student file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "progress/student.h"
#include "setup/data_files.h"
#include "tests/e2e/e2e_support.h"

namespace hv::test {

// The student file every script starts from and saves back to.
inline constexpr const char* kStudentFile = "Pupil.Dat";
inline constexpr const char* kStudentName = "Pat Pupil";

// Opens the Activity menu and launches activity `activity` by the keyboard (the menu opens on
// its first entry), then gives the question time to be written and played.
inline Script& LaunchActivity(Script& script, int activity) {
  script.Key("ALT-A");
  for (int k = 1; k < activity; ++k) script.Key("DOWN");
  return script.Key("ENTER").Settle(60);
}

// Bytes arriving at MIDI IN, e.g. Midi(script, {0x90, 75, 100}).
inline Script& Midi(Script& script, const std::vector<int>& bytes) {
  std::ostringstream line;
  line << "midi";
  for (int b : bytes) {
    line << ' ' << std::hex << std::uppercase;
    if (b < 16) line << '0';
    line << b;
  }
  return script.Line(line.str()).Settle();
}

// File > Save to the student file it was started with ("File Exists. Replace it?" Yes), then
// File > Quit (the menu now opens on Save) with "Discard your work?" Yes.
inline Script& SaveAndQuit(Script& script) {
  script.Key("ALT-F").Key("DOWN").Key("DOWN").Key("ENTER").Key("ENTER").Key("Y").Settle(20);
  return script.Key("ALT-F").Key("DOWN").Key("DOWN").Key("ENTER").Key("Y").Settle(40);
}

// A prepared folder holding the student file with these tallies.
inline std::string PreparedStudentDir(const std::string& name,
                                      const std::vector<std::pair<int, ActivityTally>>& tallies) {
  const std::string dir = PreparedDir(name);
  WriteStudentFile(dir + "/" + kStudentFile, kStudentName, tallies);
  return dir;
}

inline RunResult RunScript(const Script& script, const std::string& dir,
                           const std::string& display = "vga") {
  return RunHarmovista({"--display=" + display, "--midi-log=midi.log", kStudentFile},
                       script.Text(), dir);
}

// The tallies of the saved student file (all zero when it cannot be read).
inline std::array<ActivityTally, kActivityCount> SavedTallies(const std::string& dir) {
  const std::string text = ReadFileText(dir + "/" + kStudentFile);
  StudentImage image;
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  EXPECT_TRUE(DecodeStudentFile(bytes, image)) << "the saved student file does not read back";
  return image.tallies;
}

// One line of the MIDI log.
struct LogLine {
  long ms = 0;
  std::vector<int> bytes;
};

inline std::vector<LogLine> ReadLog(const std::string& path) {
  std::vector<LogLine> lines;
  std::istringstream in(ReadFileText(path));
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    LogLine line;
    fields >> line.ms;
    std::string hex;
    while (fields >> hex) line.bytes.push_back(std::stoi(hex, nullptr, 16));
    if (!line.bytes.empty()) lines.push_back(line);
  }
  return lines;
}

// A note start or end in the log (a note-on with velocity 0 and a note-off are ends).
struct NoteEvent {
  long ms = 0;
  int note = 0;
  bool on = false;
  bool operator==(const NoteEvent&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const NoteEvent& e) {
  return out << e.ms << (e.on ? " on " : " off ") << e.note;
}

inline std::vector<NoteEvent> NoteEvents(const std::vector<LogLine>& lines) {
  std::vector<NoteEvent> events;
  for (const LogLine& line : lines) {
    if (line.bytes.size() != 3) continue;
    const int kind = line.bytes[0] & 0xF0;
    if (kind == 0x90) events.push_back({line.ms, line.bytes[1], line.bytes[2] > 0});
    if (kind == 0x80) events.push_back({line.ms, line.bytes[1], false});
  }
  return events;
}

// The lines after the interface's last MIDI stop (FC) that ends the title music.
inline std::vector<LogLine> AfterTitleMusic(const std::vector<LogLine>& lines) {
  size_t from = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].bytes.size() == 1 && lines[i].bytes[0] == 0xFC) from = i + 1;
  }
  return std::vector<LogLine>(lines.begin() + static_cast<long>(from), lines.end());
}

// Notes still sounding at the end of the log.
inline int SoundingAtEnd(const std::vector<NoteEvent>& events) {
  std::map<int, int> on;
  for (const NoteEvent& e : events) {
    if (e.on) {
      ++on[e.note];
    } else if (on[e.note] > 0) {
      --on[e.note];
    }
  }
  int sounding = 0;
  for (const auto& [note, n] : on) sounding += n;
  return sounding;
}

// Notes struck, in order.
inline std::vector<int> StruckNotes(const std::vector<NoteEvent>& events) {
  std::vector<int> notes;
  for (const NoteEvent& e : events) {
    if (e.on) notes.push_back(e.note);
  }
  return notes;
}

// The events of one performance, with times taken from its first event.
inline std::vector<NoteEvent> Relative(std::vector<NoteEvent> events) {
  if (events.empty()) return events;
  const long start = events.front().ms;
  for (NoteEvent& e : events) e.ms -= start;
  return events;
}

// Keeps the working folder when HV_KEEP_E2E is set (to look at its pictures), else removes it
// when the test passed.
inline void Done(const std::string& dir) {
  if (std::getenv("HV_KEEP_E2E") != nullptr) {
    std::cout << "kept " << dir << "\n";
    return;
  }
  RemoveWhenPassed(dir);
}

}  // namespace hv::test
