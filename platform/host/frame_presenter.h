// The frame presenter: when the machine's screen (the graphics screen or the text screen, with
// the mouse cursor over it) is rendered and shown on the window.
//
// A frame is shown only when what it shows changed: the screen's contents, the cursor, the text
// screen's blink phase, or the window asking to be drawn again. At most one frame a display
// refresh is shown. A change made between two of the program's questions is held back until
// the program next waits, or a few milliseconds: what the program does right after the change,
// such as the note of an icon command after its flash, is not held up by the present.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/devices/mouse.h"
#include "platform/devices/text_screen.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/rgb.h"
#include "platform/host/sdl_window.h"

namespace hv::pc {

class FramePresenter {
 public:
  // differs: frame-shown-at-wait
  // The longest a change waits for the program to wait.
  static constexpr int64_t kHoldUs = 3000;
  // Half the period of the text screen's blink (cursor and blinking characters).
  static constexpr int64_t kBlinkHalfPeriodUs = 267000;
  // The longest real wait while the text screen blinks.
  static constexpr int64_t kBlinkWaitUs = 8000;

  FramePresenter(const Graphics& gfx, const TextScreen& text, const MouseDriver& mouse)
      : gfx_(gfx), text_(text), mouse_(mouse) {}

  // Where frames go; null (headless): nowhere, and nothing is rendered.
  void SetScreen(FrameScreen* screen) { screen_ = screen; }

  // Shows the frame when it changed, at real time `realNowUs`. Called at a wait point that is
  // a question (`waiting` false), a change is held back up to kHoldUs.
  void MaybePresent(bool waiting, int64_t realNowUs);
  // `timeoutUs` cut to what a real wait from `realNowUs` may last so that a frame held back
  // and the text screen's blink are shown on time.
  int64_t WaitLimitUs(int64_t timeoutUs, int64_t realNowUs) const;
  // True while the text screen shows something that blinks (its cursor, a blinking cell).
  bool TextNeedsBlink() const;

 private:
  struct FrameKey {
    bool graphics = false;
    uint64_t contentRevision = 0;
    uint64_t mouseRevision = 0;
    bool cursorShown = false;
    bool blinkOn = false;
    bool operator==(const FrameKey&) const = default;
  };
  int64_t RefreshUs() const;

  const Graphics& gfx_;
  const TextScreen& text_;
  const MouseDriver& mouse_;
  FrameScreen* screen_ = nullptr;

  std::optional<FrameKey> presentedKey_;
  bool contentValid_ = false;
  bool renderedGraphics_ = false;
  uint64_t renderedRevision_ = 0;
  bool renderedBlink_ = false;
  RgbImage frame_;
  int64_t lastPresentRealUs_ = -1000000;
  bool pending_ = false;
  int64_t changeSeenUs_ = 0;  // real time the pending change was first seen
};

}  // namespace hv::pc
