// The machine's services to the program that are wait points (key and mouse queries, delays,
// the tick count, port reads) and the calls that are work between them.
#include <algorithm>

#include "platform/host/machine_impl.h"

namespace hv::pc {
namespace {

constexpr int64_t kRealMinWaitUs = 1000;        // shortest real wait inside a delay
constexpr int64_t kRealMaxDelayWaitUs = 20000;  // longest one

}  // namespace

bool Machine::KeyPressed() {
  Impl& m = *impl_;
  const bool news = m.WaitPoint();
  const bool found = m.keys.Waiting();
  m.Answered(kQueryKey, found, news);
  return found;
}

uint8_t Machine::ReadKey() {
  Impl& m = *impl_;
  m.Busy();
  m.WaitPoint();
  while (!m.keys.Waiting()) {
    m.Idle(true);
    m.WaitPoint();
  }
  m.idleRule.Returned(HostRealUs());
  return m.keys.Read();
}

void Machine::Delay(unsigned milliseconds) {
  Impl& m = *impl_;
  m.Busy();
  m.idleRule.TimePassed();
  // differs: frame-shown-at-wait
  // The delay runs from the call: the frame shown at its first wait point is part of it.
  const int64_t target = m.Now() + static_cast<int64_t>(milliseconds) * 1000;
  m.WaitPoint();
  // differs: close-cuts-delays
  // A request to close the window cuts a delay short: the program is to end or ask soon, and
  // an example being played should not hold it up.
  while (m.Now() < target && !m.quitRequested) {
    m.CheckStop();
    m.interrupts.NewCall();
    const int64_t now = m.Now();
    int64_t next = std::min(target, m.NextDueUs());
    if (m.virtualClock) {
      if (next <= now) next = std::min(target, now + kVirtualStepUs);
      // A delay that runs past the script's deadline stops there (the run ends at it).
      m.virtualClock->AdvanceTo(std::min(next, std::max(now + 1, m.script.DeadlineUs())));
    } else {
      m.MaybePresent();
      // Something due now that is still due after the interface ran is not waited for again
      // at once: the wait is at least a millisecond (or what is left of the delay).
      int64_t wait = next - now;
      if (wait <= 0) wait = std::min<int64_t>(kRealMinWaitUs, target - now);
      // A long delay still looks at the stop signals now and then.
      m.WaitReal(std::min(wait, kRealMaxDelayWaitUs), true);
    }
    m.TakeInput();
    m.RunDevices();
  }
  m.MaybePresent();
  m.idleRule.Returned(HostRealUs());
}

void Machine::Int33(MouseRegs& regs) {
  Impl& m = *impl_;
  const uint16_t fn = regs.ax;
  if (fn != 3 && fn != 5) {
    // Reset, show, hide, move and cursor shape: work, not questions.
    m.Busy();
    if (fn == 0) {
      m.SyncVideoMode();
      if (IsGraphicsVideoMode(m.bios.VideoMode())) {
        m.mouse.SetRange(m.gfx.Width(), m.gfx.Height());
      } else {
        m.mouse.SetRange(640, 200);
      }
    }
    m.mouse.Int33(regs);
    return;
  }
  const uint16_t button = regs.bx;
  const bool news = m.WaitPoint();
  m.mouse.Int33(regs);
  bool found = false;
  int kind = kQueryMousePosition;
  if (fn == 5) {
    found = regs.bx != 0;
    kind = button == 0 ? kQueryLeftPresses : kQueryRightPresses;
  } else {
    const uint32_t state = (uint32_t{regs.bx} << 28) ^ (uint32_t{regs.cx} << 14) ^ regs.dx;
    found = !m.haveMouseState || state != m.lastMouseState;
    m.lastMouseState = state;
    m.haveMouseState = true;
  }
  m.Answered(kind, found, news);
}

uint8_t Machine::PeekByte(uint16_t segment, uint16_t offset) {
  Impl& m = *impl_;
  if (segment == 0x40 && offset >= 0x6C && offset <= 0x6F) {
    // The tick count read directly is a wait point like TickCount.
    const uint32_t ticks = TickCount();
    return static_cast<uint8_t>(ticks >> (8 * (offset - 0x6C)));
  }
  m.SyncVideoMode();
  return m.bios.Peek(segment, offset);
}

void Machine::PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  impl_->Busy();
  impl_->SyncVideoMode();
  impl_->bios.Poke(segment, offset, value);
}

uint32_t Machine::TickCount() {
  Impl& m = *impl_;
  const bool news = m.WaitPoint();
  const uint32_t ticks = m.bios.Ticks();
  const bool found = !m.haveLastTicks || ticks != m.lastTicks;
  m.lastTicks = ticks;
  m.haveLastTicks = true;
  m.Answered(kQueryTicks, found, news);
  return ticks;
}

void Machine::Int10(VideoRegs& regs) {
  impl_->SyncVideoMode();
  impl_->bios.Int10(regs);
}

uint8_t Machine::InPort(uint16_t port) {
  Impl& m = *impl_;
  const bool news = m.WaitPoint();
  const uint8_t value = m.io.In(port);
  auto last = m.lastPortValues.find(port);
  const bool found = last == m.lastPortValues.end() || last->second != value;
  m.lastPortValues[port] = value;
  m.Answered(kQueryPortBase + port, found, news);
  return value;
}

void Machine::OutPort(uint16_t port, uint8_t value) {
  impl_->Busy();
  impl_->io.Out(port, value);
}

}  // namespace hv::pc
