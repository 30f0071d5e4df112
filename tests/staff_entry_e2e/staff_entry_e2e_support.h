// Helpers of the end-to-end scripts of the staff-entry activities: launching an activity from
// the Activity menu, MIDI keyboard bytes, the MIDI log read back as notes, and the tallies read
// back from a saved student file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "midi_log.h"
#include "platform/graphics/rgb.h"
#include "setup/data_files.h"
#include "state/student_record.h"
#include "tally_checks.h"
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

// The MIDI keyboard plays on channel 16, which no instrument of the prepared setup uses, so
// that what MIDI thru passes on can be told from the program's own notes in the log.
inline constexpr int kKeyboardNoteOn = 0x9F;
inline constexpr int kKeyboardNoteOff = 0x8F;
inline constexpr int kKeyboardController = 0xBF;
inline constexpr int kKeyboardChannel = 15;

// Bytes arriving at MIDI IN, e.g. Midi(script, {kKeyboardNoteOn, 75, 100}).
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

// A prepared folder holding the student file with these tallies.
inline std::string PreparedStudentDir(const std::string& name,
                                      const std::vector<std::pair<int, ActivityTally>>& tallies) {
  const std::string dir = PreparedDir(name);
  WriteStudentFile(dir + "/" + kStudentFile, kStudentName, tallies);
  return dir;
}

inline RunResult RunScript(const Script& script, const std::string& dir,
                           const std::string& display = "vga") {
  return RunHarmovista({"--display=" + display, "--midi-log=midi.log", kStudentFile}, script.Text(),
                       dir);
}

// The tallies of the saved student file (all zero when it cannot be read).
inline std::array<ActivityTally, ACTIVITY_COUNT> SavedTallies(const std::string& dir) {
  const std::string text = ReadFileText(dir + "/" + kStudentFile);
  StudentImage image;
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  EXPECT_TRUE(DecodeStudentFile(bytes, image)) << "the saved student file does not read back";
  return image.tallies;
}

// The program's own notes (the keyboard's channel left out).
inline std::vector<NoteEvent> ProgramNoteEvents(const std::vector<MidiLine>& lines) {
  return NoteEvents(lines, 0, kKeyboardChannel);
}

// The lines after the interface's last MIDI stop (FC) that ends the title music.
inline std::vector<MidiLine> AfterTitleMusic(const std::vector<MidiLine>& lines) {
  size_t from = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].bytes.size() == 1 && lines[i].bytes[0] == 0xFC) from = i + 1;
  }
  return std::vector<MidiLine>(lines.begin() + static_cast<long>(from), lines.end());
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

// The notes of the program's log after the title music.
inline std::vector<NoteEvent> ProgramNotes(const std::string& dir) {
  return ProgramNoteEvents(AfterTitleMusic(ReadMidiLog(dir + "/midi.log")));
}

// Events [from, from + count) of `events`, timed from the first of them.
inline std::vector<NoteEvent> Slice(const std::vector<NoteEvent>& events, size_t from,
                                    size_t count) {
  if (from + count > events.size()) return {};
  return Relative(std::vector<NoteEvent>(events.begin() + static_cast<long>(from),
                                         events.begin() + static_cast<long>(from + count)));
}

// The performances at the default speed (55) and articulation (Legato): a note lasts 550 ms and
// sounds 385 ms of it.
inline std::vector<NoteEvent> TwoNotesPattern(int first, int second) {
  return {{0, first, true}, {385, first, false}, {550, second, true}, {935, second, false}};
}
inline std::vector<NoteEvent> ChordPattern(const std::vector<int>& notes) {
  std::vector<NoteEvent> events;
  for (int n : notes) events.push_back({0, n, true});
  for (int n : notes) events.push_back({1100, n, false});
  return events;
}
inline std::vector<NoteEvent> ArpeggioPattern(const std::vector<int>& notes) {
  std::vector<NoteEvent> events;
  long at = 0;
  for (int n : notes) {
    events.push_back({at, n, true});
    events.push_back({at + 385, n, false});
    at += 550;
  }
  return events;
}
// The correct signal: C5, E5, G5 struck twice; the wrong signal: C1 and C sharp 1 together.
inline std::vector<NoteEvent> CorrectSignalPattern() {
  return {{0, 72, true},   {0, 76, true},     {0, 79, true},     {80, 72, false},
          {80, 76, false}, {80, 79, false},   {110, 72, true},   {110, 76, true},
          {110, 79, true}, {1610, 72, false}, {1610, 76, false}, {1610, 79, false}};
}
inline std::vector<NoteEvent> WrongSignalPattern() {
  return {{0, 24, true}, {0, 25, true}, {1800, 24, false}, {1800, 25, false}};
}

// --- pictures ----------------------------------------------------------------------------------
// The notes colour (slot 8) of the default scheme on VGA.
inline uint32_t NotesRgb() {
  return pc::EgaPaletteColor(PALETTE_TABLE[DEFAULT_COLOR_SCHEME[7]]);
}

// Pixels of `rgb` in the device rectangle of virtual (vx1, vy1)..(vx2, vy2).
inline int RgbIn(const PngImage& image, const Screen& s, double vx1, double vy1, double vx2,
                 double vy2, uint32_t rgb) {
  return CountRgb(image, s.DevX(vx1), s.DevY(vy1), s.DevX(vx2), s.DevY(vy2), rgb);
}
// Pixels that differ between two pictures in the device rectangle of a virtual one.
inline int ChangedIn(const PngImage& a, const PngImage& b, const Screen& s, double vx1, double vy1,
                     double vx2, double vy2) {
  int n = 0;
  for (int y = s.DevY(vy1); y <= s.DevY(vy2); ++y) {
    for (int x = s.DevX(vx1); x <= s.DevX(vx2); ++x) n += a.At(x, y) != b.At(x, y);
  }
  return n;
}
// The middle band of the head of a note placed at x on staff row `position`: the head takes
// about x - 8 to x + 1 and three virtual units above and below the row's middle, so heads on
// neighbouring rows overlap except in the two device rows of this band.
struct VirtualRect {
  double x1, y1, x2, y2;
};
inline VirtualRect NoteHeadAt(double x, int position) {
  return {x - 7, RowY(position), x, RowY(position) + 0.7};
}
inline int NotesInkAt(const PngImage& image, const Screen& s, const VirtualRect& r) {
  return RgbIn(image, s, r.x1, r.y1, r.x2, r.y2, NotesRgb());
}
// A head found there has several pixels in it.
inline constexpr int kHeadInk = 2;

// The band between the staves where the name of the answer is written.
inline VirtualRect NameBand() {
  return {118, 150, 330, 161};
}

inline PngImage Picture(const std::string& dir, const std::string& name) {
  PngImage image;
  LoadPng(dir + "/" + name + ".png", image);
  return image;
}

// Compares screenshot `shot` of the run in `dir` with the picture looked at and kept in
// tests/data/staff_entry_e2e/ (see ExpectSameAsReference).
inline void ExpectKeptPicture(const std::string& dir, const std::string& shot,
                              const std::string& name) {
  ExpectSameAsReference(
      dir + "/" + shot + ".png",
      std::string(HV_SOURCE_DIR) + "/tests/data/staff_entry_e2e/" + name + ".png");
}

// Keeps the working folder when HV_KEEP_TEST_FILES is set (to look at its pictures), else
// removes it when the test passed.
inline void Done(const std::string& dir) {
  if (KeepTestFiles()) {
    std::cout << "kept " << dir << "\n";
    return;
  }
  RemoveWhenPassed(dir);
}

}  // namespace hv::test
