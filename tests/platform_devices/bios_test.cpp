// BIOS data, tick count and video services.
#include "platform/devices/bios.h"

#include <gtest/gtest.h>

#include "platform/devices/text_screen.h"

namespace hv::pc {
namespace {

// Drives Bios over a TextScreen and a clock moved by hand, and checks what a program sees through
// memory addresses and video calls. Peek and Poke take a segment and an offset: some addresses
// reach Bios's own data, others the text screen, and the unmapped ones tried here read as 0xFF.
// The colour and monochrome machines are made by giving the screen and Bios the same flag. The
// real clock is checked on its own at the end.
TEST(Bios, EquipmentByteTellsTheAdapter) {
  VirtualClock clock;
  TextScreen colourText(false), monoText(true);
  Bios colour(clock, colourText, false);
  Bios mono(clock, monoText, true);
  EXPECT_EQ(colour.EquipmentByte() & 0x30, 0x20);
  EXPECT_EQ(mono.EquipmentByte() & 0x30, 0x30);
  EXPECT_EQ(colour.EquipmentByte() & 0x01, 0x01);  // a floppy drive
  EXPECT_EQ(colour.Peek(0x0040, 0x0010), colour.EquipmentByte());
  // An address is segment * 16 + offset: 0x0040:0x0010 and 0x0000:0x0410 are both 0x410.
  EXPECT_EQ(mono.Peek(0x0000, 0x0410), mono.EquipmentByte());  // the same byte, other segment
  EXPECT_EQ(colour.VideoMode(), 3);
  EXPECT_EQ(mono.VideoMode(), 7);
  EXPECT_EQ(colour.Peek(0x0040, 0x0049), 3);
}

TEST(Bios, VideoModeByteCanBeWritten) {
  VirtualClock clock;
  TextScreen text(true);
  Bios bios(clock, text, true);
  // The mode byte and VideoMode are one value, so a write on either side must show on the other.
  bios.Poke(0x0040, 0x0049, 6);
  EXPECT_EQ(bios.VideoMode(), 6);
  bios.SetVideoMode(7);
  EXPECT_EQ(bios.Peek(0x0040, 0x0049), 7);
}

TEST(Bios, TickCountFollowsTheClock) {
  VirtualClock clock;
  TextScreen text(false);
  Bios bios(clock, text, false);
  EXPECT_EQ(bios.Ticks(), 0u);
  clock.AdvanceTo(54'925);  // just under one tick of 54925.4 us
  EXPECT_EQ(bios.Ticks(), 0u);
  clock.AdvanceTo(54'926);
  EXPECT_EQ(bios.Ticks(), 1u);
  clock.AdvanceTo(10'000'000);  // ten seconds: 182.06 ticks
  EXPECT_EQ(bios.Ticks(), 182u);
  // Chosen to pass 65535, so that the count no longer fits in 16 bits.
  clock.AdvanceTo(3'600'000'000LL);  // an hour: 65543.3 ticks
  uint32_t ticks = bios.Ticks();
  EXPECT_EQ(ticks, 65543u);
  // Puts the four bytes together, lowest first: 65543 is 0x10007, stored as 07 00 01 00. The cast
  // keeps the top byte's shift out of the sign bit of an int.
  uint32_t peeked = bios.Peek(0x40, 0x6C) | bios.Peek(0x40, 0x6D) << 8 |
                    bios.Peek(0x40, 0x6E) << 16 |
                    static_cast<uint32_t>(bios.Peek(0x40, 0x6F)) << 24;
  EXPECT_EQ(peeked, ticks);
  bios.Poke(0x40, 0x6C, 0);  // the count is the clock's, not memory
  EXPECT_EQ(bios.Peek(0x40, 0x6C), ticks & 0xFF);
}

TEST(Bios, TextSegmentMapsToTheTextScreen) {
  VirtualClock clock;
  TextScreen colourText(false), monoText(true);
  Bios colour(clock, colourText, false);
  Bios mono(clock, monoText, true);
  // A row takes 160 bytes, character then attribute: 3998 is 24 * 160 + 79 * 2, the last cell.
  // Offset 4000 is the first one past the screen.
  colour.Poke(0xB800, 3998, 217);
  colour.Poke(0xB800, 3999, 0x17);
  EXPECT_EQ(colourText.Peek(3998), 217);
  EXPECT_EQ(colourText.Peek(3999), 0x17);
  EXPECT_EQ(colour.Peek(0xB800, 3998), 217);
  EXPECT_EQ(colour.Peek(0xB000, 0), 0xFF);  // no monochrome memory on a colour adapter
  EXPECT_EQ(colour.Peek(0xB800, 4000), 0xFF);
  mono.Poke(0xB000, 0, 'M');
  EXPECT_EQ(monoText.Peek(0), 'M');
  EXPECT_EQ(mono.Peek(0xB800, 0), 0xFF);
  EXPECT_EQ(colour.Peek(0x1234, 0), 0xFF);
}

TEST(Bios, CursorShapeAndCurrentModeServices) {
  VirtualClock clock;
  TextScreen text(false);
  Bios bios(clock, text, false);
  VideoRegs r;
  r.ah = 0x01;
  r.cx = 0x2000;
  bios.Int10(r);
  EXPECT_FALSE(text.CursorVisible());
  r = {};
  r.ah = 0x01;
  r.cx = 0x0607;
  bios.Int10(r);
  EXPECT_TRUE(text.CursorVisible());
  EXPECT_EQ(text.CursorShape(), 0x0607);

  r = {};
  r.ah = 0x0F;
  // A value other than the expected page 0, to show that the call fills it in.
  r.bh = 5;
  bios.Int10(r);
  EXPECT_EQ(r.al, 3);
  EXPECT_EQ(r.ah, 80);
  EXPECT_EQ(r.bh, 0);
  bios.SetVideoMode(7);
  // AH carries the service number in and the column count out, so it has to be set again for a
  // second call.
  r.ah = 0x0F;
  bios.Int10(r);
  EXPECT_EQ(r.al, 7);
}

TEST(Clock, RealClockStartsNearZeroAndNeverGoesBack) {
  RealClock clock;
  EXPECT_FALSE(clock.IsVirtual());
  int64_t a = clock.NowUs();
  int64_t b = clock.NowUs();
  EXPECT_GE(a, 0);
  // Equality is allowed: both readings may fall in the same microsecond.
  EXPECT_GE(b, a);
  VirtualClock v;
  EXPECT_TRUE(v.IsVirtual());
}

}  // namespace
}  // namespace hv::pc
