// The ScoreBuffer and the editing operations of the staff.
#include "notation/score.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "midi/voices.h"
#include "notation/glyph_support.h"
#include "notation/glyphs.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "state/screen_metrics.h"
#include "state/state.h"

namespace hv {

namespace {

// The entries that exist, whatever a loaded file claimed.
int StoredCount() {
  return std::clamp<int>(entryCount, 0, SCORE_CAPACITY);
}

bool OnUpperStaff(int position) {
  return position <= LAST_TREBLE_POSITION;
}

void SetDrawingColour(int colour) {
  pc::Graphics& g = pc::Gfx();
  g.SetColor(colour);
  g.SetFillStyle(pc::FillPattern::Solid, colour);
}

// The glyph of an entry in the current colour. A full redraw of the score leaves out notes on
// the lowest ledger line (only Melodic Dictation writes there).
void DrawItem(const ScoreEntry& e, bool fullRedraw) {
  CursorHidden hidden;
  const int position = e.position;
  const int y = StaffPositionY(position);
  if (IsNoteCode(e.code)) {
    if (fullRedraw && (position < FIRST_STAFF_POSITION || position > LAST_PITCHED_POSITION)) return;
    DrawNote(e.x - 20, y, e.code - 34, StemDirectionFor(position));
    if (position == LAST_TREBLE_POSITION || (!fullRedraw && position == LAST_STAFF_POSITION)) {
      const int ledgerY = ToDevY(y - 4);
      pc::Gfx().Line(ToDevX(e.x - LEDGER_LEFT), ledgerY, ToDevX(e.x + LEDGER_RIGHT), ledgerY);
    }
  } else if (IsAccidentalCode(e.code)) {
    DrawStaffAccidental(e.code, e.x, y);
  }
}

}  // namespace

void ClearScoreBuffer() {
  entryCount = 0;
  ScoreBuffer = ScoreRecords{};
}

void PlaceIcon(int position, int deviceX, int code) {
  // differs: pitch-mapping-bounds
  if (entryCount > MAX_SCORE_ENTRIES - 1) return;
  rememberedCount = entryCount;
  const int x = Nearest(deviceX / ScaleX);
  entryCount = static_cast<int16_t>(entryCount + 1);
  ScoreBuffer[entryCount] = {static_cast<int16_t>(position), static_cast<int16_t>(x),
                             static_cast<int16_t>(code)};
  SetDrawingColour(DrawColor[8]);
  DrawEntry(entryCount);
}

void DrawEntry(int entry) {
  if (entry < 1 || entry > SCORE_CAPACITY) return;
  DrawItem(ScoreBuffer[entry], false);
}

void DrawScore() {
  const int count = StoredCount();
  if (count <= 0) return;
  SetDrawingColour(DrawColor[8]);
  for (int k = 1; k <= count; ++k) DrawItem(ScoreBuffer[k], true);
}

void RemoveLastIcon() {
  const int count = StoredCount();
  if (count == 0) {
    PlayBuzz();
    return;
  }
  CursorHidden hidden;
  pc::Graphics& g = pc::Gfx();
  const bool twoColour = DisplayClassOf(graphDriver) == DisplayClass::TwoColour;
  int restore = DrawColor[8];
  if (twoColour) {
    restore = 15;
    g.SetBkColor(0);
  }
  // Wiping the glyph may take staff lines and neighbouring glyphs with it (a flood fill in
  // colour 0 runs along anything it touches), so the staff and its other entries are redrawn.
  SetDrawingColour(0);
  DrawEntry(count);
  const bool upper = OnUpperStaff(ScoreBuffer[count].position);
  g.SetColor(DrawColor[2]);
  DrawStaffLinesOf(upper);
  SetDrawingColour(restore);
  for (int k = count - 1; k >= 1; --k)
    if (OnUpperStaff(ScoreBuffer[k].position) == upper) DrawEntry(k);
  if (twoColour) g.SetBkColor(DrawColor[9]);
  rememberedCount = static_cast<int16_t>(count);
  entryCount = static_cast<int16_t>(count - 1);
}

void EraseIcon(int deviceX, int rowCode) {
  const int count = StoredCount();
  if (count == 0) {
    PlayBuzz();
    return;
  }
  const int xv = static_cast<int>(std::trunc(deviceX / ScaleX));
  int found = 0;
  for (int k = 1; k <= count && found == 0; ++k)
    if (ScoreBuffer[k].position == rowCode && std::abs(ScoreBuffer[k].x - xv) < 5) found = k;
  if (found == 0) return;
  if (found != count) {
    const ScoreEntry moved = ScoreBuffer[found];
    for (int k = found; k < count; ++k) ScoreBuffer[k] = ScoreBuffer[k + 1];
    ScoreBuffer[count] = moved;
  }
  RemoveLastIcon();
}

}  // namespace hv
