// Helpers of the end-to-end scripts of the dictations: writing notes with the mouse, the
// interface's tracks read back from the MIDI log, and the reference pictures of
// tests/data/dictation_e2e.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/staff_entry_e2e/staff_entry_e2e_support.h"

namespace hv::test {

// A note of value `icon` (the F key that selects it) clicked on staff row `position` at x.
struct Click {
  double x;
  int position;
  const char* icon;  // "F3" quarter, "F4" eighth, "F5" sixteenth, "F7" sharp ...
};

// The middle of the hit band of staff row `position`, with row 33 (middle C below the lower
// treble staff, taken only in Melodic Dictation).
inline double DictationRowY(int position) {
  return position == 33 ? 220 : RowY(position);
}

// Selects each note's value when it changes and clicks it on the staff.
inline Script& WriteNotes(Script& script, const std::vector<Click>& notes) {
  std::string icon;
  for (const Click& c : notes) {
    if (icon != c.icon) script.Key(c.icon);
    icon = c.icon;
    script.Click(c.x, DictationRowY(c.position));
  }
  return script;
}

// What the interface played from its tracks: the lines between a start (FA) and the end mark
// (FC), the start's time and the end's.
struct Performance {
  long startMs = 0;
  long endMs = 0;
  std::vector<MidiLine> lines;
};

// The performances after the title music (the first one in the log), and the program's notes
// sent outside them (tonic reference, signals, the rhythm player).
struct DictationLog {
  std::vector<Performance> performances;
  std::vector<MidiLine> outside;
};

inline DictationLog ReadDictationLog(const std::string& dir) {
  DictationLog log;
  bool inside = false;
  int ended = 0;
  Performance current;
  for (const MidiLine& line : ReadMidiLog(dir + "/midi.log")) {
    const bool single = line.bytes.size() == 1;
    if (single && line.bytes[0] == 0xFA) {
      inside = true;
      current = Performance{line.ms, 0, {}};
    } else if (single && line.bytes[0] == 0xFC) {
      if (inside && ended > 0) {
        current.endMs = line.ms;
        log.performances.push_back(current);
      }
      inside = false;
      ++ended;
    } else if (ended > 0 && inside) {
      current.lines.push_back(line);
    } else if (ended > 0) {
      log.outside.push_back(line);
    }
  }
  return log;
}

// Notes of `events` with note number `note` (or every other note when `other`).
inline std::vector<NoteEvent> NotesOf(const std::vector<NoteEvent>& events, int note,
                                      bool other = false) {
  std::vector<NoteEvent> kept;
  for (const NoteEvent& e : events) {
    if ((e.note == note) != other) kept.push_back(e);
  }
  return kept;
}

// Events at the times of `ticks` at `tempo` (120 ticks a quarter) from `startMs`, each within a
// millisecond of it.
inline void ExpectAtTicks(const std::vector<NoteEvent>& events, long startMs,
                          const std::vector<std::pair<int, NoteEvent>>& expected, int tempo) {
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& [ticks, e] = expected[i];
    const double ms = ticks * 60000.0 / (tempo * 120.0);
    EXPECT_EQ(events[i].note, e.note) << "event " << i;
    EXPECT_EQ(events[i].on, e.on) << "event " << i;
    EXPECT_NEAR(static_cast<double>(events[i].ms - startMs), ms, 1.0) << "event " << i;
  }
}

// Compares screenshot `shot` of the run in `dir` with the picture looked at and kept in
// tests/data/dictation_e2e/ (see ExpectSameAsReference).
inline void ExpectDictationPicture(const std::string& dir, const std::string& shot,
                                   const std::string& name) {
  ExpectSameAsReference(dir + "/" + shot + ".png",
                        std::string(HV_SOURCE_DIR) + "/tests/data/dictation_e2e/" + name + ".png");
}

}  // namespace hv::test
