// The INT 33h mouse driver.
#include "platform/devices/mouse.h"

#include <gtest/gtest.h>

#include <array>

namespace hv::pc {
namespace {

// Passes the block by reference to Int33 and returns it as the driver left it, so a test reads the
// answers from the result. It leaves masks at its default; function 9 with a shape needs a block
// of its own.
MouseRegs Call(MouseDriver& m, uint16_t fn, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  MouseRegs r;
  r.ax = fn;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.Int33(r);
  return r;
}

// Everything set before the reset is there to be undone: position, press count and shown cursor.
// The range survives, and its middle gives the new position: 640 / 2 = 320 and 350 / 2 = 175.
TEST(Mouse, ResetReportsThePresentDriverAndCentresTheHiddenCursor) {
  MouseDriver m(true);
  m.SetRange(640, 350);
  m.HostMove(10, 10);
  m.HostButton(0, true);
  m.HostButton(0, false);
  Call(m, 1);
  MouseRegs r = Call(m, 0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  EXPECT_FALSE(m.CursorShown());
  EXPECT_EQ(m.X(), 320);
  EXPECT_EQ(m.Y(), 175);
  r = Call(m, 5, 0);
  EXPECT_EQ(r.bx, 0);  // presses before the reset are forgotten
}

// The behaviour is that of a counter that a reset sets to -1, a hide lowers and a show raises to 0
// at most, with the cursor visible at 0. The calls here give -1, 0, 0, -1, -2, -1, 0.
TEST(Mouse, ShowAndHideCount) {
  MouseDriver m(true);
  Call(m, 0);
  EXPECT_FALSE(m.CursorShown());
  Call(m, 1);
  EXPECT_TRUE(m.CursorShown());
  Call(m, 1);  // a second show does not need a second hide
  Call(m, 2);
  EXPECT_FALSE(m.CursorShown());
  Call(m, 2);
  Call(m, 1);  // hidden twice: one show is not enough
  EXPECT_FALSE(m.CursorShown());
  Call(m, 1);
  EXPECT_TRUE(m.CursorShown());
}

TEST(Mouse, PressCountersResetOnQueryAndKeepTheLastPressPosition) {
  MouseDriver m(true);
  m.SetRange(640, 200);
  Call(m, 0);
  m.HostMove(100, 50);
  m.HostButton(0, true);
  m.HostButton(0, false);
  m.HostMove(200, 60);
  m.HostButton(0, true);
  m.HostButton(0, true);  // still down: not a new press
  m.HostMove(300, 70);
  m.HostButton(1, true);

  // BX selects the button on entry and returns its press count. AX holds one bit per button that
  // is down, so 1 + 2 = 3. CX and DX give the place of the second press, not the present position
  // of 300, 70.
  MouseRegs r = Call(m, 5, 0);
  EXPECT_EQ(r.ax, 3);  // both buttons down now
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 200);
  EXPECT_EQ(r.dx, 60);
  r = Call(m, 5, 0);
  EXPECT_EQ(r.bx, 0);  // the query reset the count
  r = Call(m, 5, 1);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 300);
  EXPECT_EQ(r.dx, 70);

  m.HostButton(0, false);
  m.HostButton(1, false);
  // Function 3 reports the present state, so BX is 0 once both buttons are up, whatever was
  // pressed before.
  r = Call(m, 3);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 300);
  EXPECT_EQ(r.dx, 70);
}

TEST(Mouse, MoveAndHostMotionAreClampedToTheRange) {
  MouseDriver m(true);
  m.SetRange(640, 200);
  Call(m, 0);
  Call(m, 4, 0, 700, 300);
  MouseRegs r = Call(m, 3);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 199);
  // As an unsigned word -5 is 65531. The driver has to read it as signed, or the clamp would end
  // at 639 instead of 0.
  Call(m, 4, 0, static_cast<uint16_t>(-5), 12);
  EXPECT_EQ(m.X(), 0);
  EXPECT_EQ(m.Y(), 12);
  m.HostMove(-1, 1000);
  EXPECT_EQ(m.X(), 0);
  EXPECT_EQ(m.Y(), 199);
}

TEST(Mouse, CursorShapeTakesTheMasksAndHotSpot) {
  MouseDriver m(true);
  Call(m, 0);
  // This is a copy taken before function 9 replaces the shape, so the reset can be compared with
  // it below.
  const auto defaults = m.Masks();
  std::array<uint16_t, 32> masks{};
  // The factor stays within 0 to 15, so the largest value, 0x1111 * 15 = 0xFFFF, still fits a
  // 16-bit word.
  for (int i = 0; i < 32; ++i) masks[i] = static_cast<uint16_t>(0x1111 * (i % 16));
  MouseRegs r;
  r.ax = 9;
  r.bx = 3;
  r.cx = 4;
  r.masks = masks.data();
  uint64_t before = m.Revision();
  m.Int33(r);
  EXPECT_EQ(m.Masks(), masks);
  EXPECT_EQ(m.HotX(), 3);
  EXPECT_EQ(m.HotY(), 4);
  EXPECT_GT(m.Revision(), before);
  Call(m, 0);  // a reset brings back the driver's own arrow
  EXPECT_EQ(m.Masks(), defaults);
  EXPECT_EQ(m.HotX(), 0);
  EXPECT_NE(defaults[0], 0xFFFF);  // the arrow's tip is drawn
}

// The revision must rise when the visible picture changes: on show, on hide and on a move of a
// shown cursor.
TEST(Mouse, RevisionFollowsWhatTheUserSees) {
  MouseDriver m(true);
  Call(m, 0);
  uint64_t r0 = m.Revision();
  m.HostMove(5, 5);  // hidden: nothing to redraw
  EXPECT_EQ(m.Revision(), r0);
  Call(m, 1);
  uint64_t r1 = m.Revision();
  EXPECT_GT(r1, r0);
  m.HostMove(6, 5);
  uint64_t r2 = m.Revision();
  EXPECT_GT(r2, r1);
  Call(m, 2);
  EXPECT_GT(m.Revision(), r2);
}

TEST(Mouse, AbsentMouseAnswersNothing) {
  MouseDriver m(false);
  MouseRegs r = Call(m, 0);
  EXPECT_EQ(r.ax, 0);
  m.HostMove(100, 100);
  m.HostButton(0, true);
  Call(m, 1);
  EXPECT_FALSE(m.CursorShown());
  // The registers go in with values other than 0, so the zeros that come back were written by the
  // driver and are not left over from the call.
  r = Call(m, 3, 7, 8, 9);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);
  r = Call(m, 5, 0, 8, 9);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);
  MouseRegs shape;
  shape.ax = 9;  // no masks given and no driver: harmless
  m.Int33(shape);
  EXPECT_FALSE(m.Present());
}

}  // namespace
}  // namespace hv::pc
