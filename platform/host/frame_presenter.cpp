// The frame presenter (frame_presenter.h).
#include "platform/host/frame_presenter.h"

#include <algorithm>

#include "platform/graphics/fonts.h"

namespace hv::pc {

// At 60 Hz this is 16666. It needs a screen: both callers return first when there is none.
int64_t FramePresenter::RefreshUs() const {
  return static_cast<int64_t>(1e6 / screen_->RefreshHz());
}

bool FramePresenter::TextNeedsBlink() const {
  if (text_.CursorVisible()) return true;
  const auto& mem = text_.Memory();
  // Odd bytes hold the cells' attributes, whose top bit means blinking: 0x87 blinks, 0x07 does
  // not.
  for (int i = 1; i < TextScreen::kBytes; i += 2)
    if (mem[i] & 0x80) return true;
  return false;
}

int64_t FramePresenter::WaitLimitUs(int64_t timeoutUs, int64_t realNowUs) const {
  if (screen_ == nullptr) return timeoutUs;
  if (pending_) {
    // With the last frame at 100000 and 60 Hz, a wait from 110000 is cut to 6666; an overdue frame
    // makes it 0.
    const int64_t due = lastPresentRealUs_ + RefreshUs();
    timeoutUs = std::min(timeoutUs, std::max<int64_t>(0, due - realNowUs));
  }
  if (!gfx_.IsGraphicsMode() && TextNeedsBlink()) timeoutUs = std::min(timeoutUs, kBlinkWaitUs);
  return timeoutUs;
}

void FramePresenter::MaybePresent(bool waiting, int64_t realNowUs) {
  if (screen_ == nullptr) return;
  FrameKey key;
  key.graphics = gfx_.IsGraphicsMode();
  key.contentRevision = key.graphics ? gfx_.Revision() : text_.Revision();
  key.mouseRevision = mouse_.Revision();
  key.cursorShown = mouse_.CursorShown();
  // Stays false when nothing blinks, so a still screen's key does not change with each half
  // period.
  key.blinkOn = !key.graphics && TextNeedsBlink() && (realNowUs / kBlinkHalfPeriodUs) % 2 == 0;
  if (presentedKey_ && *presentedKey_ == key && !screen_->NeedsRedraw()) {
    pending_ = false;
    return;
  }
  // Only the first sighting is timed, so a run of further changes cannot extend the hold.
  if (!pending_) changeSeenUs_ = realNowUs;
  if (!waiting && realNowUs - changeSeenUs_ < kHoldUs) {
    pending_ = true;
    return;
  }
  if (realNowUs - lastPresentRealUs_ < RefreshUs()) {
    pending_ = true;
    return;
  }
  // A change of the mouse alone skips this: the cursor is an overlay, and the rendered frame_ is
  // used again.
  if (!contentValid_ || renderedGraphics_ != key.graphics ||
      renderedRevision_ != key.contentRevision || renderedBlink_ != key.blinkOn) {
    if (key.graphics) {
      RenderGraphics(gfx_, frame_);
    } else {
      RenderText(text_, SystemFonts().text8x16, key.blinkOn, frame_);
    }
    contentValid_ = true;
    renderedGraphics_ = key.graphics;
    renderedRevision_ = key.contentRevision;
    renderedBlink_ = key.blinkOn;
  }
  CursorOverlay overlay;
  if (key.cursorShown) {
    if (key.graphics) {
      overlay.kind = CursorOverlay::Graphics;
      overlay.x = mouse_.X() - mouse_.HotX();
      overlay.y = mouse_.Y() - mouse_.HotY();
      overlay.masks = mouse_.Masks();
    } else {
      overlay.kind = CursorOverlay::TextCell;
      overlay.col = mouse_.X() / 8;
      overlay.row = mouse_.Y() / 8;
    }
  }
  screen_->Present(frame_, overlay);
  // Stored only once shown: after a held-back return the old key still differs, so the next call
  // tries again.
  presentedKey_ = key;
  pending_ = false;
  lastPresentRealUs_ = realNowUs;
}

}  // namespace hv::pc
