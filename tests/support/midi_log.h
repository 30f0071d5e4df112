// The MIDI log a run writes (one message a line: program time in ms, then the bytes in hex),
// read back.
#pragma once

#include <cstdint>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "headless_machine.h"

namespace hv::test {

// One message of the MIDI log.
struct MidiLine {
  int64_t ms = 0;
  std::vector<int> bytes;
};

inline std::vector<MidiLine> ParseMidiLog(const std::string& text) {
  std::vector<MidiLine> lines;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) {
    std::istringstream fields(row);
    MidiLine line;
    if (!(fields >> line.ms)) continue;
    for (std::string hex; fields >> hex;) line.bytes.push_back(std::stoi(hex, nullptr, 16));
    if (!line.bytes.empty()) lines.push_back(line);
  }
  return lines;
}

inline std::vector<MidiLine> ReadMidiLog(const std::string& path) {
  return ParseMidiLog(ReadFileText(path));
}

// A note start (a note-on with velocity above 0) or end (a note-on with velocity 0, or a
// note-off) in the log.
struct NoteEvent {
  long ms = 0;
  int note = 0;
  bool on = false;
  bool operator==(const NoteEvent&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const NoteEvent& e) {
  return out << e.ms << (e.on ? " on " : " off ") << e.note;
}

// The note events of the log in order, from line `from` on, leaving out channel
// `leaveOutChannel` (0..15; -1 keeps every channel).
inline std::vector<NoteEvent> NoteEvents(const std::vector<MidiLine>& log, size_t from = 0,
                                         int leaveOutChannel = -1) {
  std::vector<NoteEvent> events;
  for (size_t i = from; i < log.size(); ++i) {
    const MidiLine& line = log[i];
    if (line.bytes.size() != 3 || (line.bytes[0] & 0x0F) == leaveOutChannel) continue;
    const int kind = line.bytes[0] & 0xF0;
    if (kind == 0x90) events.push_back({line.ms, line.bytes[1], line.bytes[2] > 0});
    if (kind == 0x80) events.push_back({line.ms, line.bytes[1], false});
  }
  return events;
}

// The notes a MIDI log leaves sounding (channel x 128 + key), and how many note-ons it has.
struct LeftSounding {
  std::set<int> notes;
  int noteOns = 0;
};

inline LeftSounding NotesLeftSoundingInLog(const std::string& text) {
  LeftSounding s;
  for (const MidiLine& line : ParseMidiLog(text)) {
    const std::vector<int>& bytes = line.bytes;
    if (bytes.size() != 3) continue;
    const int kind = bytes[0] & 0xF0;
    const int note = (bytes[0] & 0x0F) * 128 + bytes[1];
    if (kind == 0x90 && bytes[2] > 0) {
      s.notes.insert(note);
      ++s.noteOns;
    } else if (kind == 0x80 || kind == 0x90) {
      s.notes.erase(note);
    }
  }
  return s;
}

}  // namespace hv::test
