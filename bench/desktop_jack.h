// Shared by the desktop benches that play a MIDI keyboard into the program: a JACK server of
// the bench's own (its dummy driver with 64-frame periods) and a JACK client as the keyboard.
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>

#include "desktop_support.h"

namespace hv::bench {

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

// A JACK server of the bench's own and a keyboard on it; Ok says whether both came up.
class JackRig {
 public:
  JackRig() : name_("hv-bench-" + std::to_string(getpid())) {
    if (!OnPath("jackd")) return;
    jackd_ = SpawnQuiet(
        {"jackd", "--no-realtime", "-n", name_, "-d", "dummy", "-r", "44100", "-p", "64"}, {}, "");
    for (int i = 0; i < 100 && !(keys_ && keys_->Ok()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      keys_ = std::make_unique<JackKeyboard>(name_);
    }
  }
  ~JackRig() {
    keys_.reset();
    StopChild(jackd_);
  }
  JackRig(const JackRig&) = delete;
  JackRig& operator=(const JackRig&) = delete;
  bool Ok() const { return keys_ && keys_->Ok(); }
  JackKeyboard& Keys() { return *keys_; }
  // What the program needs to use this server for its MIDI input.
  std::vector<std::string> Environment() const {
    return {"JACK_DEFAULT_SERVER=" + name_, "JACK_NO_START_SERVER=1", "HARMOVISTA_MIDI_API=jack"};
  }
  // Connects the keyboard to the program's input port once it is there.
  bool ConnectToProgram() {
    for (int i = 0; i < 100; ++i) {
      if (keys_->ConnectTo("Harmovista MIDI In")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string name_;
  pid_t jackd_ = -1;
  std::unique_ptr<JackKeyboard> keys_;
};

}  // namespace hv::bench
