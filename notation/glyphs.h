// The musical symbols: note heads with stems and flags, beams, accidentals, clefs, the brace and
// the staff lines. Positions are virtual (640 x 350); each glyph is drawn in the current drawing
// colour and fill style with the mouse cursor hidden.
#pragma once

#include <cstdint>

namespace hv {

// Pixel tables of note heads and flags are chosen per group of display adapters.
enum class DisplayGroup {
  A,  // CGA, MCGA, AT&T 400
  E,  // EGA, EGA64, EGA monochrome
  H,  // Hercules
  V,  // VGA
};
DisplayGroup DisplayGroupOf(int driver);
DisplayGroup CurrentDisplayGroup();  // of graphDriver
// The pixel distance of a stem from its head's point: 4, or 5 on Hercules.
int StemOffset(DisplayGroup group);

// Note of type 1 whole .. 5 sixteenth; stemDirection STEM_UP (1) or STEM_DOWN (2), any other
// value draws the head only. Callers pass an entry's x - 20 and the anchor y of its position.
void DrawNote(double x, double y, int type, int stemDirection);
// Joins the stem tops of two stem-up notes drawn by DrawNote at (x1, y1) and (x2, y2).
void DrawBeam(double x1, double y1, double x2, double y2);

// Outline glyphs: (x, y) is the lower left of the design, sx and sy its size factors.
void DrawFlat(double x, double y, double sx, double sy);
void DrawNatural(double x, double y, double sx, double sy);
void DrawSharp(double x, double y, double sx, double sy);
void DrawDoubleSharp(double x, double y, double sx, double sy);
void DrawTrebleClef(double x, double y, double sx, double sy);
void DrawBassClef(double x, double y, double sx, double sy);
void DrawBrace(double x, double y, double sx, double sy);

// An accidental of a score entry (AccidentalCode 46..50) at its offset from the entry's x and
// the anchor y of its position.
void DrawStaffAccidental(int code, double x, double y);

// The ten staff lines and the line joining the staves at their left end.
void DrawStaffLines();
// The five lines of one staff: the upper (treble) staff when `upper`, else the lower one.
void DrawStaffLinesOf(bool upper);
// Clears the staff area and draws clefs, staff lines and brace in the staff colour.
// Layout 1 grand staff (treble and bass clef), 2 two treble clefs, 3 two bass clefs.
void DrawEmptyStaves(int layout);

}  // namespace hv
