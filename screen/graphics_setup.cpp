// Graphics set-up, the colour scheme and the switch between graphics and the text screens.
#include "screen/graphics_setup.h"

#include "platform/pc.h"
#include "screen/fatal_stop.h"
#include "screen/input.h"
#include "state/setup_record.h"

namespace hv {

namespace {

// Colour slot k of the setup record's scheme (1..18).
uint8_t& Slot(int k) {
  return setup.ColorSlot(k);
}

// Palette value of a colour number, for slots that may hold anything a file gave them.
uint8_t PaletteValue(int color) {
  return PALETTE_TABLE[static_cast<size_t>(color & 0x0F)];
}

}  // namespace

void ComputeScreenMetrics() {
  pc::Graphics& g = pc::Gfx();
  maxX = static_cast<int16_t>(g.GetMaxX());
  maxY = static_cast<int16_t>(g.GetMaxY());
  centreX = static_cast<int16_t>(maxX / 2);
  centreY = static_cast<int16_t>(maxY / 2);
  maxColor = static_cast<int16_t>(g.GetMaxColor());
  ScaleX = maxX / VIRTUAL_WIDTH;
  ScaleY = maxY / VIRTUAL_HEIGHT;
  y175 = static_cast<int16_t>(Nearest(175 * ScaleY));
}

void OpenGraphics() {
  pc::Graphics& g = pc::Gfx();
  // The library's drivers for CGA, Hercules and EGA/VGA and its two stroked fonts are part of
  // it; nothing is loaded from files.
  int driver = pc::kDetect;
  int mode = 0;
  g.InitGraph(driver, mode, "");
  if (g.GraphResult() != pc::kGrOk) FatalStop(kFatalGraphicsError);
  graphDriver = static_cast<int16_t>(driver);
  const int preferred = PreferredMode(driver);
  if (mode != preferred) {
    g.RestoreCrtMode();
    g.SetGraphMode(preferred);
  }
  graphMode = static_cast<int16_t>(preferred);
  ApplyColorScheme();
  ResetMouseForGraphics();
  if (mousePresent) SetArrowCursor();
  MouseShow();
  if (!IsSupportedDriver(graphDriver)) FatalStop(kFatalWrongDriver);
  ComputeScreenMetrics();
}

void ApplyColorScheme() {
  pc::Graphics& g = pc::Gfx();
  switch (DisplayClassOf(graphDriver)) {
    case DisplayClass::TwoColour:
      g.SetBkColor(Slot(9));
      for (int k = 1; k <= 8; ++k) {
        Slot(k) = 15;
        DrawColor[k] = 15;
      }
      DrawColor[9] = Slot(9);
      for (int k = 10; k <= kColorSlots; ++k) DrawColor[k] = Slot(k);
      break;
    case DisplayClass::Hercules:
      g.SetBkColor(0);
      for (int k = 1; k <= 8; ++k) {
        Slot(k) = 15;
        DrawColor[k] = 15;
      }
      Slot(9) = 0;
      DrawColor[9] = 0;
      for (int k = 10; k <= kColorSlots; ++k) DrawColor[k] = Slot(k);
      break;
    case DisplayClass::Palette: {
      for (int k = 1; k <= 10; ++k) DrawColor[k] = static_cast<int16_t>(k);
      const int top = g.GetMaxColor();
      auto setEntry = [&](int index, int value) {
        if (index <= top) g.SetPalette(index, value);
      };
      setEntry(0, PaletteValue(Slot(9)));
      for (int k = 1; k <= 9; ++k) setEntry(k, PaletteValue(Slot(k)));
      setEntry(10, PaletteValue(Slot(17)));
      const uint8_t background = Slot(9);
      const bool light =
          background == 10 || background == 11 || background == 14 || background == 15;
      setEntry(15, light ? 0 : 63);
      if (top < 15) {
        // differs: colour-clamp-small-palettes
        // EGA64, EGA monochrome and AT&T 400 have fewer colours than the slots: colour numbers
        // above the mode's largest would vanish (the library keeps only their low bits), so
        // those items are drawn in the largest colour and background fills in colour 0.
        for (int k = top + 1; k <= 10; ++k) DrawColor[k] = static_cast<int16_t>(top);
        DrawColor[9] = 0;
      }
      break;
    }
  }
}

void EnterTextScreen() {
  pc::Gfx().RestoreCrtMode();
  MouseReset();
  MouseShow();
}

void ReturnToGraphics() {
  MouseHide();
  pc::Gfx().SetGraphMode(graphMode);
  ApplyColorScheme();
  ResetMouseForGraphics();
  MouseShow();
}

}  // namespace hv
