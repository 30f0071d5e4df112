// The keyboard crossbars: two short XOR lines that the arrow keys move over the staves in
// place of the mouse.
#include <cctype>

#include "midi/mpu_driver.h"
#include "midi/playback.h"
#include "notation/replay.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "state/activity_table.h"
#include "state/command_codes.h"
#include "state/keys.h"
#include "state/state.h"

namespace hv {

namespace {

// The point a cancel returns: outside every hit zone.
constexpr int kCancelPoint = 5000;

// Drawn in XOR: a second drawing removes them.
void DrawCrossbars() {
  pc::Graphics& g = pc::Gfx();
  const int cx = ToDevX(crossbarX);
  const int cy = ToDevY(crossbarY);
  MouseHide();
  g.Line(cx, cy - 4, cx, cy + 4);
  g.Line(cx - 6, cy, cx + 6, cy);
  MouseShow();
}

void SelectIcon(int16_t code) {
  Highlight(currentIcon, true);
  Highlight(code, true);
  currentIcon = code;
}

}  // namespace

void StepCrossbars(uint8_t scanCode) {
  if (scanCode == pc::scan::kUp) {
    if (crossbarY > 100) {
      crossbarY -= 4.5;
      if (crossbarY == 161) crossbarY = 145.5;
    }
  } else if (scanCode == pc::scan::kDown) {
    if (crossbarY < 210.5 || (currentActivity == MELODIC_DICTATION && crossbarY < 215)) {
      crossbarY += 4.5;
      if (crossbarY == 150) crossbarY = 165.5;
    }
  } else if (scanCode == pc::scan::kLeft) {
    if (crossbarX > 149) crossbarX -= 10;
  } else if (scanCode == pc::scan::kRight) {
    if (crossbarX < 549) crossbarX += 10;
  }
}

void MoveCrossbars(int& x, int& y) {
  pc::Graphics& g = pc::Gfx();
  g.SetColor(DrawColor[8]);
  g.SetWriteMode(pc::WriteMode::Xor);
  DrawCrossbars();
  while (true) {
    uint8_t key = '*';
    uint8_t scanCode = 0;
    if (pc::KeyPressed()) {
      key = static_cast<uint8_t>(std::toupper(pc::ReadKey()));
      // differs: crossbar-extended-key
      if (key == 0) scanCode = pc::ReadKey();  // taken whole, even when a click cancels
    }
    if (MouseButtonPresses(kLeftButton).pressCount > 0) key = kKeyEsc;
    if (MouseButtonPresses(kRightButton).pressCount > 0) key = kKeyEsc;
    // differs: crossbars-give-way-to-close
    // The window is to close: the crossbars are cancelled and the caller asks about it.
    if (pc::QuitRequested()) key = kKeyEsc;
    if (key == 0) {
      if (scanCode >= kScanF1 && scanCode <= kScanF5) {
        SelectIcon(static_cast<int16_t>(35 + scanCode - kScanF1));
      } else if (scanCode >= kScanF6 && scanCode <= kScanF10) {
        SelectIcon(static_cast<int16_t>(46 + scanCode - kScanF6));
      } else if (scanCode == pc::scan::kUp || scanCode == pc::scan::kDown ||
                 scanCode == pc::scan::kLeft || scanCode == pc::scan::kRight) {
        DrawCrossbars();
        StepCrossbars(scanCode);
        DrawCrossbars();
      }
    } else if (key == 'R') {
      Highlight(CMD_REPLAY, false);
      if (playing) {
        MpuStopPlay();
      } else {
        ReplayScore();
      }
    } else if (key == kKeyEsc) {
      x = kCancelPoint;
      y = kCancelPoint;
      DrawCrossbars();
      g.SetWriteMode(pc::WriteMode::Copy);
      return;
    } else if (key == kKeyEnter) {
      break;
    }
  }
  DrawCrossbars();
  g.SetWriteMode(pc::WriteMode::Copy);
  x = ToDevX(crossbarX);
  y = static_cast<int>(crossbarY > 144 ? crossbarY + 2 : crossbarY + 1);
  MouseFlush();
}

}  // namespace hv
