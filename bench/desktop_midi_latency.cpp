// Sound within one buffer from a MIDI keyboard: a JACK client (the keyboard) plays a note into
// the program's input port; the interface's MIDI thru sends it to the built-in synthesizer.
// From the JACK cycle that carries the note to its first sample at the sound server's sink
// (PulseAudio's null sink, as in desktop_latency): median under 6 ms and worst under 10 ms
// over 20 notes, each played once the program has stopped its audio device in the silence
// after the one before (no stream of its left on the sound server).
// The JACK server runs its dummy driver with 64-frame periods.
#include "desktop_jack.h"
#include "desktop_sink.h"

int main() {
  using namespace hv::bench;
  if (!OnPath("jackd")) return Verdict(false, "jackd is installed (scripts/install-deps.sh)");
  Desktop desktop;
  if (!desktop.Up()) return Verdict(false, "an X server and a sound server for the bench");
  int result = 1;
  {
    JackRig jack;
    SinkListener sink(desktop);
    if (!jack.Ok() || !sink.Ok()) return Verdict(false, "a JACK server and the sink for the bench");
    JackKeyboard* keys = &jack.Keys();
    DesktopRun run(desktop, {"--midi-in=virtual"}, jack.Environment());
    XClient x(desktop.DisplayName());
    const bool connected = ToMainScreen(x) && jack.ConnectToProgram();
    if (!connected) {
      std::printf("the program's MIDI input port did not come up\n");
    } else {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      std::vector<double> latencies;
      int stopped = 0;
      for (int i = 0; i < 20; ++i) {
        if (!WaitForStoppedDevice(desktop, 5000)) continue;
        ++stopped;
        const uint8_t note = static_cast<uint8_t>(60 + i % 12);
        const double sent = keys->Play(0x90, note, 100);
        const double onset = sent < 0 ? -1 : sink.OnsetAfter(sent - 1, 500);
        if (onset >= 0) latencies.push_back(onset - sent);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        keys->Play(0x90, note, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      const Figures f = Summarize(latencies);
      std::printf(
          "MIDI keyboard (JACK) to sink, device stopped before each: median %.2f ms, worst "
          "%.2f ms, %d of 20 heard (%d found it stopped)\n",
          f.median, f.worst, f.heard, stopped);
      result = Verdict(f.heard == 20 && stopped == 20 && f.median < 6 && f.worst < 10,
                       "MIDI keyboard note to first sample at the sink: median under 6 ms, worst "
                       "under 10 ms");
    }
  }
  return result;
}
