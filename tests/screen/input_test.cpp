// The mouse layer, the keyboard pointer of the text screens and the text cursor shape.
#include "screen/input.h"

#include <gtest/gtest.h>

#include <memory>

#include "headless_machine.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"

namespace hv {
namespace {

std::unique_ptr<test::HeadlessMachine> TextMachine(bool mouse, pc::Adapter display) {
  test::HeadlessOptions options;
  options.mouse = mouse;
  options.mpu = false;
  options.display = display;
  auto machine = std::make_unique<test::HeadlessMachine>(options);
  textSegment = pc::Text().Segment();
  MouseReset();
  return machine;
}

uint8_t AttributeAt(int column, int row) {  // 0-based cell
  return pc::Text().Peek(static_cast<uint16_t>((row * 80 + column) * 2 + 1));
}

TEST(Mouse, ResetReportsPresence) {
  {
    auto machine = TextMachine(true, pc::Adapter::Vga);
    EXPECT_TRUE(mousePresent);
  }
  auto machine = TextMachine(false, pc::Adapter::Vga);
  EXPECT_FALSE(mousePresent);
  // Without a mouse every query reports nothing.
  machine->Feed("click 100 50");
  const ButtonPresses left = MouseButtonPresses(kLeftButton);
  EXPECT_EQ(left.pressCount, 0);
  EXPECT_EQ(left.pressX, 0);
  int x = 7, y = 7;
  MousePosition(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(Mouse, PressesAreCountedAndFlushed) {
  auto machine = TextMachine(true, pc::Adapter::Vga);
  machine->Feed("click 100 50\nclick 200 60\nrclick 8 16");
  pc::KeyPressed();  // a wait point: the lines are taken
  const ButtonPresses left = MouseButtonPresses(kLeftButton);
  EXPECT_EQ(left.pressCount, 2);
  EXPECT_EQ(left.pressX, 200);  // the last press
  EXPECT_EQ(left.pressY, 60);
  EXPECT_EQ(MouseButtonPresses(kLeftButton).pressCount, 0);  // counted since the last call
  MouseFlush();
  EXPECT_EQ(MouseButtonPresses(kRightButton).pressCount, 0);
}

TEST(TextPointer, WithoutAMouseTheArrowsMoveAnInvertedCell) {
  auto machine = TextMachine(false, pc::Adapter::Vga);
  pc::Text().TextColor(14);
  pc::Text().TextBackground(1);
  pc::Text().ClrScr();
  const uint8_t plain = AttributeAt(39, 12);
  ASSERT_EQ(plain, 14 + 16 * 1);
  SetTextPointer(312, 96);  // column 40, row 13
  SaveAndInvertPointerCell();
  const uint8_t inverted = static_cast<uint8_t>(~plain & 0x7F);
  EXPECT_EQ(AttributeAt(39, 12), inverted);
  machine->Feed("key RIGHT\nkey DOWN");
  // Both keys are taken at the pointer's first wait: the cell moves twice.
  machine->Feed("key ENTER");
  int x = 0, y = 0;
  EXPECT_TRUE(TextPointer(x, y));
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 104);
  EXPECT_EQ(textPointerOffset, 104 * 20 + 320 / 4);
  // Every cell has its attribute back.
  EXPECT_EQ(AttributeAt(39, 12), plain);
  EXPECT_EQ(AttributeAt(40, 12), plain);
  EXPECT_EQ(AttributeAt(40, 13), plain);
}

TEST(TextPointer, StopsAtTheScreenEdgesAndEscChoosesNothing) {
  auto machine = TextMachine(false, pc::Adapter::Vga);
  SetTextPointer(0, 0);
  SaveAndInvertPointerCell();
  machine->Feed("key UP\nkey LEFT\nkey ESC");
  int x = 1, y = 1;
  EXPECT_FALSE(TextPointer(x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  SetTextPointer(632, 192);
  SaveAndInvertPointerCell();
  machine->Feed("key DOWN\nkey RIGHT\nkey ENTER");
  EXPECT_TRUE(TextPointer(x, y));
  EXPECT_EQ(x, 632);
  EXPECT_EQ(y, 192);
}

TEST(TextPointer, WithAMouseAClickChoosesAndTheRightButtonCancels) {
  auto machine = TextMachine(true, pc::Adapter::Vga);
  machine->Feed("click 136 72");
  int x = 0, y = 0;
  EXPECT_TRUE(TextPointer(x, y));
  EXPECT_EQ(x, 136);
  EXPECT_EQ(y, 72);
  machine->Feed("rclick 300 100");
  EXPECT_FALSE(TextPointer(x, y));
  // An arrow key moves the mouse cursor with the pointer.
  MouseMoveTo(80, 40);
  machine->Feed("key RIGHT\nkey ENTER");
  EXPECT_TRUE(TextPointer(x, y));
  EXPECT_EQ(x, 88);
  EXPECT_EQ(y, 40);
  int mx = 0, my = 0;
  MousePosition(mx, my);
  EXPECT_EQ(mx, 88);
  EXPECT_EQ(my, 40);
}

TEST(TextPointer, AWindowCloseRequestChoosesNothing) {
  for (const bool mouse : {false, true}) {
    auto machine = TextMachine(mouse, pc::Adapter::Vga);
    pc::Text().TextColor(14);
    pc::Text().TextBackground(1);
    pc::Text().ClrScr();
    const uint8_t plain = AttributeAt(39, 12);
    SetTextPointer(312, 96);
    if (!mouse) SaveAndInvertPointerCell();
    machine->Feed("key RIGHT\nclose");
    int x = 0, y = 0;
    EXPECT_FALSE(TextPointer(x, y)) << "mouse " << mouse;
    EXPECT_TRUE(pc::QuitRequested());  // left for the screen to answer
    EXPECT_EQ(AttributeAt(39, 12), plain);
    EXPECT_EQ(AttributeAt(40, 12), plain);
    // A click taken together with an arrow key leaves no half of the key behind.
    pc::AcknowledgeQuitRequest();
    if (mouse) {
      machine->Feed("key DOWN\nclick 16 16");
      EXPECT_TRUE(TextPointer(x, y));
      EXPECT_FALSE(pc::KeyPressed());
    }
  }
}

TEST(TextCursor, HiddenAndShownByAdapter) {
  {
    auto machine = TextMachine(true, pc::Adapter::Vga);
    HideTextCursor();
    EXPECT_FALSE(pc::Text().CursorVisible());
    ShowTextCursor();
    EXPECT_EQ(pc::Text().CursorShape(), 0x0607);
  }
  auto machine = TextMachine(true, pc::Adapter::Herc);  // a monochrome text screen, mode 7
  HideTextCursor();
  EXPECT_FALSE(pc::Text().CursorVisible());
  ShowTextCursor();
  EXPECT_EQ(pc::Text().CursorShape(), 0x0C0D);
}

}  // namespace
}  // namespace hv
