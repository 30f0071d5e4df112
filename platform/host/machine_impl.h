// The machine's insides, shared by its implementation files (not for other users): the clocks,
// the devices, and the host's parts, each a unit of its own that is tested alone: the MIDI
// outputs (midi_outputs.h), the wake signal (wake_signal.h), the answer history, the CPU's
// interrupts (interrupts.h), the script driver (script_driver.h), the idle rule (idle_rule.h)
// and the frame presenter (frame_presenter.h). What is left here is their composition and the
// wait points that run them (machine_poll.cpp, machine_queries.cpp).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/graphics/rgb.h"
#include "platform/history/history_store.h"
#include "platform/host/frame_presenter.h"
#include "platform/host/idle_rule.h"
#include "platform/host/interrupts.h"
#include "platform/host/machine.h"
#include "platform/host/midi_outputs.h"
#include "platform/host/script.h"
#include "platform/host/script_driver.h"
#include "platform/host/sdl_window.h"
#include "platform/host/stop_signals.h"
#include "platform/host/wake_signal.h"
#include "platform/midi/midi_sink.h"
#include "platform/midi/mpu401.h"
#include "platform/midi/outputs.h"

namespace hv::pc {

// Real time of the host, for presentation and the busy test (never program time).
int64_t HostRealUs();

struct Machine::Impl final : HostEventSink {
  explicit Impl(const HostOptions& options);
  ~Impl() override;

  const HostOptions& options;
  // Clocks first: every device below reads one of them.
  std::unique_ptr<VirtualClock> virtualClock;
  std::unique_ptr<RealClock> realClock;
  Clock* clock = nullptr;

  Graphics gfx;
  TextScreen text;
  KeyBuffer keys;
  MouseDriver mouse;
  Bios bios;
  DosFiles files;
  IoBus io;
  Pic pic;
  RandomGenerator rng;

  // MIDI OUT: the tracker always, the log and one output when asked for.
  std::unique_ptr<MidiOutputs> midiOut;
  std::unique_ptr<Mpu401> mpu;

  // Waking an idle wait (MIDI input arrives on another thread).
  WakeSignal wake;
  std::unique_ptr<MidiInput> midiIn;

  std::unique_ptr<SdlWindow> window;

  // The answer history (the file is opened when it exists, created at the first answer).
  AnswerHistory history;

  // The CPU's interrupts: vectors, flag, the routine served at the wait points.
  Interrupts interrupts{pic};

  // The script that drives the run.
  ScriptDriver script;

  // State of the wait points.
  bool quitRequested = false;
  bool ctrlBreakCheck = true;
  bool lastGraphics = false;
  int lastGraphMode = -1;
  IdleRule idleRule;
  bool haveMouseState = false;
  uint32_t lastMouseState = 0;
  bool haveLastTicks = false;
  uint32_t lastTicks = 0;
  std::unordered_map<uint16_t, uint8_t> lastPortValues;
  bool shutDown = false;
  bool stoppedOverGraphics = false;  // a stop signal came while the graphics screen was up

  // Presentation on the window.
  FramePresenter presenter{gfx, text, mouse};

  // --- work of the wait points -------------------------------------------------------------
  int64_t Now() const { return clock->NowUs(); }
  // Host events and due script lines taken, the devices run, the frame shown; true when new
  // input came.
  bool WaitPoint();
  // Time passes to the next thing due (virtual) or in a short blocking wait (real).
  void Idle(bool evenAfterWork = false);
  // A query of `kind` answered: `found` something new, or `news` came in at its wait point.
  void Answered(int kind, bool found, bool news);
  // A call that is work, not a question: a new round of questions begins.
  void Busy();
  void CheckStop();
  void CheckStopSignal();  // SIGINT or SIGTERM came: the run ends here
  void SyncVideoMode();
  bool TakeInput();
  bool TakeScriptLines();
  void ExecuteScriptLine(const ScriptLine& line);
  void RunDevices();
  void PassIdleTime(bool evenAfterWork);
  int64_t NextDueUs() const;  // the next script line or interface event
  // A real wait for host input of at most `timeoutUs`; `exact` (a delay) ends it on time to
  // the microsecond rather than the millisecond.
  void WaitReal(int64_t timeoutUs, bool exact = false);
  // Shows the frame when it changed (FramePresenter). Called at a wait point that is a
  // question (`waiting` false), a change is held back a few milliseconds.
  void MaybePresent(bool waiting = true) { presenter.MaybePresent(waiting, HostRealUs()); }
  void Wake();
  bool ScriptTimedOut() const { return script.TimedOut(Now()); }

  // HostEventSink
  bool hostNews = false;
  void OnKeyBytes(const std::vector<uint8_t>& bytes) override;
  void OnMouseMove(int frameX, int frameY) override;
  void OnMouseButton(int button, bool down) override;
  void OnCloseRequest() override {
    quitRequested = true;
    hostNews = true;
  }
};

// The idle step of the virtual clock when nothing is due.
constexpr int64_t kVirtualStepUs = 1000;
// differs: script-close-and-steps
// The longest idle step of the virtual clock towards the next thing due.
constexpr int64_t kMaxVirtualIdleStepUs = 10000;

// The BIOS video mode number for a graphics driver's mode.
uint8_t BiosGraphicsMode(int driver, int mode);
bool IsGraphicsVideoMode(uint8_t mode);

}  // namespace hv::pc
