// The machine: building its devices, the accessors, interrupt vectors and shut-down.
#include "platform/host/machine.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/library_messages.h"
#include "platform/host/machine_impl.h"
#include "platform/host/window_state.h"
#include "platform/log.h"

namespace hv::pc {
namespace {

std::unique_ptr<VirtualClock> MakeVirtualClock(const HostOptions& o) {
  if (o.virtualTime || !o.scriptPath.empty()) return std::make_unique<VirtualClock>();
  return nullptr;
}

std::unique_ptr<RealClock> MakeRealClock(const HostOptions& o) {
  if (o.virtualTime || !o.scriptPath.empty()) return nullptr;
  return std::make_unique<RealClock>();
}

[[noreturn]] void StopAtStart(const std::string& message, int code) {
  log::Say(message);
  throw HaltRequest{code, true};
}

std::vector<ScriptLine> LoadScript(const std::string& path) {
  std::error_code ec;
  // A folder opens as a file does but reads as nothing: it is no script.
  if (std::filesystem::is_directory(path, ec)) StopAtStart("cannot read the script " + path, 2);
  std::ifstream in(path, std::ios::binary);
  if (!in) StopAtStart("cannot read the script " + path, 2);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // differs: script-bom-and-folder
  // The byte-order mark some editors put at the start of a UTF-8 file is no part of line 1.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<ScriptLine> lines;
  std::string error;
  if (!ParseScript(text, lines, error)) StopAtStart("script " + path + ", " + error, 2);
  return lines;
}

}  // namespace

Machine::Impl::Impl(const HostOptions& o)
    : options(o),
      virtualClock(MakeVirtualClock(o)),
      realClock(MakeRealClock(o)),
      clock(virtualClock ? static_cast<Clock*>(virtualClock.get())
                         : static_cast<Clock*>(realClock.get())),
      gfx(o.display, SystemFonts()),
      text(InfoFor(o.display).monochromeText),
      mouse(o.mouse),
      bios(*clock, text, InfoFor(o.display).monochromeText),
      history(o.history) {
  // The script is read whole before anything opens: a bad line stops the run at once.
  if (!o.scriptPath.empty()) {
    script.Load(LoadScript(o.scriptPath));
    // A MIDI log or WAV file asked for inside the out dir is the first file written there.
    MakeOutDirFor(o, {o.midiLog, o.audioOut});
  }
  SilenceLibraryMessages();
  if (!o.headless) PrepareSdl();

  bios.SetVideoMode(text.Monochrome() ? 7 : 3);
  io.Map(Pic::kCommandPort, 2, pic);

  // differs: window-first
  // The window first, showing the machine's (still blank) screen: the SoundFont, the MIDI
  // ports and the audio device come after it.
  if (!o.headless) {
    WindowConfig wc;
    int w = 640;
    int driver = 0, mode = 0;
    gfx.DetectGraph(driver, mode);
    ModeGeometry geometry{};
    if (GeometryFor(driver, mode, geometry)) w = geometry.width;
    wc.baseWidth = w;
    wc.fullscreen = o.fullscreen;
    wc.scale = o.scale;
    // Without a size asked for, the window comes back as it was when the program last ended
    // (with --fullscreen, its size for leaving full screen).
    wc.stateFile = WindowStatePath();
    if (o.scale == 0) {
      if (const auto kept = LoadWindowState(wc.stateFile)) {
        wc.rememberedWidth = kept->width;
        wc.rememberedHeight = kept->height;
        wc.fullscreen = o.fullscreen || kept->fullscreen;
      }
    }
    std::string error;
    window = SdlWindow::Open(wc, error);
    if (!window)
      StopAtStart("cannot open the window: " + error + " (--headless runs without one)", 1);
    // A blank screen at once (the text screen is blank so far).
    window->ShowBlank();
    presenter.SetScreen(window.get());
  }

  midiOut = OpenMidiOutputs(o, *clock);
  if (o.mpu) {
    mpu = std::make_unique<Mpu401>(*clock, pic, o.mpuIrq, static_cast<uint16_t>(o.mpuPort),
                                   midiOut->Out());
    io.Map(static_cast<uint16_t>(o.mpuPort), 2, *mpu);
  }
  std::string in = o.midiIn;
  if (in.empty()) in = SystemHasMidiPorts() ? "virtual" : "none";
  if (in != "none") midiIn = OpenMidiIn(in, [this] { Wake(); });

  InstallStopSignals();
  // A file call the signal interrupted ends the run as a wait point would.
  files.SetInterruptCheck([this] { CheckStopSignal(); });
  idleRule.Returned(HostRealUs());
}

Machine::Impl::~Impl() {
  midiIn.reset();  // no wake-ups from its thread past this point
  RestoreStopSignals();
}

void Machine::Impl::Wake() {
  wake.Wake();
  if (!options.headless) SdlWindow::Wake();
}

Machine::Machine(const HostOptions& options)
    : options_(options), impl_(std::make_unique<Impl>(options_)) {}

Machine::~Machine() = default;

Clock& Machine::GetClock() {
  return *impl_->clock;
}
Graphics& Machine::Gfx() {
  return impl_->gfx;
}
TextScreen& Machine::Text() {
  return impl_->text;
}
KeyBuffer& Machine::Keys() {
  return impl_->keys;
}
MouseDriver& Machine::Mouse() {
  return impl_->mouse;
}
Bios& Machine::GetBios() {
  return impl_->bios;
}
DosFiles& Machine::Files() {
  return impl_->files;
}
IoBus& Machine::Io() {
  return impl_->io;
}
Pic& Machine::GetPic() {
  return impl_->pic;
}
Mpu401* Machine::Mpu() {
  return impl_->mpu.get();
}
RandomGenerator& Machine::Rng() {
  return impl_->rng;
}

InterruptHandler Machine::GetIntVec(uint8_t vector) const {
  return impl_->interrupts.Vector(vector);
}
void Machine::SetIntVec(uint8_t vector, InterruptHandler handler) {
  impl_->interrupts.SetVector(vector, handler);
}
void Machine::SetInterruptsEnabled(bool on) {
  impl_->interrupts.SetEnabled(on);
}
bool Machine::QuitRequested() const {
  return impl_->quitRequested;
}
void Machine::AcknowledgeQuitRequest() {
  impl_->quitRequested = false;
}
void Machine::SetCtrlBreakCheck(bool on) {
  impl_->ctrlBreakCheck = on;
}

void Machine::Randomize() {
  // As the run-time library does: hundredths of a second since midnight.
  uint32_t hundredths = 0;
  if (impl_->clock->IsVirtual()) {
    hundredths = static_cast<uint32_t>(impl_->clock->NowUs() / 10000);
  } else {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto sub =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    hundredths = static_cast<uint32_t>(
        ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 + sub.count() / 10);
  }
  impl_->rng.Seed(hundredths);
}

bool Machine::FeedScriptLine(const std::string& line, std::string& error) {
  ScriptLine parsed;
  bool isCommand = false;
  if (!ParseScriptLine(line, parsed, isCommand, error)) return false;
  if (isCommand) impl_->script.Append(parsed);
  return true;
}

bool Machine::ScriptTimedOut() const {
  return impl_->ScriptTimedOut();
}

void Machine::Shutdown(bool toStderr) {
  Impl& m = *impl_;
  if (m.shutDown) return;
  m.shutDown = true;
  if (m.gfx.IsGraphicsMode()) m.gfx.RestoreCrtMode();
  m.SyncVideoMode();
  // differs: notes-off-on-exit
  // No note is left sounding: the interface's own note-offs leave its MIDI OUT, then the
  // outputs get the tracker's note-offs and the resets of every channel that played.
  if (m.mpu) m.mpu->SilenceAll();
  m.midiOut->Silence(m.Now());
  // differs: no-stdout-after-signal-on-graphics
  // After a signal that came while the graphics screen was up, the text page is one left from
  // before that screen opened: it is not what the program left, so it is not written out.
  if (m.stoppedOverGraphics) return;
  // differs: text-screen-to-stdout
  const std::string dump = m.text.DumpTrimmed();
  std::FILE* to = toStderr ? stderr : stdout;
  std::fwrite(dump.data(), 1, dump.size(), to);
  std::fflush(to);
}

}  // namespace hv::pc
