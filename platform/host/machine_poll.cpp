// The wait points: host events and script lines are taken, the MIDI interface runs, the
// program's interrupt routine is called, time passes and the frame is presented.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "platform/host/machine_impl.h"
#include "platform/log.h"

namespace hv::pc {
namespace {

constexpr int64_t kMaxIdleWaitUs = 60000;  // longest real idle wait (a BIOS tick is 54.9 ms)
constexpr int64_t kRealMinWaitUs = 1000;   // shortest real idle wait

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
    throw HaltRequest{StopSignalExitCode(sig), false};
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
  if (window) window->PumpEvents(0, !script.Loaded(), *this);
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
  interrupts.Serve();
  midiOut->Run(now, clock->IsVirtual());
}

void Machine::Impl::PassIdleTime(bool evenAfterWork) {
  const int64_t now = Now();
  int64_t next = NextDueUs();
  if (virtualClock) {
    if (next == INT64_MAX || next <= now) next = now + kVirtualStepUs;
    next = std::min(next, now + kMaxVirtualIdleStepUs);
    virtualClock->AdvanceTo(std::min(next, std::max(now + 1, script.DeadlineUs())));
    return;
  }
  // Real time: a program that did real work since its last call is not polling.
  if (!evenAfterWork && idleRule.Worked()) return;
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

void Machine::Impl::WaitReal(int64_t timeoutUs, bool exact) {
  if (window) timeoutUs = presenter.WaitLimitUs(timeoutUs, HostRealUs());
  if (timeoutUs <= 0) return;
  if (window) {
    hostNews = false;
    // The window waits in whole milliseconds. An exact wait (a delay) sleeps the part of a
    // millisecond left over, so that it ends on time rather than up to a millisecond late.
    const int ms = static_cast<int>(exact ? timeoutUs / 1000 : (timeoutUs + 999) / 1000);
    const int64_t end = HostRealUs() + timeoutUs;
    window->PumpEvents(ms, !script.Loaded(), *this);
    const int64_t left = end - HostRealUs();
    if (exact && !hostNews && left > 0 && left < 1000)
      std::this_thread::sleep_for(std::chrono::microseconds(left));
    return;
  }
  wake.Wait(timeoutUs);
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
// When program time passes: the idle rule (idle_rule.h). Delays pass exactly their time. Once
// the script has ended nothing more is due from it: time passes in small steps (or to the
// interface's events), never by more than 10 ms at a time, until the program ends or the 60 s
// of program time after the end are over.

bool Machine::Impl::WaitPoint() {
  idleRule.Called(HostRealUs());
  // The budget is the outer call's: the routine's own port reads do not renew it.
  interrupts.NewCall();
  CheckStop();
  SyncVideoMode();
  const bool news = TakeInput();
  RunDevices();
  MaybePresent(false);
  return news;
}

void Machine::Impl::Idle(bool evenAfterWork) {
  idleRule.TimePassed();
  PassIdleTime(evenAfterWork);
  TakeInput();
  RunDevices();
  MaybePresent();
  idleRule.Rested(HostRealUs());
}

void Machine::Impl::Answered(int kind, bool found, bool news) {
  if (idleRule.Answered(kind, found, news, interrupts.InHandler())) {
    Idle();
    idleRule.BeginRoundWith(kind);  // the question that ended the round begins the next one
  }
  idleRule.Returned(HostRealUs());
}

void Machine::Impl::Busy() {
  idleRule.Work();
}

}  // namespace hv::pc
