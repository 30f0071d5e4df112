// The wait points: host events and script lines are taken, the MIDI interface runs, the
// program's interrupt handler is called, time passes and the frame is presented.
#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/host/machine_impl.h"
#include "platform/host/png_writer.h"

namespace hv::pc {
namespace {

constexpr int64_t kVirtualStepUs = 1000;  // idle step when nothing is due
constexpr int64_t kMaxIdleWaitUs = 8000;  // longest real idle wait
constexpr int64_t kRealMinWaitUs = 1000;  // shortest real idle wait
constexpr int64_t kBusyUs = 2000;         // work between wait points that is not polling
constexpr int64_t kBlinkHalfPeriodUs = 267000;
constexpr int kStallGuardPoints = 64;       // empty wait points without time passing, at most
constexpr int kMaxInterruptsPerPoint = 64;  // a line that stays raised cannot hang the machine

[[noreturn]] void ScriptStop(const ScriptLine& line, const std::string& what) {
  std::fprintf(stderr, "harmovista: script line %d: %s: %s\n", line.lineNumber, what.c_str(),
               line.source.c_str());
  std::fflush(stderr);
  throw HaltRequest{2, false};
}

std::string OutPath(const std::string& dir, const std::string& name, const char* ext) {
  std::filesystem::path p = std::filesystem::path(dir.empty() ? "." : dir) / (name + ext);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  return p.string();
}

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

void Machine::Impl::CheckStop() {
  if (const int sig = PendingStopSignal()) {
    if (gfx.IsGraphicsMode()) gfx.RestoreCrtMode();
    SyncVideoMode();
    throw HaltRequest{sig == SIGINT ? 130 : 143, false};
  }
  if (ScriptTimedOut()) {
    std::fprintf(stderr,
                 "harmovista: the script ended and the program had not ended 60 s of program "
                 "time later\n");
    std::fflush(stderr);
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

bool Machine::Impl::TakeScriptLines() {
  bool news = false;
  while (const ScriptLine* due = script.NextDue(Now())) {
    const ScriptLine line = *due;
    script.Pop();
    ExecuteScriptLine(line);
    news = true;
  }
  if (scriptLoaded && !scriptEnded && script.Empty()) {
    scriptEnded = true;
    scriptEndUs = Now();
  }
  return news;
}

void Machine::Impl::ExecuteScriptLine(const ScriptLine& line) {
  switch (line.op) {
    case ScriptOp::Wait:
      break;
    case ScriptOp::Key:
    case ScriptOp::Type:
      keys.PushBytes(line.bytes);
      break;
    case ScriptOp::Move:
      mouse.HostMove(line.x, line.y);
      break;
    case ScriptOp::Click:
    case ScriptOp::RClick: {
      const int button = line.op == ScriptOp::Click ? 0 : 1;
      mouse.HostMove(line.x, line.y);
      mouse.HostButton(button, true);
      mouse.HostButton(button, false);
      break;
    }
    case ScriptOp::Midi:
      if (mpu) mpu->MidiIn(line.bytes);
      break;
    case ScriptOp::Screenshot: {
      RgbImage image;
      if (gfx.IsGraphicsMode()) {
        RenderGraphics(gfx, image);
      } else {
        RenderText(text, SystemFonts().text8x16, true, image);
      }
      std::string error;
      if (!WritePng(OutPath(options.outDir, line.name, ".png"), image, error))
        ScriptStop(line, error);
      break;
    }
    case ScriptOp::Text: {
      if (gfx.IsGraphicsMode()) ScriptStop(line, "the graphics screen is up, not the text screen");
      const std::string path = OutPath(options.outDir, line.name, ".txt");
      const std::string temp = path + ".part";
      const std::string dump = text.Dump();
      {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << dump;
        out.close();
        if (!out) {
          std::remove(temp.c_str());
          ScriptStop(line, "cannot write " + path);
        }
      }
      if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        ScriptStop(line, "cannot write " + path);
      }
      break;
    }
  }
}

void Machine::Impl::RunDevices() {
  const int64_t now = Now();
  if (mpu) mpu->Run(now);
  ServeInterrupts();
  if (synth && clock->IsVirtual()) synth->RenderUntil(now);
}

void Machine::Impl::ServeInterrupts() {
  for (int served = 0; served < kMaxInterruptsPerPoint; ++served) {
    if (!interruptsEnabled || inHandler) return;
    const std::optional<int> irq = pic.Pending();
    if (!irq) return;
    const InterruptHandler handler = vectors[static_cast<uint8_t>(*irq + 8)];
    if (!handler) return;
    pic.Acknowledge(*irq);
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
    virtualClock->AdvanceTo(next);
    return;
  }
  // Real time: a program that did real work since its last call is not polling.
  if (!evenAfterWork && programWorkUs > kBusyUs) return;
  int64_t timeout = kMaxIdleWaitUs;
  if (next != INT64_MAX) timeout = std::clamp<int64_t>(next - now, kRealMinWaitUs, timeout);
  WaitReal(timeout);
}

int64_t Machine::Impl::NextDueUs() const {
  int64_t next = script.WaitEndsUs();
  if (mpu) next = std::min(next, mpu->NextEventUs());
  if (scriptLoaded && scriptEnded) next = std::min<int64_t>(next, scriptEndUs + kScriptGraceUs);
  return next;
}

void Machine::Impl::WaitReal(int64_t timeoutUs) {
  if (window) {
    if (presentPending) {
      const int64_t due = lastPresentRealUs + static_cast<int64_t>(1e6 / window->RefreshHz());
      timeoutUs = std::min(timeoutUs, std::max<int64_t>(0, due - HostRealUs()));
    }
    if (!gfx.IsGraphicsMode() && TextNeedsBlink()) timeoutUs = std::min(timeoutUs, kMaxIdleWaitUs);
  }
  if (timeoutUs <= 0) return;
  const int ms = static_cast<int>((timeoutUs + 999) / 1000);
  if (window) {
    hostNews = false;
    window->PumpEvents(ms, !scriptLoaded, *this);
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

void Machine::Impl::MaybePresent() {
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
// Every query answers from what the machine holds once the host's events and the due script
// lines are taken; when it found nothing new, time passes after the answer. A key test that
// finds no key and a tick count that has not moved always let time pass. A mouse query or a
// port read that finds nothing new lets time pass when the program asks it again within one
// round of questions (a polling loop), with no input found and no other work in between: so a
// one-off question, such as the flush of both buttons after drawing, does not. A program that
// keeps doing other work between empty questions is still moved on after a few of them.

bool Machine::Impl::WaitPoint() {
  programWorkUs = HostRealUs() - realBusySinceUs;
  CheckStop();
  SyncVideoMode();
  const bool news = TakeInput();
  RunDevices();
  MaybePresent();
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
  const bool asksAgain =
      kind == kQueryKey || kind == kQueryTicks ||
      std::find(emptyQueries.begin(), emptyQueries.end(), kind) != emptyQueries.end();
  if (found || news) {
    emptyQueries.clear();
    pointsWithoutTime = 0;
  } else if (asksAgain || ++pointsWithoutTime > kStallGuardPoints) {
    Idle();
    emptyQueries.push_back(kind);  // the question that ended the round begins the next one
  } else {
    emptyQueries.push_back(kind);
  }
  realBusySinceUs = HostRealUs();
}

void Machine::Impl::Busy() {
  emptyQueries.clear();
}

void Machine::Poll(bool idle) {
  Impl& m = *impl_;
  const bool news = m.WaitPoint();
  if (idle && !news) m.Idle(true);
  m.realBusySinceUs = HostRealUs();
}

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
  m.realBusySinceUs = HostRealUs();
  return m.keys.Read();
}

void Machine::Delay(unsigned milliseconds) {
  Impl& m = *impl_;
  m.Busy();
  m.pointsWithoutTime = 0;
  m.WaitPoint();
  const int64_t target = m.Now() + static_cast<int64_t>(milliseconds) * 1000;
  while (m.Now() < target) {
    m.CheckStop();
    const int64_t now = m.Now();
    int64_t next = std::min(target, m.NextDueUs());
    if (m.virtualClock) {
      if (next <= now) next = std::min(target, now + kVirtualStepUs);
      m.virtualClock->AdvanceTo(next);
    } else {
      m.MaybePresent();
      // Something due now that is still due after the interface ran is not waited for again
      // at once: the wait is at least a millisecond (or what is left of the delay).
      int64_t wait = next - now;
      if (wait <= 0) wait = std::min<int64_t>(kRealMinWaitUs, target - now);
      m.WaitReal(wait);
    }
    m.TakeInput();
    m.RunDevices();
  }
  m.MaybePresent();
  m.realBusySinceUs = HostRealUs();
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
