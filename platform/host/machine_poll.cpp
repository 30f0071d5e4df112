// The wait points: host events and script lines are taken, the MIDI interface runs, the
// program's interrupt routine is called, time passes and the frame is presented.
#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/host/machine_impl.h"
#include "platform/log.h"

namespace hv::pc {
namespace {

constexpr int64_t kMaxIdleWaitUs = 60000;  // longest real idle wait (a BIOS tick is 54.9 ms)
constexpr int64_t kBlinkWaitUs = 8000;     // longest wait while the text screen blinks
constexpr int64_t kRealMinWaitUs = 1000;   // shortest real idle wait
constexpr int64_t kBusyUs = 2000;          // work between wait points that is not polling
constexpr int64_t kBlinkHalfPeriodUs = 267000;
// differs: frame-shown-at-wait
constexpr int64_t kPresentHoldUs = 3000;  // longest a change waits for the program to wait
constexpr int kStallGuardPoints = 64;     // empty wait points without time passing, at most

}  // namespace

int64_t HostRealUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint8_t BiosGraphicsMode(int driver, int mode) {
  switch (driver) {
    case kCga:
      return mode >= 4 ? 0x06 : 0x04;
    case kMcga:
      return mode >= 5 ? 0x11 : mode == 4 ? 0x06 : 0x04;
    case kAtt400:
      return mode >= 5 ? 0x40 : mode == 4 ? 0x06 : 0x04;
    case kEga:
    case kEga64:
      return mode >= 1 ? 0x10 : 0x0E;
    case kEgaMono:
      return 0x0F;
    case kVga:
      return mode >= 2 ? 0x12 : mode == 1 ? 0x10 : 0x0E;
    default:
      return 0x12;
  }
}

bool IsGraphicsVideoMode(uint8_t mode) {
  return !(mode <= 3 || mode == 7);
}

// --- the steps of a wait point ---------------------------------------------------------------

void Machine::Impl::CheckStopSignal() {
  if (const int sig = PendingStopSignal()) {
    if (gfx.IsGraphicsMode()) {
      gfx.RestoreCrtMode();
      stoppedOverGraphics = true;
    }
    SyncVideoMode();
    throw HaltRequest{sig == SIGINT ? 130 : 143, false};
  }
}

void Machine::Impl::CheckStop() {
  CheckStopSignal();
  if (ScriptTimedOut()) {
    log::Say("the script ended and the program had not ended 60 s of program time later");
    throw HaltRequest{3, false};
  }
}

void Machine::Impl::SyncVideoMode() {
  const bool graphics = gfx.IsGraphicsMode();
  const int mode = graphics ? gfx.GetGraphMode() : -1;
  if (graphics == lastGraphics && mode == lastGraphMode) return;
  lastGraphics = graphics;
  lastGraphMode = mode;
  if (!graphics) {
    bios.SetVideoMode(text.Monochrome() ? 7 : 3);
  } else if (gfx.Driver() != kHercMono) {
    // The Hercules card's graphics page is unknown to the BIOS: the byte stays as it was.
    bios.SetVideoMode(BiosGraphicsMode(gfx.Driver(), mode));
  }
}

bool Machine::Impl::TakeInput() {
  hostNews = false;
  if (window) window->PumpEvents(0, !scriptLoaded, *this);
  bool news = hostNews;
  news |= TakeScriptLines();
  if (midiIn) {
    std::vector<uint8_t> bytes = midiIn->Drain();
    if (!bytes.empty() && mpu) {
      mpu->MidiIn(bytes);
      news = true;
    }
  }
  return news;
}

void Machine::Impl::RunDevices() {
  const int64_t now = Now();
  if (mpu) mpu->Run(now);
  ServeInterrupts();
  if (synth && clock->IsVirtual()) synth->RenderUntil(now);
  if (synth) synth->Tend();
}

void Machine::Impl::ServeInterrupts() {
  // A line that stays raised (a routine that never clears its cause) cannot hang the machine:
  // each call into the machine serves at most a fixed number of interrupts.
  while (interruptBudget > 0) {
    if (!interruptsEnabled || inHandler) return;
    const std::optional<int> irq = pic.Pending();
    if (!irq) return;
    const InterruptHandler handler = vectors[static_cast<uint8_t>(*irq + 8)];
    if (!handler) return;
    pic.Acknowledge(*irq);
    --interruptBudget;
    // As the CPU does: interrupts off while the handler runs, the flags back after it.
    struct Guard {
      Impl& m;
      bool enabled;
      ~Guard() {
        m.inHandler = false;
        m.interruptsEnabled = enabled;
      }
    } guard{*this, interruptsEnabled};
    inHandler = true;
    interruptsEnabled = false;
    handler();
  }
}

void Machine::Impl::PassIdleTime(bool evenAfterWork) {
  const int64_t now = Now();
  int64_t next = NextDueUs();
  if (virtualClock) {
    if (next == INT64_MAX || next <= now) next = now + kVirtualStepUs;
    next = std::min(next, now + kMaxVirtualIdleStepUs);
    virtualClock->AdvanceTo(std::min(next, std::max(now + 1, ScriptDeadlineUs())));
    return;
  }
  // Real time: a program that did real work since its last call is not polling.
  if (!evenAfterWork && programWorkUs > kBusyUs) return;
  // differs: idle-sleep
  // Nothing the program can ask changes before the next BIOS tick, the next thing due or new
  // input (which ends the wait): a polling program sleeps until then.
  const uint64_t tick = bios.Ticks();
  const int64_t nextTickUs =
      static_cast<int64_t>(((tick + 1) * 65536ULL * 1000000ULL + 1193179ULL) / 1193180ULL);
  int64_t timeout = std::clamp<int64_t>(nextTickUs - now, kRealMinWaitUs, kMaxIdleWaitUs);
  if (next != INT64_MAX) timeout = std::clamp<int64_t>(next - now, kRealMinWaitUs, timeout);
  WaitReal(timeout);
}

int64_t Machine::Impl::NextDueUs() const {
  int64_t next = script.WaitEndsUs();
  if (mpu) next = std::min(next, mpu->NextEventUs());
  return next;
}

int64_t Machine::Impl::ScriptDeadlineUs() const {
  return scriptLoaded && scriptEnded ? scriptEndUs + kScriptGraceUs : INT64_MAX;
}

void Machine::Impl::WaitReal(int64_t timeoutUs, bool exact) {
  if (window) {
    if (presentPending) {
      const int64_t due = lastPresentRealUs + static_cast<int64_t>(1e6 / window->RefreshHz());
      timeoutUs = std::min(timeoutUs, std::max<int64_t>(0, due - HostRealUs()));
    }
    if (!gfx.IsGraphicsMode() && TextNeedsBlink()) timeoutUs = std::min(timeoutUs, kBlinkWaitUs);
  }
  if (timeoutUs <= 0) return;
  if (window) {
    hostNews = false;
    // The window waits in whole milliseconds. An exact wait (a delay) sleeps the part of a
    // millisecond left over, so that it ends on time rather than up to a millisecond late.
    const int ms = static_cast<int>(exact ? timeoutUs / 1000 : (timeoutUs + 999) / 1000);
    const int64_t end = HostRealUs() + timeoutUs;
    window->PumpEvents(ms, !scriptLoaded, *this);
    const int64_t left = end - HostRealUs();
    if (exact && !hostNews && left > 0 && left < 1000)
      std::this_thread::sleep_for(std::chrono::microseconds(left));
    return;
  }
  std::unique_lock<std::mutex> lock(wakeMutex);
  wakeCv.wait_for(lock, std::chrono::microseconds(timeoutUs), [this] { return wakeFlag; });
  wakeFlag = false;
}

bool Machine::Impl::TextNeedsBlink() const {
  if (text.CursorVisible()) return true;
  const auto& mem = text.Memory();
  for (int i = 1; i < TextScreen::kBytes; i += 2)
    if (mem[i] & 0x80) return true;
  return false;
}

void Machine::Impl::MaybePresent(bool waiting) {
  if (!window) return;
  const int64_t realNow = HostRealUs();
  FrameKey key;
  key.graphics = gfx.IsGraphicsMode();
  key.contentRevision = key.graphics ? gfx.Revision() : text.Revision();
  key.mouseRevision = mouse.Revision();
  key.cursorShown = mouse.CursorShown();
  key.blinkOn = !key.graphics && TextNeedsBlink() && (realNow / kBlinkHalfPeriodUs) % 2 == 0;
  if (presentedKey && *presentedKey == key && !window->NeedsRedraw()) {
    presentPending = false;
    return;
  }
  // A change made between two questions is shown when the program next waits (or a few
  // milliseconds later): what it does right after the change, such as the note of an icon
  // command after its flash, is not held up by the present.
  if (!presentPending) changeSeenUs = realNow;
  if (!waiting && realNow - changeSeenUs < kPresentHoldUs) {
    presentPending = true;
    return;
  }
  if (realNow - lastPresentRealUs < static_cast<int64_t>(1e6 / window->RefreshHz())) {
    presentPending = true;
    return;
  }
  if (!contentValid || renderedGraphics != key.graphics ||
      renderedRevision != key.contentRevision || renderedBlink != key.blinkOn) {
    if (key.graphics) {
      RenderGraphics(gfx, frame);
    } else {
      RenderText(text, SystemFonts().text8x16, key.blinkOn, frame);
    }
    contentValid = true;
    renderedGraphics = key.graphics;
    renderedRevision = key.contentRevision;
    renderedBlink = key.blinkOn;
  }
  CursorOverlay overlay;
  if (key.cursorShown) {
    if (key.graphics) {
      overlay.kind = CursorOverlay::Graphics;
      overlay.x = mouse.X() - mouse.HotX();
      overlay.y = mouse.Y() - mouse.HotY();
      overlay.masks = mouse.Masks();
    } else {
      overlay.kind = CursorOverlay::TextCell;
      overlay.col = mouse.X() / 8;
      overlay.row = mouse.Y() / 8;
    }
  }
  window->Present(frame, overlay);
  presentedKey = key;
  presentPending = false;
  lastPresentRealUs = realNow;
}

// --- host events -----------------------------------------------------------------------------

void Machine::Impl::OnKeyBytes(const std::vector<uint8_t>& bytes) {
  keys.PushBytes(bytes);
  hostNews = true;
}

void Machine::Impl::OnMouseMove(int frameX, int frameY) {
  // The frame shown is the graphics screen in device pixels or the 720x400 text screen,
  // whose driver coordinates are 640x200 (8 per cell).
  if (gfx.IsGraphicsMode()) {
    mouse.HostMove(frameX, frameY);
  } else {
    mouse.HostMove(frameX * 640 / 720, frameY * 200 / 400);
  }
  hostNews = true;
}

void Machine::Impl::OnMouseButton(int button, bool down) {
  mouse.HostButton(button, down);
  hostNews = true;
}

// --- the wait points -------------------------------------------------------------------------
//
// When program time passes. Under a script it passes only here, so that every run of the same
// script is the same; with the real clock the same rule decides when the host may block.
//
// Every query answers from what the machine holds once the host's events and the due script
// lines are taken. When the answer is "nothing new" the query may be idle: after the answer,
// time moves on to the next thing due (the end of the running script wait or the interface's
// next clock event), or by one small step when nothing is due; never by more than 10 ms at a
// time. So the few empty questions a program asks on its way into its waiting loop (a flush of
// the buttons, a drain of the keyboard) cost it milliseconds, as on the real machine, and
// never carry it to the next script line, whose key or click then finds the program waiting.
//  - A key test that finds no key is idle at once.
//  - A tick count that has not moved, a mouse query (the presses of one button, or the
//    position and buttons) and a port read are idle only when the previous question of the
//    same kind in this round also came back empty: the program is polling. A round ends when
//    a question finds something, when new input comes, when time passes (the question that
//    let it pass begins the next round), and when the program does work that is not a
//    question (a delay, a key read, a port write, a mouse command, a BIOS write). So a one-off
//    question lets no time pass: the flush of both buttons after a screen is drawn, or the
//    tick count read as the start of a time-out, do not carry the program to the end of the
//    script's wait, and a key given one wait later is there for the program's real question.
//  - A program that keeps working between empty questions is moved on after 64 of them.
//  - Questions the program's interrupt routine asks are not idle: the routine runs at one
//    instant (only the stall guard above moves it on).
// Delays pass exactly their time. Once the script has ended nothing more is due from it:
// time passes in small steps (or to the interface's events) until the program ends or the
// 60 s of program time after the end are over.

bool Machine::Impl::WaitPoint() {
  programWorkUs = HostRealUs() - realBusySinceUs;
  // The budget is the outer call's: the routine's own port reads do not renew it.
  if (!inHandler) interruptBudget = kMaxInterruptsPerCall;
  CheckStop();
  SyncVideoMode();
  const bool news = TakeInput();
  RunDevices();
  MaybePresent(false);
  return news;
}

void Machine::Impl::Idle(bool evenAfterWork) {
  emptyQueries.clear();
  pointsWithoutTime = 0;
  PassIdleTime(evenAfterWork);
  TakeInput();
  RunDevices();
  MaybePresent();
  realBusySinceUs = HostRealUs();
  programWorkUs = 0;
}

void Machine::Impl::Answered(int kind, bool found, bool news) {
  if (found || news) {
    emptyQueries.clear();
    pointsWithoutTime = 0;
    realBusySinceUs = HostRealUs();
    return;
  }
  const bool atOnce = kind == kQueryKey;
  const bool polling =
      std::find(emptyQueries.begin(), emptyQueries.end(), kind) != emptyQueries.end();
  const bool stalled = ++pointsWithoutTime > kStallGuardPoints;
  if (stalled || (!inHandler && (atOnce || polling))) {
    Idle();
    emptyQueries.push_back(kind);  // the question that ended the round begins the next one
  } else if (!polling) {
    emptyQueries.push_back(kind);
  }
  realBusySinceUs = HostRealUs();
}

void Machine::Impl::Busy() {
  emptyQueries.clear();
}

}  // namespace hv::pc
