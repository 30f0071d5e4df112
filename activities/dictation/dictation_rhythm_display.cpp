// The answer display of Rhythmic Dictation: each beat's notes with their beams, over a
// stem-down beat note, on the staff the student did not start on.
#include "activities/dictation/dictation_display.h"
#include "activities/frame/frame.h"
#include "notation/glyph_support.h"
#include "notation/glyphs.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "state/state.h"

namespace hv {

const std::array<RhythmAnswerLayout, BEAT_RHYTHM_CODES + 1> RHYTHM_ANSWER_LAYOUT = {{
    {0, {}},
    {1, {0}},
    {2, {0, 27}},
    {3, {0, 18, 36}},
    {4, {0, 14, 28, 42}},
    {3, {0, 27, 41}},
    {3, {0, 14, 27}},
    {3, {0, 14, 41}},
}};

namespace {

struct BeamSpan {
  int from;
  int to;
};

void Beam(double x, double y, BeamSpan span) {
  DrawBeam(x + span.from, y, x + span.to, y);
}

// The beams of a beat: the main beam at the stem tops, the second beams `gap` units lower.
void DrawRhythmBeams(int code, double x, double y, double gap) {
  const double second = y + gap;
  switch (code) {
    case BEAT_TWO_EIGHTHS:
      Beam(x, y, {0, 27});
      break;
    case BEAT_TRIPLET:
      Beam(x, y, {0, 36});
      break;
    case BEAT_FOUR_SIXTEENTHS:
      Beam(x, y, {0, 42});
      Beam(x, second, {0, 42});
      break;
    case BEAT_EIGHTH_TWO_SIXTEENTHS:
      Beam(x, y, {0, 41});
      Beam(x, second, {27, 41});
      break;
    case BEAT_TWO_SIXTEENTHS_EIGHTH:
      Beam(x, y, {0, 27});
      Beam(x, second, {0, 14});
      break;
    case BEAT_SIXTEENTH_EIGHTH_SIXTEENTH:
      Beam(x, y, {0, 41});
      Beam(x, second, {0, 7});
      Beam(x, second, {34, 41});
      break;
    default:
      break;
  }
}

// The arc over a triplet, from 46 to 132 degrees; its radius shrinks with the screen's height.
void DrawRhythmTripletArc(double x, double y) {
  const int radius = Nearest(35 * ScaleY - maxY / 160.0 * 5 * ScaleY);
  CursorHidden hidden;
  pc::Gfx().Arc(Nearest((x + 38) * ScaleX), Nearest((y - 17) * ScaleY), 46, 132, radius);
}

}  // namespace

double RhythmAnswerRowY() {
  if (entryCount < 1) return RHYTHM_ANSWER_LOWER_Y;
  return ScoreBuffer[1].position < FIRST_BASS_POSITION ? RHYTHM_ANSWER_LOWER_Y
                                                       : RHYTHM_ANSWER_UPPER_Y;
}

void DrawRhythmAnswer() {
  const double y = RhythmAnswerRowY();
  const double gap = TwoColourDriver() ? 6 : 4;
  UseNoteColour();
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) {
    const double x = RHYTHM_ANSWER_X + RHYTHM_ANSWER_BEAT * (beat - 1);
    DrawNote(x, y + RHYTHM_BEAT_NOTE_DROP, 3, STEM_DOWN);
    const int code = dictationMelody.BeatCode(beat);
    if (code < 1 || code > BEAT_RHYTHM_CODES) continue;
    const RhythmAnswerLayout& layout = RHYTHM_ANSWER_LAYOUT[static_cast<size_t>(code)];
    for (int j = 0; j < layout.noteCount; ++j) {
      DrawNote(x + layout.offset[static_cast<size_t>(j)], y, 3, STEM_UP);
    }
    DrawRhythmBeams(code, x, y, gap);
    if (code == BEAT_TRIPLET) DrawRhythmTripletArc(x, y);
  }
}

}  // namespace hv
