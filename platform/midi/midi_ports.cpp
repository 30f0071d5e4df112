// MIDI ports through RtMidi: an output port in place of the built-in synthesizer, the input
// port a MIDI keyboard plays into, and the port list.
//
// A MIDI system is used only when it is there: ALSA's sequencer when its device exists, JACK
// when a server answers (a probe that never starts one). Neither library then fills standard
// error with its own complaints. The environment variable HARMOVISTA_MIDI_API ("alsa" or
// "jack") restricts the choice to one of them.
#include <dlfcn.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/midi/outputs.h"

namespace hv::pc {

namespace {

constexpr const char* kClientName = "Harmovista";
constexpr const char* kVirtualInName = "Harmovista MIDI In";
constexpr size_t kInputLimit = 65536;  // bytes kept for the machine between two drains

void Complain(const std::string& line) {
  std::fprintf(stderr, "harmovista: %s\n", line.c_str());
}

// --- JACK, reached through the library RtMidi already loaded --------------------------------

using JackClient = void;
using JackOpenFn = JackClient* (*)(const char*, int, int*, ...);
using JackCloseFn = int (*)(JackClient*);
using JackMessageFn = void (*)(const char*);
using JackSetMessageFn = void (*)(JackMessageFn);
constexpr int kJackNoStartServer = 0x01;

void QuietJack(const char*) {}

void* JackLibrary() {
  static void* handle = [] {
    void* h = dlopen("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (h == nullptr) h = dlopen("libjack.so.0", RTLD_LAZY);
    if (h != nullptr) {
      for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
        if (auto set = reinterpret_cast<JackSetMessageFn>(dlsym(h, name))) set(QuietJack);
      }
    }
    return h;
  }();
  return handle;
}

bool JackServerRunning() {
  void* lib = JackLibrary();
  if (lib == nullptr) return false;
  auto open = reinterpret_cast<JackOpenFn>(dlsym(lib, "jack_client_open"));
  auto close = reinterpret_cast<JackCloseFn>(dlsym(lib, "jack_client_close"));
  if (open == nullptr || close == nullptr) return false;
  int status = 0;
  JackClient* client = open("HarmovistaProbe", kJackNoStartServer, &status);
  if (client == nullptr) return false;
  close(client);
  return true;
}

bool AlsaSequencerPresent() {
  return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

std::vector<RtMidi::Api> AvailableApis() {
  std::vector<RtMidi::Api> compiled;
  RtMidi::getCompiledApi(compiled);
  const char* only = std::getenv("HARMOVISTA_MIDI_API");
  std::vector<RtMidi::Api> apis;
  for (RtMidi::Api api : compiled) {
    if (only != nullptr && *only != '\0' && RtMidi::getApiName(api) != only) continue;
    if (api == RtMidi::LINUX_ALSA && AlsaSequencerPresent()) apis.push_back(api);
    if (api == RtMidi::UNIX_JACK && JackServerRunning()) apis.push_back(api);
  }
  return apis;
}

// RtMidi reports through this instead of printing or throwing once an object exists.
struct ErrorBox {
  std::string text;
  bool error = false;
  static void Catch(RtMidiError::Type type, const std::string& text, void* user) {
    auto* box = static_cast<ErrorBox*>(user);
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
    box->error = true;
    box->text = text;
  }
};

template <typename Port>
std::unique_ptr<Port> Make(RtMidi::Api api, ErrorBox& box) {
  try {
    auto port = std::make_unique<Port>(api, kClientName);
    port->setErrorCallback(&ErrorBox::Catch, &box);
    return port;
  } catch (const RtMidiError& e) {
    box.error = true;
    box.text = e.getMessage();
    return nullptr;
  }
}

// Opens the first port whose name contains `name` on any available system.
template <typename Port>
std::unique_ptr<Port> OpenNamed(const std::string& name, ErrorBox& box, std::string& opened) {
  for (RtMidi::Api api : AvailableApis()) {
    std::unique_ptr<Port> port = Make<Port>(api, box);
    if (!port) continue;
    try {
      const unsigned count = port->getPortCount();
      for (unsigned i = 0; i < count; ++i) {
        const std::string portName = port->getPortName(i);
        if (portName.find(name) == std::string::npos) continue;
        box.error = false;
        port->openPort(i, "Harmovista");
        if (!box.error && port->isPortOpen()) {
          opened = portName;
          return port;
        }
      }
    } catch (const RtMidiError& e) {
      box.error = true;
      box.text = e.getMessage();
    }
  }
  return nullptr;
}

class PortOutput final : public MidiSink {
 public:
  explicit PortOutput(std::unique_ptr<ErrorBox> box, std::unique_ptr<RtMidiOut> out)
      : box_(std::move(box)), out_(std::move(out)) {}
  ~PortOutput() override {
    try {
      out_->closePort();
    } catch (const RtMidiError&) {
    }
  }
  void Send(int64_t, std::span<const uint8_t> message) override {
    if (message.empty()) return;
    try {
      out_->sendMessage(message.data(), message.size());
    } catch (const RtMidiError&) {
      // A port that went away loses the message; the program goes on.
    }
  }

 private:
  std::unique_ptr<ErrorBox> box_;
  std::unique_ptr<RtMidiOut> out_;
};

class PortInput final : public MidiInput {
 public:
  PortInput(std::unique_ptr<ErrorBox> box, std::function<void()> wake)
      : box_(std::move(box)), wake_(std::move(wake)) {}
  ~PortInput() override {
    if (!in_) return;
    try {
      in_->cancelCallback();
      in_->closePort();
    } catch (const RtMidiError&) {
    }
    in_.reset();  // RtMidi's thread is gone before the queue it fills
  }
  void Attach(std::unique_ptr<RtMidiIn> in) {
    in_ = std::move(in);
    in_->ignoreTypes(true, true, true);  // no system exclusive, timing clock, active sensing
    in_->setCallback(&PortInput::OnMessage, this);
  }
  std::vector<uint8_t> Drain() override {
    std::vector<uint8_t> bytes;
    std::lock_guard<std::mutex> lock(mutex_);
    bytes.swap(pending_);
    return bytes;
  }

 private:
  static void OnMessage(double, std::vector<unsigned char>* message, void* user) {
    auto* self = static_cast<PortInput*>(user);
    if (message == nullptr || message->empty()) return;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      if (self->pending_.size() + message->size() > kInputLimit) return;  // nobody drains
      self->pending_.insert(self->pending_.end(), message->begin(), message->end());
    }
    if (self->wake_) self->wake_();
  }

  std::unique_ptr<ErrorBox> box_;
  std::function<void()> wake_;
  std::mutex mutex_;
  std::vector<uint8_t> pending_;
  std::unique_ptr<RtMidiIn> in_;
};

}  // namespace

std::unique_ptr<MidiSink> OpenMidiOutPort(const std::string& name) {
  auto box = std::make_unique<ErrorBox>();
  std::string opened;
  std::unique_ptr<RtMidiOut> out = OpenNamed<RtMidiOut>(name, *box, opened);
  if (!out) {
    Complain("no MIDI output port named like \"" + name + "\"" +
             (box->text.empty() ? "" : " (" + box->text + ")") + "; MIDI out goes nowhere");
    return nullptr;
  }
  return std::make_unique<PortOutput>(std::move(box), std::move(out));
}

std::unique_ptr<MidiInput> OpenMidiIn(const std::string& name, std::function<void()> wake) {
  auto box = std::make_unique<ErrorBox>();
  ErrorBox* errors = box.get();
  auto input = std::make_unique<PortInput>(std::move(box), std::move(wake));
  if (name == "virtual") {
    for (RtMidi::Api api : AvailableApis()) {
      std::unique_ptr<RtMidiIn> in = Make<RtMidiIn>(api, *errors);
      if (!in) continue;
      try {
        errors->error = false;
        in->openVirtualPort(kVirtualInName);
        if (errors->error) continue;
        input->Attach(std::move(in));
        return input;
      } catch (const RtMidiError& e) {
        errors->error = true;
        errors->text = e.getMessage();
      }
    }
    Complain(std::string("cannot open the MIDI input port \"") + kVirtualInName + "\"" +
             (errors->text.empty() ? " (no MIDI system)" : " (" + errors->text + ")"));
    return nullptr;
  }
  std::string opened;
  std::unique_ptr<RtMidiIn> in = OpenNamed<RtMidiIn>(name, *errors, opened);
  if (!in) {
    Complain("no MIDI input port named like \"" + name + "\"" +
             (errors->text.empty() ? "" : " (" + errors->text + ")"));
    return nullptr;
  }
  input->Attach(std::move(in));
  return input;
}

bool SystemHasMidiPorts() {
  return !AvailableApis().empty();
}

std::vector<std::string> ListMidiPorts() {
  std::vector<std::string> lines;
  for (RtMidi::Api api : AvailableApis()) {
    ErrorBox box;
    try {
      if (std::unique_ptr<RtMidiIn> in = Make<RtMidiIn>(api, box)) {
        for (unsigned i = 0, n = in->getPortCount(); i < n; ++i) {
          lines.push_back("in: " + in->getPortName(i));
        }
      }
      if (std::unique_ptr<RtMidiOut> out = Make<RtMidiOut>(api, box)) {
        for (unsigned i = 0, n = out->getPortCount(); i < n; ++i) {
          lines.push_back("out: " + out->getPortName(i));
        }
      }
    } catch (const RtMidiError&) {
    }
  }
  return lines;
}

}  // namespace hv::pc
