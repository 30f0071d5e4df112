// Helpers of the title screen's end-to-end scripts: scripts written against program time, the
// MIDI log read back, and picture checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "midi_log.h"
#include "platform/graphics/rgb.h"
#include "screen/graphics_setup.h"

namespace hv::test {

// Script lines placed at program times (milliseconds from the start). Time is passed in short
// waits: the program's time moves on at each of its wait points to the next thing due, so a
// long wait would be passed at one single point (a whole stage of drawing, or the start-up).
class TimedScript {
 public:
  static constexpr int64_t kStepMs = 50;
  // The line `line` at program time `ms`, or at once when that time has passed.
  TimedScript& At(int64_t ms, const std::string& line) {
    while (now_ < ms) Line("wait " + std::to_string(std::min(kStepMs, ms - now_)));
    return Line(line);
  }
  TimedScript& Line(const std::string& line) {
    text_ += line + "\n";
    if (line.rfind("wait ", 0) == 0) now_ += std::stoll(line.substr(5));
    return *this;
  }
  // File > Quit from the main screen, with time for each menu step and for the shut-down
  // (which resets the MIDI interface and waits for its answer).
  TimedScript& Quit() {
    for (const char* key : {"ALT-F", "UP", "ENTER"}) {
      Line(std::string("key ") + key);
      for (int i = 0; i < 8; ++i) Line("wait 50");
    }
    for (int i = 0; i < 60; ++i) Line("wait 50");
    return *this;
  }
  const std::string& Text() const { return text_; }
  int64_t Now() const { return now_; }

 private:
  std::string text_;
  int64_t now_ = 0;
};

inline bool IsNoteOn(const MidiLine& m) {
  return m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] != 0;
}
inline bool IsNoteOff(const MidiLine& m) {
  return m.bytes.size() == 3 &&
         ((m.bytes[0] & 0xF0) == 0x80 || ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] == 0));
}

// The index of the first line at or after `from` whose bytes are exactly `bytes`; -1 if none.
inline int FindMidi(const std::vector<MidiLine>& log, const std::vector<int>& bytes,
                    size_t from = 0) {
  for (size_t i = from; i < log.size(); ++i) {
    if (log[i].bytes == bytes) return static_cast<int>(i);
  }
  return -1;
}

// The colour a slot of the default scheme shows on the 16-colour adapters.
inline uint32_t SlotRgb(int slot) {
  return pc::EgaPaletteColor(PALETTE_TABLE[DEFAULT_COLOR_SCHEME[slot - 1]]);
}

// Pixels that differ between two pictures inside the device rectangle, and outside it.
inline void CountDifferences(const PngImage& a, const PngImage& b, int x1, int y1, int x2, int y2,
                             int& inside, int& outside) {
  inside = DifferingIn(a, b, std::max(x1, 0), std::max(y1, 0), std::min(x2, a.width - 1),
                       std::min(y2, a.height - 1));
  outside = DifferingPixels(a, b) - inside;
}

// Compares a screenshot with its reference picture in tests/data/title/ (see
// ExpectSameAsReference).
inline void ExpectTitleReference(const std::string& shot, const std::string& name) {
  ExpectSameAsReference(shot, std::string(HV_SOURCE_DIR) + "/tests/data/title/" + name + ".png");
}

}  // namespace hv::test

namespace hv::test {

// Compares a screenshot with a main-screen picture of the main-screen scripts
// (tests/data/e2e/). Those belong to their own scripts: a run that updates the title's
// references leaves them alone.
inline void ExpectMainScreenReference(const std::string& shot, const std::string& name) {
  if (std::getenv("HV_UPDATE_REFERENCES") != nullptr) return;
  ExpectMatchesReference(shot, name);
}

}  // namespace hv::test
