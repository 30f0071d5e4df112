// The Performance pull-down: articulation (four pictured cells), voice rotation and the
// replay count.
#include "screen/performance_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "midi/performance.h"
#include "notation/glyphs.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/message_boxes.h"
#include "state/setup_record.h"

namespace hv {
namespace {

pc::Graphics& G() {
  return pc::Gfx();
}

std::string VoiceRotateText() {
  return setup.voiceRotate ? "Voice Rotate: ON" : "Voice Rotate: OFF";
}

std::string Width2(int value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 2 - text.size(), ' ');
  return text;
}

std::string ReplayCountText() {
  return "Replay Count: " + Width2(ReplaysShown(setup.replayCount));
}

bool TwoColourClass() {
  return DisplayClassOf(graphDriver) == DisplayClass::TwoColour;
}

// Draws `text` at virtual (x, y) in `colour`, with the cursor hidden. Colour 0 overwrites
// (wipes) a text drawn there before.
void TextAt(double x, double y, const std::string& text, int colour) {
  const bool wipe = colour == 0 && TwoColourClass();
  if (wipe) G().SetBkColor(0);
  G().SetColor(colour);
  MouseHide();
  G().OutTextXY(ToDevX(x), ToDevY(y), text);
  MouseShow();
  if (wipe) G().SetBkColor(DrawColor[9]);
}

void DrawPictures() {
  pc::Graphics& g = G();
  g.SetColor(DrawColor[6]);
  g.SetFillStyle(pc::FillPattern::Solid, DrawColor[6]);
  // Staccato
  DrawNote(174, 60, 3, 1);
  DrawNote(198, 53, 3, 1);
  DrawBeam(174, 60, 198, 54);
  // differs: staccato-dots-colour
  // The dots are colour number 6; a mode with fewer colours draws them in its largest colour,
  // as it does every colour above its largest, so they never vanish into black.
  const int dotColour = std::min(6, g.GetMaxColor());
  MouseHide();
  for (const auto& [x, y] : {std::pair{188.0, 63.0}, std::pair{212.0, 57.0}}) {
    g.PutPixel(RoundDevX(x), RoundDevY(y), dotColour);
    g.PutPixel(RoundDevX(x) + 1, RoundDevY(y), dotColour);
  }
  MouseShow();
  // Legato
  DrawNote(238, 60, 3, 1);
  DrawNote(262, 53, 3, 1);
  DrawBeam(238, 60, 262, 53);
  // Slurred
  DrawNote(174, 105, 3, 1);
  DrawNote(198, 98, 3, 1);
  DrawBeam(174, 105, 198, 98);
  // Tied
  DrawNote(238, 105, 3, 1);
  DrawNote(262, 105, 3, 1);
  DrawNote(262, 97, 3, 1);
  DrawBeam(238, 105, 262, 97);
  // The slur and the tie.
  const double lift = ScaleY * (maxY / 160.0 * 5.0);
  g.SetColor(DrawColor[6]);
  MouseHide();
  g.Arc(ToDevX(201), ToDevY(97), 256, 334, Nearest(ScaleY * 22 - lift));
  g.Arc(ToDevX(266), ToDevY(97), 235, 314, Nearest(ScaleY * 32 - lift));
  MouseShow();
}

void MarkArticulation(int oldArticulation, int newArticulation) {
  Highlight(50 + oldArticulation, true);
  Highlight(50 + newArticulation, true);
}

// The replay count line: "New Count " and a number field. False when the field was cancelled.
bool EditReplayCount() {
  TextAt(170, 151, ReplayCountText(), 0);
  TextAt(170, 151, "New Count ", DrawColor[6]);
  std::string text;
  bool cancelled = false;
  EditTextField(250, 151, text, cancelled);
  if (cancelled) return false;
  long n = 0;
  if (pc::ParseInteger(text, n)) setup.replayCount = ReplayCountFromEntry(n);
  TextAt(170, 151, "New Count ", 0);
  const bool twoColour = TwoColourClass();
  if (twoColour) G().SetBkColor(0);
  G().SetColor(0);
  MouseHide();
  G().OutTextXY(RoundDevX(250), RoundDevY(151), text + "_");
  MouseShow();
  if (twoColour) G().SetBkColor(DrawColor[9]);
  TextAt(170, 151, ReplayCountText(), DrawColor[6]);
  return true;
}

// Handles a click at virtual (x, y). False when the menu closes.
bool MenuClick(int x, int y) {
  if (x < 160 || x > 310) return false;
  const int old = setup.articulation;
  if (y >= 19 && y <= 68) {
    ApplyArticulation(x > 234 ? ARTICULATION_LEGATO : ARTICULATION_STACCATO);
    MarkArticulation(old, setup.articulation);
    return true;
  }
  if (y >= 69 && y <= 117) {
    ApplyArticulation(x > 234 ? ARTICULATION_TIED : ARTICULATION_SLURRED);
    MarkArticulation(old, setup.articulation);
    return true;
  }
  if (y >= 118 && y <= 140) {
    TextAt(170, 135, VoiceRotateText(), 0);
    setup.voiceRotate = !setup.voiceRotate;
    TextAt(170, 135, VoiceRotateText(), DrawColor[6]);
    return true;
  }
  if (y >= 141 && y <= 160) return EditReplayCount();
  return false;
}

}  // namespace

void PerformanceMenu() {
  pc::Graphics& g = G();
  g.SetColor(DrawColor[5]);
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  PulldownArea area;
  const int left = ToDevX(160) - 1;
  const int right = ToDevX(310) + 1;
  OpenPulldownArea(area, left, ToDevY(19) - 1, right, ToDevY(158) + 1);
  g.Line(left, ToDevY(68), right, ToDevY(68));
  g.Line(left, ToDevY(117), right, ToDevY(117));
  g.Line(ToDevX(234), ToDevY(19), ToDevX(234), ToDevY(117));
  MouseShow();
  DrawPictures();
  TextAt(170, 135, VoiceRotateText(), DrawColor[6]);
  TextAt(170, 151, ReplayCountText(), DrawColor[6]);
  if (setup.articulation < 1 || setup.articulation > 4) setup.articulation = ARTICULATION_LEGATO;
  Highlight(50 + setup.articulation, true);
  MouseFlush();

  for (;;) {
    if (pc::KeyPressed()) {
      const uint8_t key = pc::ReadKey();
      if (key == 0) {
        const uint8_t scanCode = pc::ReadKey();
        if (scanCode == pc::scan::kUp || scanCode == pc::scan::kDown) {
          const int old = setup.articulation;
          int next = old + (scanCode == pc::scan::kUp ? -1 : 1);
          if (next < 1) next = 4;
          if (next > 4) next = 1;
          setup.articulation = static_cast<uint8_t>(next);
          MarkArticulation(old, next);
        }
        continue;
      }
      if (key == kKeyEnter || key == kKeyEsc) {
        // Applies the marked cell as a click on its middle would.
        const int a = setup.articulation;
        MenuClick(a == 1 || a == 3 ? 190 : 280, a <= 2 ? 40 : 95);
        break;
      }
      continue;
    }
    if (pc::QuitRequested()) break;  // the window is to close: the caller asks about it
    if (!mousePresent) continue;
    if (MouseButtonPresses(kRightButton).pressCount > 0) break;
    const ButtonPresses press = MouseButtonPresses(kLeftButton);
    if (press.pressCount == 0) continue;
    if (!MenuClick(ToVirtX(press.pressX), ToVirtY(press.pressY))) break;
  }
  RestorePulldownArea(area);
  MouseFlush();
  while (pc::KeyPressed()) pc::ReadKey();
}

}  // namespace hv
