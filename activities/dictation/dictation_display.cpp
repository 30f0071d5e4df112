// The answer display of Melodic Dictation: filled heads without stems, then per beat the stems
// drawn to the beat's own direction and joined by beams; the key signature redrawn after Help;
// the error message.
#include "activities/dictation/dictation_display.h"

#include <algorithm>
#include <cstdlib>

#include "activities/frame/frame.h"
#include "notation/glyph_support.h"
#include "notation/glyphs.h"
#include "notation/ordering.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "state/state.h"

namespace hv {

namespace {

constexpr int kMiddleLine = 15;  // the middle line of the upper staff
constexpr int kStubLength = 10;  // virtual width of the second-beam stubs of code 7
constexpr int kArcRadius = 40;   // of the triplet arc, before its shrink by screen height
constexpr int kArcRise = 8;      // the arc's centre above (stems down: below) the beam

// The device height of a stem's foot for position p: the head's centre.
int StemFoot(int p) {
  return Nearest((AnswerNoteY(p) - 4) * ScaleY);
}

// Upper-staff numbering of a position.
int UpperNumbering(int p) {
  return p > LAST_TREBLE_POSITION ? p - 12 : p;
}

// Stems up unless both ends lie above the middle line, or the end farther from it does (the
// last note on a tie).
bool StemsUp(int a, int b) {
  const int ua = UpperNumbering(a);
  const int ub = UpperNumbering(b);
  if (ua < kMiddleLine && ub < kMiddleLine) return false;
  if (ua > kMiddleLine - 1 && ub > kMiddleLine - 1) return true;
  const int decider = std::abs(ua - kMiddleLine) > std::abs(ub - kMiddleLine) ? ua : ub;
  return decider >= kMiddleLine;
}

// Everything one beat's stems are drawn from, in device pixels.
struct StemFrame {
  bool up = true;
  int dx = 4;   // stem offset from the head's centre
  int gap = 4;  // second-beam gap (virtual)
  int xA = 0;   // head centres of the first and last note
  int xB = 0;
  int yA = 0;  // stem feet of the first and last note
  int yB = 0;
  int yE = 0;    // stem foot of the note the beam is measured from
  int midX = 0;  // the head centre of the (last) inner note
  int Sign() const { return up ? -1 : 1; }
  int StemX(int headX) const { return up ? headX + dx : headX - dx; }
  int StemStart(int foot) const { return up ? foot + 1 : foot - 1; }
  // The stem's end at `length` virtual units from a foot.
  int StemEnd(int foot, double length) const { return Nearest(foot + Sign() * length * ScaleY); }
};

void Line(int x1, int y1, int x2, int y2) {
  pc::Gfx().Line(x1, y1, x2, y2);
}

// A beam line and its partner one pixel farther from (main beam) or nearer to (second beam) the
// heads.
void DoubleLine(int x1, int y1, int x2, int y2, int outward) {
  Line(x1, y1, x2, y2);
  Line(x1, y1 + outward, x2, y2 + outward);
}

// The stem of an inner note of a beamed group, to the beam's height.
void DrawInnerStem(StemFrame& frame, double xOffset, int p) {
  const int x = Nearest(frame.xA + xOffset * ScaleX);
  frame.midX = x;
  const int foot = StemFoot(p);
  Line(frame.StemX(x), frame.StemStart(foot), frame.StemX(x),
       frame.StemEnd(frame.yE, ANSWER_STEM_LENGTH));
}

void DrawSecondBeams(const StemFrame& frame, int code) {
  const int y = frame.StemEnd(frame.yE, ANSWER_STEM_LENGTH - frame.gap);
  const int inward = -frame.Sign();
  const int first = frame.StemX(frame.xA);
  const int last = frame.StemX(frame.xB);
  const int middle = frame.StemX(frame.midX);
  switch (code) {
    case BEAT_FOUR_SIXTEENTHS:
      DoubleLine(first, y, last, y, inward);
      break;
    case BEAT_EIGHTH_TWO_SIXTEENTHS:
      DoubleLine(middle, y, last, y, inward);
      break;
    case BEAT_TWO_SIXTEENTHS_EIGHTH:
      DoubleLine(first, y, middle, y, inward);
      break;
    case BEAT_SIXTEENTH_EIGHTH_SIXTEENTH: {
      const int stub = Nearest(kStubLength * ScaleX);
      DoubleLine(first, y, first + stub, y, inward);
      DoubleLine(last - stub, y, last, y, inward);
      break;
    }
    default:
      break;
  }
}

void DrawTripletArc(const StemFrame& frame) {
  const int radius = Nearest(kArcRadius * ScaleY - maxY / 160.0 * 5 * ScaleY);
  const int cy = Nearest(frame.yE + frame.Sign() * kArcRise * ScaleY);
  if (frame.up) {
    pc::Gfx().Arc(frame.StemX(frame.midX), cy, 46, 132, radius);
  } else {
    pc::Gfx().Arc(frame.StemX(frame.midX), cy, 226, 312, radius);
  }
}

}  // namespace

int MelodyAnswerStaffOffset() {
  if (entryCount < 1) return 12;
  return ScoreBuffer[1].position < FIRST_BASS_POSITION ? 12 : 0;
}

int AnswerNoteY(int p) {
  if (p < FIRST_BASS_POSITION) return static_cast<int>((p - 10) * 4.5) + 100;
  return static_cast<int>((p - 22) * 4.5) + 170;
}

void DrawAnswerNotehead(int p, double x) {
  DrawNote(x - 20, AnswerNoteY(p), 3, 0);
  int ledgerY = 0;
  if (p == LAST_TREBLE_POSITION) ledgerY = 145;
  if (p == LAST_STAFF_POSITION) ledgerY = 215;
  if (ledgerY == 0) return;
  CursorHidden hidden;
  Line(ToDevX(x - LEDGER_LEFT), ToDevY(ledgerY), ToDevX(x + LEDGER_RIGHT), ToDevY(ledgerY));
}

void DrawBeatStems(int firstNote, int staffOffset, double firstX, double lastX, int code) {
  const BeatRhythm& rhythm = BeatRhythmOf(code);
  if (rhythm.noteCount < 1) return;
  const int lastNote = firstNote + rhythm.noteCount - 1;
  if (firstNote < 1 || lastNote > dictationMelody.melodyLength) return;
  auto position = [&](int note) {
    return dictationMelody.notePosition[static_cast<size_t>(note)] + staffOffset;
  };

  StemFrame frame;
  const int a = position(firstNote);
  const int b = position(lastNote);
  frame.yA = StemFoot(a);
  frame.yB = StemFoot(b);
  const DisplayGroup group = CurrentDisplayGroup();
  frame.dx = group == DisplayGroup::H ? 5 : 4;
  frame.gap = TwoColourDriver() ? 6 : 4;
  frame.xA = Nearest((firstX - 5) * ScaleX);
  frame.xB = Nearest((lastX - 5) * ScaleX);
  frame.midX = frame.xA;
  frame.up = StemsUp(a, b);
  const bool beamed = code >= BEAT_TRIPLET;
  if (beamed) {
    // The beam is measured from the highest note for stems up, the lowest for stems down.
    int edge = a;
    for (int note = firstNote; note <= lastNote; ++note) {
      edge = frame.up ? std::min(edge, position(note)) : std::max(edge, position(note));
    }
    frame.yE = StemFoot(edge);
  }
  if (group == DisplayGroup::H) {
    const int row175 = Nearest(175 * ScaleY);
    for (int* y : {&frame.yA, &frame.yB, &frame.yE}) {
      if (*y == row175) --*y;
    }
    if (!frame.up) --frame.dx;
  }

  CursorHidden hidden;
  const int stemA = frame.StemX(frame.xA);
  const int stemB = frame.StemX(frame.xB);
  const int outward = frame.Sign();
  if (!beamed) {
    const int topA = frame.StemEnd(frame.yA, ANSWER_STEM_LENGTH);
    Line(stemA, frame.StemStart(frame.yA), stemA, topA);
    if (code == BEAT_TWO_EIGHTHS) {
      const int topB = frame.StemEnd(frame.yB, ANSWER_STEM_LENGTH);
      Line(stemB, frame.StemStart(frame.yB), stemB, topB);
      DoubleLine(stemA, topA, stemB, topB, outward);
    }
    return;
  }
  const int beamY = frame.StemEnd(frame.yE, ANSWER_STEM_LENGTH);
  Line(stemA, frame.StemStart(frame.yA), stemA, beamY);
  Line(stemB, frame.StemStart(frame.yB), stemB, beamY);
  for (int j = 1; j + 1 < rhythm.noteCount; ++j) {
    DrawInnerStem(frame, rhythm.answerOffset[static_cast<size_t>(j)], position(firstNote + j));
  }
  DoubleLine(stemA, beamY, stemB, beamY, outward);
  if (code == BEAT_TRIPLET) {
    DrawTripletArc(frame);
  } else {
    DrawSecondBeams(frame, code);
  }
}

void DrawDictationAnswer() {
  const int staffOffset = MelodyAnswerStaffOffset();
  UseNoteColour();
  double x = MELODY_ANSWER_X;
  int note = 1;
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) {
    const int code = dictationMelody.BeatCode(beat);
    const BeatRhythm& rhythm = BeatRhythmOf(code);
    const int count = std::min(rhythm.noteCount, dictationMelody.melodyLength - note + 1);
    if (count < 1) break;
    for (int j = 0; j < count; ++j) {
      DrawAnswerNotehead(dictationMelody.notePosition[static_cast<size_t>(note + j)] + staffOffset,
                         x + rhythm.answerOffset[static_cast<size_t>(j)]);
    }
    if (count == rhythm.noteCount) {
      DrawBeatStems(note, staffOffset, x,
                    x + rhythm.answerOffset[static_cast<size_t>(rhythm.noteCount - 1)], code);
    }
    note += count;
    x += MELODY_ANSWER_BEAT;
  }
}

