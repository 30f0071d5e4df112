// Sound within one buffer from a MIDI keyboard: a JACK client (the keyboard) plays a note into
// the program's input port; the interface's MIDI thru sends it to the built-in synthesizer.
// From the JACK cycle that carries the note to its first sample at the sound server's sink
// (PulseAudio's null sink, as in desktop_latency): median under 6 ms and worst under 10 ms
// over 20 notes, each played once the program has stopped its audio device in the silence
// after the one before (no stream of its left on the sound server).
// The JACK server runs its dummy driver with 64-frame periods.
#include <jack/jack.h>
#include <jack/midiport.h>

#include "desktop_sink.h"

namespace {

using namespace hv::bench;

// The keyboard: a JACK client with one MIDI output that sends a note-on or note-off at the
// start of the next cycle when asked, and notes the time of that cycle.
class JackKeyboard {
 public:
  explicit JackKeyboard(const std::string& server) {
    // The tries before the server is up are not worth a line each.
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    jack_status_t status{};
    client_ = jack_client_open("hv-bench-keys",
                               static_cast<jack_options_t>(JackServerName | JackNoStartServer),
                               &status, server.c_str());
    if (!client_) return;
    port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, &JackKeyboard::Process, this);
    if (!port_ || jack_activate(client_) != 0) {
      jack_client_close(client_);
      client_ = nullptr;
    }
  }
  ~JackKeyboard() {
    if (client_) jack_client_close(client_);
  }
  JackKeyboard(const JackKeyboard&) = delete;
  JackKeyboard& operator=(const JackKeyboard&) = delete;
  bool Ok() const { return client_ != nullptr; }

  // Connects to the first MIDI input port whose name contains `name`.
  bool ConnectTo(const std::string& name) {
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    bool done = false;
    for (int i = 0; ports && ports[i] && !done; ++i) {
      if (std::string(ports[i]).find(name) == std::string::npos) continue;
      done = jack_connect(client_, jack_port_name(port_), ports[i]) == 0;
    }
    if (ports) jack_free(ports);
    return done;
  }

  // Plays the message in the next cycle; returns the time of that cycle, -1 when none came.
  double Play(uint8_t status, uint8_t note, uint8_t velocity) {
    message_[0] = status;
    message_[1] = note;
    message_[2] = velocity;
    sentMs_.store(-1);
    pending_.store(true);
    const double end = SteadyMs() + 1000;
    while (pending_.load() && SteadyMs() < end)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    return sentMs_.load();
  }

 private:
  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<JackKeyboard*>(arg);
    void* buffer = jack_port_get_buffer(self->port_, frames);
    jack_midi_clear_buffer(buffer);
    if (self->pending_.load()) {
      jack_midi_event_write(buffer, 0, self->message_, 3);
      self->sentMs_.store(SteadyMs());
      self->pending_.store(false);
    }
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  uint8_t message_[3] = {};
  std::atomic<bool> pending_{false};
  std::atomic<double> sentMs_{-1};
};

}  // namespace

int main() {
  if (!OnPath("jackd")) return Verdict(false, "jackd is installed (scripts/install-deps.sh)");
  Desktop desktop;
  if (!desktop.Up()) return Verdict(false, "an X server and a sound server for the bench");
  const std::string server = "hv-bench-" + std::to_string(getpid());
  pid_t jackd = SpawnQuiet(
      {"jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", "44100", "-p", "64"}, {}, "");
  const std::vector<std::string> jackEnv = {"JACK_DEFAULT_SERVER=" + server,
                                            "JACK_NO_START_SERVER=1", "HARMOVISTA_MIDI_API=jack"};
  int result = 1;
  {
    std::unique_ptr<JackKeyboard> keys;
    for (int i = 0; i < 100 && !(keys && keys->Ok()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      keys = std::make_unique<JackKeyboard>(server);
    }
    SinkListener sink(desktop);
    if (!keys || !keys->Ok() || !sink.Ok()) {
      StopChild(jackd);
      return Verdict(false, "a JACK server and the sink for the bench");
    }
    DesktopRun run(desktop, {"--midi-in=virtual"}, jackEnv);
    XClient x(desktop.DisplayName());
    bool connected = false;
    if (ToMainScreen(x)) {
      for (int i = 0; i < 100 && !connected; ++i) {
        connected = keys->ConnectTo("Harmovista MIDI In");
        if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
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
  StopChild(jackd);
  return result;
}
