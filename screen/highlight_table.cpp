// The highlight rectangles of the menu titles, the status area, the icons and the pull-down
// items, and the device table built from them for the screen that is open.
#include <cmath>

#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"

namespace hv {

namespace {

// Turns the highlight rectangles of the 640 x 350 virtual screen into device pixels and inverts
// them on the screen. The rows of kEntries feed both steps: BuildVirtualTable spreads their
// rectangles into HIGHLIGHT_RECTS by item code at program start, and BuildHighlightTable later
// scales them, adds the corrections of the current driver and stores the result in
// deviceHighlight. Highlight then reads the device table and uses the virtual one just to
// recognise empty items. BuildHighlightTable therefore has to run after the graphics screen is
// open and its metrics are known, and before the first Highlight.
struct HighlightEntry {
  int item;
  HighlightRect rect;              // virtual
  int8_t herc[4], cga[4], vga[4];  // device corrections dx1, dy1, dx2, dy2
};

// A row of zero corrections: the rounded rectangle is used as it is. The macro is undefined again
// right after the table.
#define HV_NONE \
  { 0, 0, 0, 0 }

// Item, virtual rectangle, corrections on Hercules, CGA (driver 1 only) and VGA.
constexpr HighlightEntry kEntries[] = {
    {1, {0, 5, 35, 16}, {0, 0, -4, 0}, HV_NONE, HV_NONE},
    {2, {60, 5, 130, 16}, {0, 0, -5, 0}, HV_NONE, HV_NONE},
    {3, {158, 5, 250, 16}, {0, 0, -9, 0}, HV_NONE, HV_NONE},
    {4, {278, 5, 322, 16}, {0, 0, -4, 0}, HV_NONE, HV_NONE},
    {5, {351, 5, 387, 16}, {0, 0, -4, 0}, HV_NONE, HV_NONE},
    {6, {415, 5, 459, 16}, {0, 0, -6, 0}, HV_NONE, HV_NONE},
    {7, {516, 5, 639, 16}, {12, 0, 0, 0}, HV_NONE, HV_NONE},
    {8, {326, 301, 638, 348}, HV_NONE, HV_NONE, HV_NONE},
    {11, {59, 29, 238, 39}, {1, 0, 1, 0}, HV_NONE, {0, 2, 0, 2}},
    {12, {59, 45, 238, 55}, {1, 0, 1, 0}, {0, -1, 0, -1}, {0, 2, 0, 2}},
    {13, {59, 61, 238, 71}, {1, 1, 1, 1}, {0, -1, 0, 0}, {0, 2, 0, 2}},
    {14, {59, 77, 238, 87}, {1, 1, 1, 1}, HV_NONE, {0, 2, 0, 2}},
    {15, {59, 93, 238, 103}, {1, 1, 1, 1}, HV_NONE, {0, 2, 0, 2}},
    {16, {59, 109, 238, 119}, {1, 0, 1, 0}, HV_NONE, {0, 2, 0, 2}},
    {17, {59, 125, 238, 135}, {1, 0, 1, 0}, HV_NONE, {0, 2, 0, 2}},
    {18, {59, 141, 238, 151}, {1, 0, 1, 0}, HV_NONE, {0, 2, 0, 2}},
    {19, {240, 29, 420, 39}, {0, 0, -1, 0}, HV_NONE, {0, 2, 0, 2}},
    {20, {240, 45, 420, 55}, {0, 0, -1, 0}, {0, -1, 0, -1}, {0, 2, 0, 2}},
    {21, {240, 61, 420, 71}, {0, 1, -1, 1}, {0, -1, 0, -1}, {0, 2, 0, 2}},
    {22, {240, 77, 420, 87}, {0, 1, -1, 1}, HV_NONE, {0, 2, 0, 2}},
    {23, {240, 93, 420, 103}, {0, 1, -1, 1}, HV_NONE, {0, 2, 0, 2}},
    {24, {240, 109, 420, 119}, {0, 0, -1, 0}, HV_NONE, {0, 2, 0, 2}},
    {29, {353, 29, 445, 39}, {-1, 0, -1, 0}, {0, 0, 0, -1}, {0, 2, 0, 2}},
    {30, {353, 45, 445, 55}, {-1, 0, -1, 0}, {0, -1, 0, -1}, {0, 2, 0, 2}},
    {31, {353, 61, 445, 71}, {-1, 1, -1, 1}, {0, -4, 0, 0}, {0, 2, 0, 2}},
    {32, {353, 77, 445, 87}, {-1, 1, -1, 1}, {0, -3, 0, 0}, {0, 2, 0, 2}},
    {35, {1, 251, 61, 299}, {0, -1, 0, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {36, {63, 251, 124, 299}, {0, -1, 1, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {37, {126, 251, 187, 299}, {0, -1, 1, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {38, {189, 251, 250, 299}, {1, -1, 1, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {39, {252, 251, 313, 299}, {1, -1, 0, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {40, {326, 251, 387, 299}, {0, -1, 0, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {41, {389, 251, 450, 299}, {-1, -1, 0, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {42, {452, 251, 513, 299}, {-1, -1, 0, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {43, {515, 251, 576, 299}, {-1, -1, 0, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {44, {578, 251, 618, 274}, {0, -1, 0, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {45, {578, 276, 618, 299}, {0, -1, 0, 0}, {0, 0, 0, -1}, {0, -1, 0, 0}},
    {46, {1, 301, 61, 348}, HV_NONE, {0, 0, 0, -1}, {0, -1, 0, 1}},
    {47, {63, 301, 124, 348}, {0, 0, 1, 0}, {0, 0, 0, -1}, {0, -1, 0, 1}},
    {48, {126, 301, 187, 348}, {0, 0, 1, 0}, {0, 0, 0, -1}, {0, -1, 0, 1}},
    {49, {189, 301, 250, 348}, {1, 0, 1, 0}, {0, 0, 0, -1}, {0, -1, 0, 1}},
    {50, {252, 301, 313, 348}, {1, 0, 0, 0}, {0, 0, 0, -1}, {0, -1, 0, 1}},
    {51, {159, 18, 232, 66}, {0, 0, 0, 1}, {0, 0, 0, -1}, {0, 1, 0, 2}},
    {52, {234, 18, 309, 66}, {0, 0, 1, 1}, {0, 0, 0, -1}, {0, 1, 0, 2}},
    {53, {159, 68, 232, 115}, {0, 1, 0, 0}, HV_NONE, {0, 1, 0, 2}},
    {54, {234, 68, 309, 115}, {0, 1, 1, 0}, HV_NONE, {0, 1, 0, 2}},
    {59, {1, 29, 51, 39}, {0, 0, 1, 0}, HV_NONE, {0, 2, 0, 2}},
    {60, {1, 45, 51, 55}, {0, 0, 1, 0}, {0, -1, 0, -1}, {0, 2, 0, 2}},
    {61, {1, 61, 51, 71}, {0, 1, 1, 1}, {0, -1, 0, -1}, {0, 2, 0, 2}},
    {62, {1, 77, 51, 87}, {0, 1, 1, 1}, HV_NONE, {0, 2, 0, 2}},
    {63, {1, 93, 51, 103}, {0, 1, 1, 1}, HV_NONE, {0, 2, 0, 2}},
    {65, {279, 29, 430, 39}, {1, 0, 0, 0}, HV_NONE, {0, 2, 0, 2}},
    {66, {279, 45, 430, 55}, {1, 0, 0, 0}, {0, -1, 0, -1}, {0, 2, 0, 2}},
    {67, {279, 61, 430, 71}, {1, 1, 0, 1}, {0, -1, 0, -1}, {0, 2, 0, 2}},
    {68, {279, 77, 430, 87}, {1, 1, 0, 1}, HV_NONE, {0, 2, 0, 2}},
    {69, {279, 93, 430, 103}, {1, 1, 0, 1}, HV_NONE, {0, 2, 0, 2}},
};
#undef HV_NONE

// Codes without a row keep the default x1 = -1 and so count as empty, for example 9, 10, 25 to 28
// and 70. The item code is used as an index without a check, so a new row must stay within 1 to
// kHighlightItems.
std::array<HighlightRect, kHighlightItems + 1> BuildVirtualTable() {
  std::array<HighlightRect, kHighlightItems + 1> table{};
  for (const HighlightEntry& entry : kEntries) table[entry.item] = entry.rect;
  return table;
}

// Null for a code without a row. BuildHighlightTable skips those codes before it gets here, which
// is why it uses the result without a test.
const HighlightEntry* FindEntry(int item) {
  for (const HighlightEntry& entry : kEntries) {
    if (entry.item == item) return &entry;
  }
  return nullptr;
}

}  // namespace

// Filled during static initialisation; initialisers of globals in other source files must not read
// it, because the order between files is not fixed.
const std::array<HighlightRect, kHighlightItems + 1> HIGHLIGHT_RECTS = BuildVirtualTable();

void BuildHighlightTable() {
  for (int item = 1; item <= kHighlightItems; ++item) {
    const HighlightRect& v = HIGHLIGHT_RECTS[item];
    HighlightRect d;
    // The empty mark is copied to the device table, and FindEntry below is reached just for items
    // that have a row.
    if (v.x1 == -1) {
      deviceHighlight[item] = d;
      continue;
    }
    d.x1 = static_cast<int16_t>(RoundDevX(v.x1));
    d.y1 = static_cast<int16_t>(RoundDevY(v.y1));
    d.x2 = static_cast<int16_t>(RoundDevX(v.x2));
    d.y2 = static_cast<int16_t>(RoundDevY(v.y2));
    // On a 200-line screen the menu titles reach up to row 0, and the listed pull-down items get a
    // top edge 3 pixels higher while their bottom edge stays. Items 31 and 32 are outside the
    // range: their CGA corrections of -4 and -3 lift the top instead, so widening the range would
    // lift them twice.
    if (maxY < 300) {
      if (item <= 7) {
        d.y1 = 0;
      } else if ((item >= 11 && item <= 30) || item >= 55) {
        d.y1 = static_cast<int16_t>(d.y1 - 3);
      }
    }
    const HighlightEntry* entry = FindEntry(item);
    // Stays null for a driver other than these three, which then uses the plain rounded rectangle.
    const int8_t* correction = nullptr;
    if (graphDriver == pc::kHercMono) {
      correction = entry->herc;
    } else if (graphDriver == pc::kCga) {
      correction = entry->cga;
    } else if (graphDriver == pc::kVga) {
      correction = entry->vga;
    }
    // Corrections are device pixels added after rounding and after the 200-line rule. On VGA item
    // 11 has 0, 2, 0, 2 and moves down 2 pixels at the same height; on Hercules item 35 has 0, -1,
    // 0, 0 and grows by one row at the top.
    if (correction != nullptr) {
      d.x1 = static_cast<int16_t>(d.x1 + correction[0]);
      d.y1 = static_cast<int16_t>(d.y1 + correction[1]);
      d.x2 = static_cast<int16_t>(d.x2 + correction[2]);
      d.y2 = static_cast<int16_t>(d.y2 + correction[3]);
    }
    deviceHighlight[item] = d;
  }
}

void Highlight(int item, bool keep) {
  if (item < 1 || item > kHighlightItems || HIGHLIGHT_RECTS[item].x1 == -1) return;
  pc::Graphics& g = pc::Gfx();
  // The cursor is hidden before the image is read; otherwise its pixels would be inverted and
  // written back as part of the item.
  MouseHide();
  const HighlightRect& r = deviceHighlight[item];
  std::vector<uint8_t> buffer;
  g.GetImage(r.x1, r.y1, r.x2, r.y2, buffer);
  // Writing the image back inverted is its own reverse, so a second call with keep true on the
  // same item restores the original pixels.
  g.PutImage(r.x1, r.y1, buffer, pc::PutOp::Not);
  if (!keep) {
    pc::Delay(96);
    // The inverted pixels are read afresh, so inverting them once more gives the first picture
    // back. The whole flash blocks the caller for the delay.
    g.GetImage(r.x1, r.y1, r.x2, r.y2, buffer);
    g.PutImage(r.x1, r.y1, buffer, pc::PutOp::Not);
  }
  MouseShow();
}

}  // namespace hv
