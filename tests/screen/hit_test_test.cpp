// The hit test over its zone edges.
#include <gtest/gtest.h>

#include <iterator>

#include "device_points.h"
#include "metrics.h"
#include "screen/main_screen.h"
#include "state/state.h"

namespace hv {
namespace {

using test::DeviceX;
using test::DeviceY;

// Checks which item number HitTest gives for a point, with the whole suite run once per display.
// SetUp selects the display's metrics before each test body, because HitTest takes only a device
// point and no display. The tests state positions in virtual units, At turns them into device
// points, and Reachable tells whether a position survives that rounding.
class HitTestTest : public ::testing::TestWithParam<test::DisplayMetrics> {
 protected:
  void SetUp() override { test::UseMetrics(GetParam()); }
  // Whether some device point has exactly this virtual position (a display with fewer pixels
  // than virtual units skips some).
  static bool Reachable(int vx, int vy) {
    // The round trip must return to the same unit on both axes; if either lands on a neighbour,
    // the position cannot be tested exactly.
    return ToVirtX(DeviceX(vx)) == vx && ToVirtY(DeviceY(vy)) == vy;
  }
  // Does not consult Reachable, so a caller probing right at an edge has to do that first.
  static int16_t At(int vx, int vy) { return HitTest(DeviceX(vx), DeviceY(vy)); }
};

// A position in virtual units and the item expected there, -1 where no zone lies.
struct VirtualCase {
  int vx, vy;
  int16_t expected;
};

// Zone edges in virtual units.
const VirtualCase kCases[] = {
    // menu bar
    {0, 0, 1},
    {32, 17, 1},
    {33, 10, -1},
    {64, 10, -1},
    {65, 10, 2},
    {127, 10, 2},
    {128, 10, -1},
    {160, 10, 3},
    {247, 10, 3},
    {281, 10, 4},
    {319, 10, 4},
    {352, 10, 5},
    {383, 10, 5},
    {415, 10, 6},
    {458, 10, 6},
    {459, 10, -1},
    {516, 10, 7},
    {639, 10, 7},
    {100, 18, -1},
    {300, 90, -1},
    // staves: columns and rows
    {130, 100, -1},
    {131, 91, 10},
    {559, 98, 10},
    {560, 98, -1},
    {300, 99, 11},
    {300, 102, 11},
    {300, 103, 12},
    {300, 111, 13},
    {300, 112, 14},
    {300, 120, 15},
    {300, 121, 16},
    {300, 129, 17},
    {300, 130, 18},
    {300, 138, 19},
    {300, 139, 20},
    {300, 144, 20},
    {300, 145, 21},
    {300, 152, 21},
    {300, 153, -1},
    {300, 157, -1},
    {300, 161, -1},
    {300, 162, 22},
    {300, 168, 22},
    {300, 169, 23},
    {300, 172, 23},
    {300, 173, 24},
    {300, 177, 24},
    {300, 178, -1},
    {300, 179, 25},
    {300, 186, 26},
    {300, 190, 27},
    {300, 195, 28},
    {300, 199, 29},
    {300, 204, 30},
    {300, 208, 31},
    {300, 209, 32},
    {300, 215, 32},
    {300, 216, -1},
    {300, 224, -1},
    {300, 225, -1},
    {300, 250, -1},
    // upper icon row
    {0, 260, -1},
    {1, 251, 35},
    {62, 299, 35},
    {63, 260, 36},
    {125, 260, 36},
    {126, 260, 37},
    {188, 260, 37},
    {189, 260, 38},
    {251, 260, 38},
    {252, 260, 39},
    {314, 260, 39},
    {315, 260, -1},
    {320, 260, -1},
    {325, 260, -1},
    {326, 260, 40},
    {388, 260, 40},
    {389, 260, 41},
    {451, 260, 41},
    {452, 260, 42},
    {514, 260, 42},
    {515, 260, 43},
    {577, 260, 43},
    {578, 251, 44},
    {619, 274, 44},
    {578, 275, 45},
    {619, 299, 45},
    {620, 251, 51},
    {639, 299, 51},
    // the divider row between the icon rows
    {30, 300, -1},
    {400, 300, -1},
    // lower icon row
    {0, 320, -1},
    {1, 301, 46},
    {62, 349, 46},
    {63, 320, 47},
    {126, 320, 48},
    {189, 320, 49},
    {252, 320, 50},
    {314, 320, 50},
    {315, 320, -1},
    {325, 320, -1},
    {326, 301, 8},
    {639, 349, 8},
};

TEST_P(HitTestTest, ZoneEdges) {
  int tested = 0;
  for (const VirtualCase& c : kCases) {
    // Neighbouring zones meet without a gap: row 98 belongs to item 10 and row 99 to item 11.
    // Where both rows share one device row, HitTest can give only one answer, so the case that
    // does not map back is left out.
    if (!Reachable(c.vx, c.vy)) continue;
    ++tested;
    EXPECT_EQ(At(c.vx, c.vy), c.expected) << "virtual (" << c.vx << ", " << c.vy << ")";
  }
  // Even the 200-line screens reach more than half of the edges.
  EXPECT_GT(tested, static_cast<int>(std::size(kCases)) / 2);
}

// Item 33 depends on the global currentActivity as well as the point, so it is set before each
// group of probes. With activity 14, rows 217 and 223 answer 33, while row 226 and column 130,
// just left of the staves, still give -1.
TEST_P(HitTestTest, RowBelowTheBassStaffOnlyDuringMelodicDictation) {
  for (int activity : {0, 1, 13}) {
    currentActivity = static_cast<int16_t>(activity);
    EXPECT_EQ(At(300, 217), -1) << "activity " << activity;
    EXPECT_EQ(At(300, 223), -1) << "activity " << activity;
  }
  currentActivity = 14;
  EXPECT_EQ(At(300, 217), 33);
  EXPECT_EQ(At(300, 223), 33);
  EXPECT_EQ(At(300, 226), -1);
  EXPECT_EQ(At(130, 220), -1);
}

TEST_P(HitTestTest, PointsBeyondTheScreenHitNothing) {
  EXPECT_EQ(HitTest(5000, 5000), -1);
  EXPECT_EQ(HitTest(ToDevX(5000), ToDevY(5000)), -1);
  // Column 300 is on the screen, so the row alone has to cause the miss. 65535 is the largest
  // unsigned 16-bit value and has the same bits as a signed -1.
  EXPECT_EQ(HitTest(300, 65535), -1);
}

INSTANTIATE_TEST_SUITE_P(Displays, HitTestTest,
                         ::testing::Values(test::kVgaMetrics, test::kEgaMetrics, test::kCgaMetrics,
                                           test::kHercMetrics),
                         [](const auto& testInfo) {
                           // GoogleTest needs a distinct name for each parameter. A further
                           // display whose driver has no case here would also be called Hercules
                           // and clash.
                           switch (testInfo.param.driver) {
                             case pc::kVga:
                               return std::string("Vga");
                             case pc::kEga:
                               return std::string("Ega");
                             case pc::kCga:
                               return std::string("Cga");
                             default:
                               return std::string("Hercules");
                           }
                         });

}  // namespace
}  // namespace hv
