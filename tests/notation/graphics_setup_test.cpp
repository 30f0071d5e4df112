// Opening graphics on every display, the virtual/device conversions and the colour scheme.
#include "screen/graphics_setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "notation_screen.h"

namespace hv {
namespace {

using test::NotationScreen;

struct DisplayCase {
  pc::Adapter adapter;
  int driver;
  int mode;
  int maxX;
  int maxY;
  int maxColor;
};

TEST(OpenGraphics, ForcesThePreferredModeAndReadsTheMetrics) {
  const DisplayCase cases[] = {
      {pc::Adapter::Vga, 9, 2, 639, 479, 15},  {pc::Adapter::Ega, 3, 1, 639, 349, 15},
      {pc::Adapter::Ega64, 4, 1, 639, 349, 3}, {pc::Adapter::EgaMono, 5, 3, 639, 349, 1},
      {pc::Adapter::Cga, 1, 4, 639, 199, 1},   {pc::Adapter::Mcga, 2, 4, 639, 199, 1},
      {pc::Adapter::Herc, 7, 0, 719, 347, 1},
  };
  for (const DisplayCase& c : cases) {
    // The constructor opens graphics itself unless it is given false as its second argument, so
    // the metrics can be read straight away.
    NotationScreen screen(c.adapter);
    EXPECT_EQ(graphDriver, c.driver);
    EXPECT_EQ(graphMode, c.mode);
    EXPECT_EQ(pc::Gfx().GetGraphMode(), c.mode);
    EXPECT_EQ(maxX, c.maxX);
    EXPECT_EQ(maxY, c.maxY);
    EXPECT_EQ(centreX, c.maxX / 2);
    EXPECT_EQ(centreY, c.maxY / 2);
    EXPECT_EQ(maxColor, c.maxColor);
    // Dividing by 640 and 350 rather than 639 and 349 puts the virtual far corner exactly on the
    // last device column and row.
    EXPECT_DOUBLE_EQ(ScaleX, c.maxX / 640.0);
    EXPECT_DOUBLE_EQ(ScaleY, c.maxY / 350.0);
    // This is half of maxY, and every maxY here is odd, so it always ends in .5 and goes to the
    // even row: 239.5 gives 240 on VGA, but 174.5 gives 174 on EGA.
    EXPECT_EQ(y175, Nearest(175 * c.maxY / 350.0));
    EXPECT_TRUE(pc::Gfx().IsGraphicsMode());
  }
}

// Runs a test in a fresh current directory, the one the graphics library looks for driver
// files in.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) {
    char buffer[4096];
    // If the current directory can't be read, old_ stays empty and the destructor leaves the
    // directory as it is. The directory belongs to the whole process, so without the way back
    // later tests would run in the temporary one.
    if (getcwd(buffer, sizeof buffer) != nullptr) old_ = buffer;
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~InDirectory() {
    if (!old_.empty()) {
      EXPECT_EQ(chdir(old_.c_str()), 0);
    }
  }