void RedrawKeySignatureGlyphs(int key) {
  if (key < 1 || key > 12) return;
  UseNoteColour();
  const bool flats = KEY_SPELLING[static_cast<size_t>(key)] == FLAT_SPELLING;
  const int16_t code = flats ? FLAT : SHARP;
  const auto& places = KEY_SIGNATURE_POSITIONS[flats ? 0 : 1];
  for (int k = 1; k <= KEY_SIGNATURE_COUNT[static_cast<size_t>(key)]; ++k) {
    // The x PlaceIcon stores for the device x DrawKeySignature gives it.
    const int x = Nearest(ToDevX(132 + 8 * (k - 1)) / ScaleX);
    const int upper = places[static_cast<size_t>(k - 1)].upper;
    DrawStaffAccidental(code, x, StaffPositionY(upper));
    DrawStaffAccidental(code, x, StaffPositionY(upper + 12));
  }
}

void ShowDictationMessage(int result) {
  if (result < 1 || result >= static_cast<int>(DICTATION_MESSAGES.size())) return;
  pc::Graphics& g = pc::Gfx();
  g.SetColor(DrawColor[8]);
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  const double y = TwoColourDriver() ? DICTATION_MESSAGE_Y_TWO_COLOUR : DICTATION_MESSAGE_Y;
  CursorHidden hidden;
  g.OutTextXY(ToDevX(DICTATION_MESSAGE_X), ToDevY(y),
              DICTATION_MESSAGES[static_cast<size_t>(result)]);
}

}  // namespace hv
