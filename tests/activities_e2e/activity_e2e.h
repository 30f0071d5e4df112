// Helpers of the activity scripts: the MIDI log read back, the student file a script saves, and
// the picture checks of the menu highlight, the answer boxes and the status line.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "midi_log.h"
#include "platform/graphics/rgb.h"
#include "screen/main_screen.h"
#include "setup/data_files.h"
#include "tally_checks.h"

namespace hv::test {

// Times at which `note` was struck.
inline std::vector<long> StrikeTimes(const std::vector<NoteEvent>& events, int note) {
  std::vector<long> times;
  for (const NoteEvent& e : events) {
    if (e.on && e.note == note) times.push_back(e.ms);
  }
  return times;
}

// Notes still sounding at the end of the log.
inline int NotesLeftSounding(const std::vector<NoteEvent>& events) {
  int sounding[128] = {};
  for (const NoteEvent& e : events) {
    if (e.on) {
      ++sounding[e.note];
    } else if (sounding[e.note] > 0) {
      --sounding[e.note];
    }
  }
  int n = 0;
  for (int v : sounding) n += v;
  return n;
}

// The index of the first log line after the interface's last stop mark (FC) before `ms`: the
// title music is bracketed by start and stop marks, so what follows is the program's own.
inline size_t AfterTitleMusic(const std::vector<MidiLine>& log) {
  size_t from = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].bytes.size() == 1 && log[i].bytes[0] == 0xFC) {
      from = i + 1;
      break;
    }
  }
  return from;
}

// The RGB of colour slot k of the default scheme on a 16-colour adapter.
inline uint32_t SlotRgb(int k) {
  return pc::EgaPaletteColor(PALETTE_TABLE[DEFAULT_COLOR_SCHEME[k - 1]]);
}

// White pixels inside the highlight rectangle of `item` (an inverted item is mostly white).
inline int WhiteInItem(const PngImage& image, const Screen& screen, int item) {
  const HighlightRect& r = HIGHLIGHT_RECTS[static_cast<size_t>(item)];
  return CountRgb(image, screen.DevX(r.x1) + 2, screen.DevY(r.y1) + 3, screen.DevX(r.x2) - 2,
                  screen.DevY(r.y2), 0xFFFFFF);
}

// The "Activity:" line of the status area (virtual baseline 331).
inline int ActivityLineDiffers(const PngImage& a, const PngImage& b, const Screen& screen) {
  return DifferingIn(a, b, screen.DevX(330), screen.DevY(320), screen.DevX(635), screen.DevY(332));
}

}  // namespace hv::test