 private:
  std::string old_;
};

// OpenGraphics, expecting a fatal stop; returns its exit code and the text screen.
int OpenExpectingStop(std::string& text) {
  // Remains -1 if OpenGraphics returns normally, so a missing stop fails the comparison with 1.
  // The stop arrives as a thrown HaltRequest, and the text screen is read after it has been
  // caught.
  int exitCode = -1;
  try {
    OpenGraphics();
  } catch (const pc::HaltRequest& halt) {
    exitCode = halt.exitCode;
  }
  text = pc::Text().DumpTrimmed();
  return exitCode;
}

TEST(OpenGraphics, ADisplayWithoutItsDriverFileStopsWithTheLibraryMessage) {
  for (pc::Adapter adapter : {pc::Adapter::Att400, pc::Adapter::Ibm8514, pc::Adapter::Pc3270}) {
    NotationScreen screen(adapter, false);
    // The new directory is empty, so the library finds no driver file and fails before the program
    // can judge the driver.
    InDirectory dir(test::MakeTempDir("hv-no-driver"));
    std::string text;
    EXPECT_EQ(OpenExpectingStop(text), 1);
    EXPECT_NE(text.find("Graphics error"), std::string::npos) << text;
  }
}

TEST(OpenGraphics, RefusedDriversStopOnceTheScreenIsOpen) {
  for (pc::Adapter adapter : {pc::Adapter::Ibm8514, pc::Adapter::Pc3270}) {
    NotationScreen screen(adapter, false);
    const std::string folder = test::MakeTempDir("hv-driver");
    // Here the file exists, so the library opens the screen and the program's own check does the
    // refusing. The exit code is 1 in both cases; only the message tells them apart. The temporary
    // stream closes the file at the end of this statement, before OpenGraphics looks for it.
    std::ofstream(folder + "/" + pc::InfoFor(adapter).driverFile) << "driver";
    InDirectory dir(folder);
    std::string text;
    EXPECT_EQ(OpenExpectingStop(text), 1);
    EXPECT_NE(text.find("Incompatible graphics driver - must be Herc/CGA/EGA/VGA."),
              std::string::npos)
        << text;
  }
}

TEST(OpenGraphics, AttWithItsDriverFileUsesTheTwoColourMode) {
  NotationScreen screen(pc::Adapter::Att400, false);
  const std::string folder = test::MakeTempDir("hv-driver");
  std::ofstream(folder + "/ATT400.DRV") << "driver";
  InDirectory dir(folder);
  OpenGraphics();
  EXPECT_EQ(graphDriver, 8);
  EXPECT_EQ(graphMode, 4);
  EXPECT_EQ(maxX, 639);
  EXPECT_EQ(maxY, 199);
  // Driver 8 belongs to the palette class although its mode has only two colours, so the slot
  // numbers have to be held down to colour 1.
  EXPECT_EQ(DisplayClassOf(graphDriver), DisplayClass::Palette);
  // Only two colours: every item is drawn in colour 1 on a background of colour 0.
  EXPECT_EQ(DrawColor[2], 1);
  EXPECT_EQ(DrawColor[8], 1);
  EXPECT_EQ(DrawColor[9], 0);
}

TEST(OpenGraphics, ShowsTheMouseCursor) {
  NotationScreen screen(pc::Adapter::Vga);
  EXPECT_TRUE(screen.G().IsGraphicsMode());
  EXPECT_TRUE(pc::CurrentMachine().Mouse().CursorShown());
}

struct ConversionCase {
  pc::Adapter adapter;
  double vx, vy;
  int dx, dy;
};

TEST(VirtualToDevice, CornersAndTheMenuBarLine) {
  // These conversions cut off the fraction. On CGA, 18 x 199 / 350 = 10.2 gives 10, and on VGA,
  // 145.5 x 479 / 350 = 199.1 gives 199.
  const ConversionCase cases[] = {
      {pc::Adapter::Vga, 640, 350, 639, 479},     {pc::Adapter::Herc, 640, 350, 719, 347},
      {pc::Adapter::Cga, 640, 350, 639, 199},     {pc::Adapter::Ega, 640, 350, 639, 349},
      {pc::Adapter::Cga, 0, 18, 0, 10},           {pc::Adapter::Mcga, 0, 18, 0, 10},
      {pc::Adapter::Vga, 100.5, 145.5, 100, 199},
  };
  for (const ConversionCase& c : cases) {
    NotationScreen screen(c.adapter);
    EXPECT_EQ(ToDevX(c.vx), c.dx);
    EXPECT_EQ(ToDevY(c.vy), c.dy);
  }
}

TEST(VirtualToDevice, RoundingGoesToTheNearestAndHalvesToEven) {
  // These four need no screen, as Nearest doesn't use the scales. The RoundDev functions below do,
  // and differ from the ToDev ones only in rounding where those cut off.
  EXPECT_EQ(Nearest(2.5), 2);
  EXPECT_EQ(Nearest(3.5), 4);
  EXPECT_EQ(Nearest(-2.5), -2);
  EXPECT_EQ(Nearest(2.5000001), 3);
  NotationScreen screen(pc::Adapter::Cga);  // ScaleY = 199/350
  EXPECT_EQ(RoundDevY(19), 11);             // 10.80
  EXPECT_EQ(ToDevY(19), 10);
  EXPECT_EQ(RoundDevX(100.6), 100);  // 100.44
  EXPECT_EQ(RoundDevX(100.7), 101);  // 100.54
}

TEST(DeviceToVirtual, TruncatesAndTakesTheDeviceValueAsUnsigned) {
  NotationScreen screen(pc::Adapter::Vga);
  EXPECT_EQ(ToVirtX(639), 640);
  EXPECT_EQ(ToVirtY(479), 350);
  EXPECT_EQ(ToVirtY(10), 7);      // 10 / 1.3686 = 7.31
  // The 16 bits of -1 read as unsigned are 65535, so a negative device value comes out far to the
  // right and not as a small negative number.
  EXPECT_EQ(ToVirtX(-1), 65637);  // 65535 / 0.9984
  // The conversions read global scales, so the screen opened last decides the result. Going back
  // loses a unit here: virtual 18 maps to row 10, and row 10 returns 10 / 0.5686 = 17.6, cut to
  // 17.
  NotationScreen cga(pc::Adapter::Cga);
  EXPECT_EQ(ToVirtY(10), 17);  // the menu bar line's row comes back inside the menu bar
}

TEST(ApplyColorScheme, PaletteClassLoadsTheSlotColours) {
  NotationScreen screen(pc::Adapter::Vga);
  // In this class items are drawn with their slot number, and the colour itself is loaded into the
  // palette entry of that number. Changing a colour therefore needs no new DrawColor value.
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(DrawColor[k], k);
  const auto& palette = screen.G().Palette();
  EXPECT_EQ(palette[0], 0);    // background black
  EXPECT_EQ(palette[1], 57);   // borders: colour 9
  EXPECT_EQ(palette[2], 7);    // staff: colour 7
  EXPECT_EQ(palette[5], 4);    // pull-down borders: colour 4
  EXPECT_EQ(palette[6], 62);   // pull-down menus: colour 14
  EXPECT_EQ(palette[8], 60);   // notes: colour 12
  EXPECT_EQ(palette[10], 60);  // error messages: colour 12
  EXPECT_EQ(palette[15], 63);
}

struct BackgroundCase {
  int background;
  int entry15;
};

TEST(ApplyColorScheme, LightBackgroundsMakeEntryFifteenBlack) {
  const BackgroundCase cases[] = {{15, 0}, {14, 0}, {11, 0}, {10, 0}, {1, 63},
                                  {0, 63}, {7, 63}, {9, 63}, {12, 63}};
  for (pc::Adapter adapter : {pc::Adapter::Vga, pc::Adapter::Ega}) {
    NotationScreen screen(adapter);
    for (const BackgroundCase& c : cases) {
      setup.ColorSlot(9) = static_cast<uint8_t>(c.background);
      // The background's colour goes into entry 0 rather than entry 9. Entry 15 then turns black,
      // 0, for the light backgrounds 10, 11, 14 and 15 and stays white, 63, for the others, so
      // that what is drawn in 15 can still be seen.
      ApplyColorScheme();
      EXPECT_EQ(screen.G().Palette()[15], c.entry15) << "background " << c.background;
      EXPECT_EQ(screen.G().Palette()[0], PALETTE_TABLE[c.background]);
      EXPECT_EQ(DrawColor[9], 9);
    }
  }
}

TEST(ApplyColorScheme, ModesWithFewerColoursDrawEveryItemVisibly) {
  for (pc::Adapter adapter : {pc::Adapter::Ega64, pc::Adapter::EgaMono}) {
    NotationScreen screen(adapter);
    for (int k = 1; k <= 10; ++k) {
      if (k == 9) continue;
      EXPECT_GT(DrawColor[k], 0) << "slot " << k;
      EXPECT_LE(DrawColor[k], maxColor) << "slot " << k;
      // Slot numbers above the mode's highest colour are cut down to it: with maxColor 3, slots 3
      // to 8 and 10 all draw in 3; with maxColor 1, every one of these draws in 1.
      EXPECT_EQ(DrawColor[k], std::min(k, static_cast<int>(maxColor)));
    }
    // The background slot is the exception. Cut down like the rest it would become the same colour
    // as the drawing, so it gets 0.
    EXPECT_EQ(DrawColor[9], 0);
    EXPECT_EQ(screen.G().Palette()[0], PALETTE_TABLE[setup.ColorSlot(9)]);
    EXPECT_EQ(screen.G().Palette()[1], PALETTE_TABLE[setup.ColorSlot(1)]);
    // No palette call may have failed, which means entries the mode doesn't have must not be set.
    EXPECT_EQ(screen.G().GraphResult(), pc::kGrOk);
  }
}

TEST(ApplyColorScheme, PaletteClassLeavesTheTextColoursAlone) {
  NotationScreen screen(pc::Adapter::Ega);
  // -3 is no valid colour, so any write to these entries would show.
  for (int k = 11; k <= 18; ++k) DrawColor[k] = -3;
  setup.ColorSlot(12) = 5;
  ApplyColorScheme();
  for (int k = 11; k <= 18; ++k) EXPECT_EQ(DrawColor[k], -3);
  EXPECT_EQ(setup.ColorSlot(1), 9);  // the slots are not touched
}

TEST(ApplyColorScheme, TwoColourClassOverwritesTheGraphicsSlots) {
  for (pc::Adapter adapter : {pc::Adapter::Cga, pc::Adapter::Mcga}) {
    NotationScreen screen(adapter);
    // Colours edited while running on CGA.
    for (int k = 1; k <= 8; ++k) setup.ColorSlot(k) = static_cast<uint8_t>(k);
    setup.ColorSlot(9) = 1;
    setup.ColorSlot(13) = 3;
    ApplyColorScheme();
    for (int k = 1; k <= 8; ++k) {
      // The setup record itself is changed here, not just DrawColor, so the colours edited for
      // these slots are lost. The background in slot 9 survives and becomes the real background
      // colour.
      EXPECT_EQ(setup.ColorSlot(k), 15) << "slot " << k;
      EXPECT_EQ(DrawColor[k], 15);
    }
    EXPECT_EQ(DrawColor[9], 1);
    EXPECT_EQ(screen.G().GetBkColor(), 1);
    // From slot 10 on, DrawColor holds the colours themselves, unlike the palette class, where it
    // holds slot numbers.
    for (int k = 10; k <= 18; ++k) EXPECT_EQ(DrawColor[k], setup.ColorSlot(k));
    EXPECT_EQ(DrawColor[13], 3);
  }
}

TEST(ApplyColorScheme, HerculesDrawsWhiteOnBlack) {
  NotationScreen screen(pc::Adapter::Herc);
  setup.ColorSlot(9) = 4;
  setup.ColorSlot(2) = 3;
  ApplyColorScheme();
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(setup.ColorSlot(k), 15);
    EXPECT_EQ(DrawColor[k], 15);
  }
  // Unlike the CGA case, the chosen background is overwritten as well, with black.
  EXPECT_EQ(setup.ColorSlot(9), 0);
  EXPECT_EQ(DrawColor[9], 0);
  EXPECT_EQ(screen.G().GetBkColor(), 0);
  for (int k = 10; k <= 18; ++k) EXPECT_EQ(DrawColor[k], setup.ColorSlot(k));
}

