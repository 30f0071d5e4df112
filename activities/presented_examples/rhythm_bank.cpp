// The rhythm bank and the writing of a rhythm: beat notes, figures with their beams, the
// headless stem of an eighth rest and the arcs over the tuplets.
#include "activities/presented_examples/rhythm_bank.h"

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "activities/frame/frame.h"
#include "notation/glyph_support.h"
#include "notation/glyphs.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"

namespace hv {

namespace {

// The beat codes of the practice levels (the first `count` of this order) and the beats in
// which the other boxes differ from the written rhythm.
constexpr uint8_t kCodesByLevel[12] = {1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int kCodeCount[4] = {3, 6, 8, 12};
constexpr int kFewestDiffering[4] = {3, 2, 2, 1};
constexpr int kMostDiffering[4] = {5, 4, 2, 1};
constexpr int kDrawnBeats = RHYTHM_BEATS - 1;  // beat 8 is always code 1

// Quarter-note heads of a figure, stems up, at these offsets from the beat's x.
void Notes(double x, std::initializer_list<double> offsets) {
  for (double offset : offsets) DrawNote(x + offset, RHYTHM_NOTE_Y, 3, STEM_UP);
}

void MainBeam(double x, double from, double to) {
  DrawBeam(x + from, RHYTHM_NOTE_Y, x + to, RHYTHM_NOTE_Y);
}

void SecondBeam(double x, double from, double to) {
  const double y = SecondBeamY();
  DrawBeam(x + from, y, x + to, y);
}

// The arc over a tuplet, from 46 to 132 degrees; its radius shrinks with the screen's height.
void TupletArc(double x, double offset, double y, double radius) {
  const double shrink = ScaleY * (maxY / 160.0 * 5);
  CursorHidden hidden;
  pc::Gfx().Arc(Nearest((x + offset) * ScaleX), Nearest(y * ScaleY), 46, 132,
                Nearest(radius * ScaleY - shrink));
}

// The stem of a note without its head: the rest before the eighth of code 8.
void HeadlessStem(double x) {
  const int stemX = Nearest((x + 15) * ScaleX) + StemOffset(CurrentDisplayGroup());
  CursorHidden hidden;
  pc::Gfx().Line(stemX, Nearest(175 * ScaleY) + 1, stemX, Nearest(175 * ScaleY - 22 * ScaleY));
}

}  // namespace

void CopyRhythmBank() {
  for (int r = 1; r <= RHYTHM_COUNT; ++r) {
    RhythmPattern& pattern = Rhythms[static_cast<size_t>(r)];
    for (int beat = 0; beat < RHYTHM_BEATS; ++beat) {
      pattern[static_cast<size_t>(beat)] = RhythmBeat{};
      pattern[static_cast<size_t>(beat)].code = RHYTHM_BANK[r - 1][beat];
    }
    pattern[RHYTHM_BEATS - 1].code = BEAT_QUARTER;
  }
}

double SecondBeamY() {
  return TwoColourDriver() ? 185 : 183;
}

void DrawBeatFigure(int code, double x) {
  switch (code) {
    case BEAT_QUARTER:
      Notes(x, {0});
      break;
    case BEAT_TWO_EIGHTHS:
      Notes(x, {0, 27});
      MainBeam(x, 0, 27);
      break;
    case BEAT_TRIPLET:
      Notes(x, {0, 18, 36});
      MainBeam(x, 0, 36);
      TupletArc(x, 38, 162, 35);
      break;
    case BEAT_FOUR_SIXTEENTHS:
      Notes(x, {0, 14, 28, 42});
      MainBeam(x, 0, 42);
      SecondBeam(x, 0, 42);
      break;
    case BEAT_EIGHTH_TWO_SIXTEENTHS:
      Notes(x, {0, 27, 41});
      MainBeam(x, 0, 41);
      SecondBeam(x, 27, 41);
      break;
    case BEAT_TWO_SIXTEENTHS_EIGHTH:
      Notes(x, {0, 14, 27});
      MainBeam(x, 0, 27);
      SecondBeam(x, 0, 14);
      break;
    case BEAT_SIXTEENTH_EIGHTH_SIXTEENTH:
      Notes(x, {0, 14, 41});
      MainBeam(x, 0, 41);
      SecondBeam(x, 0, 7);
      SecondBeam(x, 34, 41);
      break;
    case BEAT_EIGHTH_REST_EIGHTH:
      HeadlessStem(x);
      Notes(x, {27});
      MainBeam(x, 0, 27);
      break;
    case BEAT_TWO_SIXTEENTHS_THREE_SIXTHS:
      Notes(x, {0, 12, 25, 35, 45});
      MainBeam(x, 0, 45);
      SecondBeam(x, 0, 12);
      SecondBeam(x, 25, 45);
      TupletArc(x, 55, 153, 20);
      break;
    case BEAT_THREE_SIXTHS_TWO_SIXTEENTHS:
      Notes(x, {0, 10, 20, 30, 43});
      MainBeam(x, 0, 43);
      SecondBeam(x, 0, 20);
      SecondBeam(x, 30, 43);
      TupletArc(x, 30, 153, 20);
      break;
    case BEAT_SEXTUPLET:
      Notes(x, {0, 9, 18, 27, 36, 45});
      MainBeam(x, 0, 45);
      SecondBeam(x, 0, 45);
      TupletArc(x, 41, 165, 40);
      break;
    case BEAT_QUINTUPLET:
      Notes(x, {0, 11, 22, 33, 44});
      MainBeam(x, 0, 44);
      SecondBeam(x, 0, 44);
      TupletArc(x, 40, 163, 38);
      break;
    default:
      break;  // an unknown code writes only its beat note
  }
}

void DrawRhythm(int r) {
  if (r < 1 || r > RHYTHM_COUNT) return;
  CursorHidden hidden;
  UseNoteColour();
  const RhythmPattern& pattern = Rhythms[static_cast<size_t>(r)];
  for (int i = 1; i <= RHYTHM_BEATS; ++i) {
    const double x = BeatX(i);
    DrawNote(x, BEAT_NOTE_Y, 3, STEM_DOWN);
    DrawBeatFigure(pattern[static_cast<size_t>(i - 1)].code, x);
  }
}

namespace {

// The written rhythm `item` names (RhythmItem's words), when its beats are of the first `codes`
// of kCodesByLevel and its last beat a quarter.
bool RhythmOfItem(const std::string& item, int codes, std::array<uint8_t, RHYTHM_BEATS>& rhythm) {
  std::istringstream words(item);
  std::string word;
  if (!(words >> word) || word != "rhythm") return false;
  for (size_t beat = 0; beat < RHYTHM_BEATS; ++beat) {
    int code = 0;
    if (!(words >> code)) return false;
    const uint8_t* end = kCodesByLevel + codes;
    if (std::find(kCodesByLevel, end, code) == end) return false;
    rhythm[beat] = static_cast<uint8_t>(code);
  }
  return rhythm[kDrawnBeats] == 1 && !(words >> word);
}

}  // namespace

RhythmQuestion GenerateRhythmQuestion(int level, const RhythmQuestion* previous,
                                      const std::string& wanted) {
  const size_t l = static_cast<size_t>(std::clamp(level, 1, 4) - 1);
  const int codes = kCodeCount[l];
  auto drawCode = [codes] { return kCodesByLevel[pc::Random(codes)]; };
  auto previousRhythm = [previous](const std::array<uint8_t, RHYTHM_BEATS>& r) {
    return previous != nullptr &&
           r == previous->rhythms[static_cast<size_t>(previous->rightRhythm - 1)];
  };
  RhythmQuestion q;
  q.rightRhythm = pc::Random(RHYTHM_COUNT) + 1;
  std::array<uint8_t, RHYTHM_BEATS>& right = q.rhythms[static_cast<size_t>(q.rightRhythm - 1)];
  std::array<uint8_t, RHYTHM_BEATS> named{};
  if (!wanted.empty() && RhythmOfItem(wanted, codes, named) && !previousRhythm(named)) {
    right = named;
  } else {
    do {
      for (int beat = 0; beat < kDrawnBeats; ++beat) right[static_cast<size_t>(beat)] = drawCode();
      right[kDrawnBeats] = 1;
    } while (previousRhythm(right));
  }

  for (int box = 1; box <= RHYTHM_COUNT; ++box) {
    if (box == q.rightRhythm) continue;
    std::array<uint8_t, RHYTHM_BEATS>& other = q.rhythms[static_cast<size_t>(box - 1)];
    bool taken = true;
    while (taken) {
      other = right;
      // `differing` beats of the written rhythm, each changed to another code.
      const int differing =
          kFewestDiffering[l] + pc::Random(kMostDiffering[l] - kFewestDiffering[l] + 1);
      std::array<int, kDrawnBeats> beats = {0, 1, 2, 3, 4, 5, 6};
      for (int i = 0; i < differing; ++i) {
        const int j = i + pc::Random(kDrawnBeats - i);
        std::swap(beats[static_cast<size_t>(i)], beats[static_cast<size_t>(j)]);
        uint8_t& code = other[static_cast<size_t>(beats[static_cast<size_t>(i)])];
        const uint8_t old = code;
        while (code == old) code = drawCode();
      }
      // Never a rhythm of a box filled before.
      taken = other == right;
      for (int b = 1; b < box; ++b) {
        if (q.rhythms[static_cast<size_t>(b - 1)] == other) taken = true;
      }
    }
  }
  return q;
}

std::string RhythmItem(int r) {
  std::string item = "rhythm";
  for (const RhythmBeat& beat : Rhythms[static_cast<size_t>(r)]) {
    item += ' ';
    item += std::to_string(beat.code);
  }
  return item;
}

void SetRhythmQuestion(const RhythmQuestion& question) {
  for (size_t r = 0; r < RHYTHM_COUNT; ++r) {
    for (size_t beat = 0; beat < RHYTHM_BEATS; ++beat) {
      Rhythms[r + 1][beat] = RhythmBeat{};
      Rhythms[r + 1][beat].code = question.rhythms[r][beat];
    }
  }
}

}  // namespace hv
