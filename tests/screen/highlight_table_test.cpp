// The device highlight table: rounding, the 200-line rule and the per-display corrections.
#include <gtest/gtest.h>

#include "metrics.h"
#include "screen/main_screen.h"

namespace hv {
namespace {

struct DeviceCase {
  int item;
  int16_t x1, y1, x2, y2;
};

void ExpectTable(const test::DisplayMetrics& metrics, std::initializer_list<DeviceCase> cases) {
  test::UseMetrics(metrics);
  BuildHighlightTable();
  for (const DeviceCase& c : cases) {
    const HighlightRect& r = deviceHighlight[c.item];
    EXPECT_EQ(r.x1, c.x1) << "item " << c.item;
    EXPECT_EQ(r.y1, c.y1) << "item " << c.item;
    EXPECT_EQ(r.x2, c.x2) << "item " << c.item;
    EXPECT_EQ(r.y2, c.y2) << "item " << c.item;
  }
}

TEST(HighlightTable, Vga) {
  ExpectTable(test::kVgaMetrics, {
                                     {1, 0, 7, 35, 22},        // no correction
                                     {8, 325, 412, 637, 476},  // status area
                                     {11, 59, 42, 238, 55},    // +2 on both rows
                                     {35, 1, 343, 61, 409},    // icons: top one higher
                                     {46, 1, 411, 61, 477},    // lower row: one taller
                                     {51, 159, 26, 232, 92},   // Performance boxes
                                 });
}

TEST(HighlightTable, Ega) {
  // EGA has no corrections and no 200-line rule: only rounding.
  ExpectTable(test::kEgaMetrics, {
                                     {1, 0, 5, 35, 16},
                                     {11, 59, 29, 238, 39},
                                 });
}

TEST(HighlightTable, Hercules) {
  ExpectTable(test::kHercMetrics, {
                                      {7, 592, 5, 718, 16},    // maker's entry moved right
                                      {13, 67, 61, 268, 71},   // 1 1 1 1
                                      {29, 396, 29, 499, 39},  // -1 0 -1 0
                                      {41, 436, 248, 506, 296},
                                  });
}

TEST(HighlightTable, Cga) {
  ExpectTable(test::kCgaMetrics,
              {
                  {1, 0, 0, 35, 9},        // menu bar from row 0
                  {12, 59, 22, 238, 30},   // -3, then 0 -1 0 -1
                  {31, 352, 31, 444, 40},  // no -3 (only 11..30 get it), then 0 -4 0 0
                  {35, 1, 143, 61, 169},   // icons: no -3
                  {51, 159, 10, 232, 37},  // Performance boxes: no -3
                  {63, 1, 50, 51, 59},     // File menu: -3
              });
}

TEST(HighlightTable, McgaTakesTheTwoHundredLineRuleButNotTheCgaColumn) {
  ExpectTable(test::kMcgaMetrics, {
                                      {1, 0, 0, 35, 9},
                                      {12, 59, 23, 238, 31},
                                      {31, 352, 35, 444, 40},
                                      {29, 352, 13, 444, 22},
                                  });
}

TEST(HighlightTable, EmptyItemsStayEmpty) {
  test::UseMetrics(test::kVgaMetrics);
  BuildHighlightTable();
  for (int item : {9, 10, 25, 26, 27, 28, 33, 34, 55, 56, 57, 58, 64, 70}) {
    EXPECT_EQ(HIGHLIGHT_RECTS[item].x1, -1) << "item " << item;
    EXPECT_EQ(deviceHighlight[item].x1, -1) << "item " << item;
  }
  // Every item of the menus and icons is present.
  for (int item : {1, 7, 8, 11, 24, 29, 32, 35, 45, 46, 50, 51, 54, 59, 63, 65, 69}) {
    EXPECT_NE(HIGHLIGHT_RECTS[item].x1, -1) << "item " << item;
  }
}

}  // namespace
}  // namespace hv
