// The staff lines and the cleared staff area with its clefs and brace.
#include "notation/glyph_support.h"
#include "notation/glyphs.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "state/screen_metrics.h"

namespace hv {

namespace {

void StaffLine(double x1, double y1, double x2, double y2) {
  pc::Gfx().Line(Nearest(x1 * ScaleX), Nearest(y1 * ScaleY), Nearest(x2 * ScaleX),
                 Nearest(y2 * ScaleY));
}

}  // namespace

void DrawStaffLinesOf(bool upper) {
  CursorHidden hidden;
  for (int16_t y : upper ? TREBLE_LINE_Y : BASS_LINE_Y)
    StaffLine(STAFF_LEFT_X, y, STAFF_RIGHT_X, y);
}

void DrawStaffLines() {
  CursorHidden hidden;
  DrawStaffLinesOf(true);
  DrawStaffLinesOf(false);
  // Runs from the top treble line at 100 to the bottom bass line at 206.
  StaffLine(STAFF_LEFT_X, TREBLE_LINE_Y.front(), STAFF_LEFT_X, BASS_LINE_Y.back());
}

void DrawEmptyStaves(int layout) {
  CursorHidden hidden;
  pc::Graphics& g = pc::Gfx();
  // The viewport limits the clearing to the staff area, leaving the rest of the screen alone. It
  // must be reset before drawing, because coordinates count from its corner.
  g.SetViewPort(0, ToDevY(60), ToDevX(639), ToDevY(250) - 1, true);
  g.ClearViewPort();
  g.SetViewPort(0, 0, maxX, maxY, true);
  g.SetColor(DrawColor[2]);
  g.SetFillStyle(pc::FillPattern::Solid, DrawColor[2]);
  switch (layout) {
    case 2:
      DrawTrebleClef(86, 155, 0.88, 0.76);
      DrawTrebleClef(86, 226, 0.88, 0.76);
      break;
    case 3:
      DrawBassClef(86, 131, 0.85, 0.75);
      DrawBassClef(86, 201, 0.85, 0.75);
      break;
    default:
      DrawTrebleClef(86, 155, 0.88, 0.76);
      DrawBassClef(86, 201, 0.85, 0.75);
      break;
  }
  // The lines follow the clefs because they share one colour, which also bounds the clef fills;
  // drawn earlier, they would cut those areas apart.
  DrawStaffLines();
  // 153 is midway between 100 and 206, and each half reaches 80 x 0.66, about 53 units, so the
  // brace spans both staves.
  DrawBrace(50, 153, 0.9, 0.66);
}

}  // namespace hv
