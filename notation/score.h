// The ScoreBuffer and the free-form editing of the staff: placing notes and accidentals,
// erasing them, removing the last one and drawing the whole score.
#pragma once

#include "state/score_buffer.h"

namespace hv {

// entryCount := 0 and every entry zeroed (a new activity, the end of an activity).
void ClearScoreBuffer();

// Adds an entry at the click's device x (activities pass a virtual x instead) and draws it in
// the notes colour. Refused when the score already holds 249 entries.
void PlaceIcon(int position, int deviceX, int code);
// Draws a stored entry (glyph, and ledger line on 21 and 33) in the current colour.
void DrawEntry(int entry);
// Draws entries 1..entryCount in the notes colour.
void DrawScore();
// Wipes the last entry from the screen, repairs its staff and removes it; buzzes on an empty
// score.
void RemoveLastIcon();
// Right click on staff row `rowCode` at device x: removes the first entry of that row within
// 4 virtual units of the click; buzzes on an empty score.
void EraseIcon(int deviceX, int rowCode);

}  // namespace hv
