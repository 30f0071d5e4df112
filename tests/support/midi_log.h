// The MIDI log a run writes (one message a line: program time in ms, then the bytes in hex),
// read back.
#pragma once

#include <cstdint>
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