TEST(TextScreenSwitch, LeavesAndReturnsToTheSameMode) {
  NotationScreen screen(pc::Adapter::Ega);
  screen.G().SetColor(3);
  screen.G().Line(0, 100, 600, 100);
  // Changed before leaving graphics, so entry 15 turning black afterwards shows that the scheme
  // was applied again on return and not merely restored.
  setup.ColorSlot(9) = 15;
  EnterTextScreen();
  EXPECT_FALSE(screen.G().IsGraphicsMode());
  ReturnToGraphics();
  EXPECT_TRUE(screen.G().IsGraphicsMode());
  EXPECT_EQ(screen.G().GetGraphMode(), 1);
  EXPECT_EQ(screen.At(300, 100), 0);       // the screen was cleared
  EXPECT_EQ(screen.G().Palette()[15], 0);  // colours applied again
  EXPECT_TRUE(pc::CurrentMachine().Mouse().CursorShown());
}

TEST(DisplayClass, OfEveryDriver) {
  EXPECT_EQ(DisplayClassOf(1), DisplayClass::TwoColour);
  EXPECT_EQ(DisplayClassOf(2), DisplayClass::TwoColour);
  EXPECT_EQ(DisplayClassOf(7), DisplayClass::Hercules);
  for (int d : {3, 4, 5, 8, 9}) EXPECT_EQ(DisplayClassOf(d), DisplayClass::Palette);
  // Drivers 6 and 10 are the two that OpenGraphics refuses even when their driver file is present.
  for (int d = 1; d <= 10; ++d) EXPECT_EQ(IsSupportedDriver(d), d != 6 && d != 10);
}

}  // namespace
}  // namespace hv
