// The Screen Colors page: a swatch per colour slot and a colour bar to pick from.
#include "platform/pc.h"
#include "setup/setup_pages.h"
#include "state/setup_record.h"

namespace hv {
namespace {

// Lets the user recolour the program's screens in two steps: pick a swatch, then pick a colour
// from the bar on row 23. ColorsPage paints both from the global setup record, and EditColors then
// waits for points, turns each into a slot or a colour and writes the choice straight back into
// setup. Drawing and hit testing use separate formulas for the same layout, so a moved swatch or
// bar has to be changed in both.
constexpr uint8_t kLightShade = 176;
constexpr uint8_t kFullBlock = 219;
constexpr uint8_t kLowerHalf = 220;
constexpr int kBlink = 128;

const char* const kLeftLabels[9] = {
    "Borders:",        "System:", "Menu items:",      "Icons:",     "Pulldown Borders:",
    "Pulldown Menus:", "Title:",  "System contents:", "Background:"};
const char* const kRightLabels[9] = {"Borders:",
                                     "Titles:",
                                     "Text:",
                                     "Emphasized Text:",
                                     "Normal Parameters:",
                                     "Hilite Parameters:",
                                     "Hilite BackGround:",
                                     "Error Messages:",
                                     "Background:"};

// The count must not be negative, since the cast to size_t would turn it into a huge length.
std::string Repeat(uint8_t ch, int count) {
  return std::string(static_cast<size_t>(count), static_cast<char>(ch));
}

int SwatchColumn(int slot) {
  return slot <= 9 ? 25 : 65;
}

// Slots 10 and up start again at the top: slot 9 gives 5 + 2 * 8 = 21, slot 10 gives 5.
int SwatchRow(int slot) {
  return 5 + 2 * ((slot - 1) % 9);
}

void Cell(int column, int row, uint8_t ch, int colour) {
  pc::TextScreen& t = pc::Text();
  t.TextColor(colour);
  t.TextBackground(setup.ColorSlot(kSlotBackground));
  t.GotoXY(column, row);
  t.Write(std::string(1, static_cast<char>(ch)));
}

void DrawSwatch(int slot) {
  pc::TextScreen& t = pc::Text();
  const int colour = setup.ColorSlot(slot);
  t.TextBackground(setup.ColorSlot(kSlotBackground));
  t.GotoXY(SwatchColumn(slot), SwatchRow(slot));
  // Black is tested first, so it reads "Blk" even when the background is black too. Another colour
  // equal to the background would be invisible as solid blocks and gets a white shade instead.
  if (colour == 0) {
    t.TextColor(15);
    t.Write("Blk");
  } else if (colour == setup.ColorSlot(kSlotBackground)) {
    t.TextColor(15);
    t.Write(Repeat(kLightShade, 3));
  } else {
    t.TextColor(colour);
    t.Write(Repeat(kFullBlock, 3));
  }
}

// The colour a point on the colour bar picks, or -1.
int BarColour(const PagePoint& p) {
  // Sixteen cells of three columns: column 16 gives colour 0, column 63 gives 47 / 3 = 15.
  if (p.row != 23 || p.column < 16 || p.column > 63) return -1;
  return (p.column - 16) / 3;
}

// The slot whose swatch a point is on, or 0.
int SwatchSlot(const PagePoint& p) {
  if (p.row < 5 || p.row > 21 || p.row % 2 == 0) return 0;
  // Integer division undoes SwatchRow: row 5 gives slot 1 here and slot 10 in the right column,
  // row 21 gives 9 and 18.
  if (p.column >= 25 && p.column <= 27) return p.row / 2 - 1;
  if (p.column >= 65 && p.column <= 67) return p.row / 2 + 8;
  return 0;
}

}  // namespace

void ColorsPage() {
  DrawPageFrame(31, "Setup Screen Colors",
                " Click on the color to change, then click on color bar.", "  Right button = Exit.",
                " Arrow to color to change, hit Return, then arrow to", " color bar.  ESC = Exit.");
  SlotColors(kSlotEmphasized, kSlotBackground);
  WriteAt(6, 3, "Main Screen:      Color");
  WriteAt(46, 3, "Text Screens:     Color");
  SlotColors(kSlotText, kSlotBackground);
  for (int i = 0; i < 9; ++i) {
    WriteAt(6, 5 + 2 * i, kLeftLabels[i]);
    WriteAt(46, 5 + 2 * i, kRightLabels[i]);
  }
  for (int slot = 1; slot <= kColorSlots; ++slot) DrawSwatch(slot);
  pc::TextScreen& t = pc::Text();
  t.TextBackground(setup.ColorSlot(kSlotBackground));
  t.TextColor(15);
  WriteAt(16, 23, "Blk");
  for (int colour = 1; colour <= 15; ++colour) {
    t.TextColor(colour);
    // Colour n starts at column 16 + 3n, which is the spacing BarColour divides by.
    WriteAt(19 + 3 * (colour - 1), 23, Repeat(kFullBlock, 3));
  }
  t.TextBackground(0);
}

// Expects ColorsPage to have drawn the page, as it repaints just the swatch being changed unless a
// right-column slot changes.
void EditColors() {
  ResetPagePointer();
  for (;;) {
    const PagePoint p = WaitForPagePoint();
    if (p.leave) return;
    const int slot = SwatchSlot(p);
    if (slot == 0) continue;
    const int column = SwatchColumn(slot);
    const int row = SwatchRow(slot);
    Cell(column, row, kLowerHalf, 15);
    pc::Delay(100);
    // The first cell of the swatch blinks while its slot waits for a colour.
    Cell(column, row, kFullBlock, setup.ColorSlot(slot) + kBlink);
    int colour = -1;
    // Points off the bar give -1 and are ignored. Leaving at this stage keeps the slot's old
    // colour.
    while (colour < 0) {
      const PagePoint q = WaitForPagePoint();
      if (q.leave) return;
      colour = BarColour(q);
    }
    setup.ColorSlot(slot) = static_cast<uint8_t>(colour);
    Cell(column, row, kLowerHalf, 15);
    pc::Delay(100);
    DrawSwatch(slot);
    // The text screens themselves use the right column's colours.
    if (slot >= 10) ColorsPage();
  }
}

}  // namespace hv
