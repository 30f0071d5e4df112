// MIDI ports through RtMidi: an output port in place of the built-in synthesizer, the input
// port a MIDI keyboard plays into, and the port list.
//
// A MIDI system is used only when it is there: ALSA's sequencer when its device exists, JACK
// when a server listens on its socket (found without opening a client, so the look costs the
// server nothing and can never wait on it). Neither library then fills standard error with its
// own complaints. The environment variable HARMOVISTA_MIDI_API ("alsa" or "jack") restricts the
// choice to one of them.
//
// Every call that opens or closes ports is made on a thread of its own and given up when it
// has not come back within kAnswerLimit: a JACK server can leave a client waiting for good. The
// system is then reported once and not asked again in this run; the thread is left to itself
// with what it holds.
#include <dlfcn.h>
#include <rtmidi/RtMidi.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/midi/outputs.h"

namespace hv::pc {

namespace {

constexpr const char* kClientName = "Harmovista";
constexpr const char* kVirtualInName = "Harmovista MIDI In";
constexpr size_t kInputLimit = 65536;  // bytes kept for the machine between two drains
constexpr auto kAnswerLimit = std::chrono::seconds(5);

void Complain(const std::string& line) {
  std::fprintf(stderr, "harmovista: %s\n", line.c_str());
}

// --- MIDI systems that stopped answering -----------------------------------------------------

std::mutex g_silentMutex;
std::vector<RtMidi::Api> g_silent;

bool IsSilent(RtMidi::Api api) {
  std::lock_guard<std::mutex> lock(g_silentMutex);
  for (RtMidi::Api a : g_silent) {
    if (a == api) return true;
  }
  return false;
}

void MarkSilent(RtMidi::Api api) {
  {
    std::lock_guard<std::mutex> lock(g_silentMutex);
    for (RtMidi::Api a : g_silent) {
      if (a == api) return;
    }
    g_silent.push_back(api);
  }
  const char* name = api == RtMidi::UNIX_JACK ? "JACK" : api == RtMidi::LINUX_ALSA ? "ALSA" : "";
  Complain(std::string("the MIDI system ") + (*name != '\0' ? name : "in use") +
           " does not answer; going on without its ports");
}

// Runs `work` on a thread of its own and returns its result, or nothing when it has not come
// back within kAnswerLimit (the system is then marked silent). `work` must own, or share,
// everything it touches: past the limit it runs on alone.
template <typename T, typename F>
std::optional<T> Bounded(RtMidi::Api api, F work) {
  struct Call {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<T> result;
    bool done = false;
  };
  auto call = std::make_shared<Call>();
  std::thread([call, work = std::move(work)]() mutable {
    std::optional<T> result;
    {
      F owned = std::move(work);  // what the call holds goes before it reports back
      result.emplace(owned());
    }
    std::lock_guard<std::mutex> lock(call->mutex);
    call->result = std::move(result);
    call->done = true;
    call->cv.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(call->mutex);
  if (!call->cv.wait_for(lock, kAnswerLimit, [&] { return call->done; })) {
    lock.unlock();
    MarkSilent(api);
    return std::nullopt;
  }
  return std::move(call->result);
}

// --- Finding the systems ----------------------------------------------------------------------

using JackMessageFn = void (*)(const char*);
using JackSetMessageFn = void (*)(JackMessageFn);

void QuietJack(const char*) {}

// JACK's library, which RtMidi has loaded, reports into nothing.
void QuietenJack() {
  static const bool done = [] {
    void* h = dlopen("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (h == nullptr) h = dlopen("libjack.so.0", RTLD_LAZY);
    if (h != nullptr) {
      for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
        if (auto set = reinterpret_cast<JackSetMessageFn>(dlsym(h, name))) set(QuietJack);
      }
    }
    return true;
  }();
  (void)done;
}

// True when something listens on `path`, a Unix socket (a socket file left by a server that has
// ended refuses). The connection is dropped at once: the server sees a client that went away.
bool Listening(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool listening =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
      errno == EAGAIN || errno == EINPROGRESS;
  close(fd);
  return listening;
}

// A JACK server of the name clients use (JACK_DEFAULT_SERVER, else "default") listens: the
// request socket of JACK 2 (per user, or shared by every user) or of JACK 1.
bool JackServerListening() {
  const char* named = std::getenv("JACK_DEFAULT_SERVER");
  std::string server = named != nullptr && *named != '\0' ? named : "default";
  for (char& c : server) {
    if (c == '/') c = '_';
  }
  const std::string uid = std::to_string(getuid());
  for (const std::string& path :
       {"/dev/shm/jack_" + server + "_" + uid + "_0", "/dev/shm/jack_" + server + "_0",
        "/dev/shm/jack-" + uid + "/" + server + "/jack_0"}) {
    if (Listening(path)) return true;
  }
  return false;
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
    if (IsSilent(api)) continue;
    if (api == RtMidi::LINUX_ALSA && AlsaSequencerPresent()) apis.push_back(api);
    if (api == RtMidi::UNIX_JACK && JackServerListening()) {
      QuietenJack();
      apis.push_back(api);
    }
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

// A port of one system with the box its errors go to (which must live as long as the port).
template <typename Port>
struct OpenedPort {
  RtMidi::Api api = RtMidi::UNSPECIFIED;
  std::shared_ptr<ErrorBox> box = std::make_shared<ErrorBox>();
  std::unique_ptr<Port> port;
  std::string name;
};

// Closes the port (and its client) within the bound; past it the port is left to its thread.
template <typename Port>
void CloseBounded(OpenedPort<Port> opened, std::function<void(Port&)> before = nullptr) {
  if (!opened.port) return;
  const RtMidi::Api api = opened.api;
  Bounded<bool>(api, [opened = std::move(opened), before = std::move(before)]() mutable {
    try {
      if (before) before(*opened.port);
      opened.port->closePort();
    } catch (const RtMidiError&) {
    }
    opened.port.reset();
    return true;
  });
}

// Opens the first port whose name contains `name` on any available system.
// `silenced` tells that a system stopped answering (it has been reported already).
template <typename Port>
OpenedPort<Port> OpenNamed(const std::string& name, std::string& error, bool& silenced) {
  for (RtMidi::Api api : AvailableApis()) {
    std::optional<OpenedPort<Port>> found = Bounded<OpenedPort<Port>>(api, [api, name] {
      OpenedPort<Port> o;
      o.api = api;
      std::unique_ptr<Port> port = Make<Port>(api, *o.box);
      if (!port) return o;
      try {
        const unsigned count = port->getPortCount();
        for (unsigned i = 0; i < count; ++i) {
          const std::string portName = port->getPortName(i);
          if (portName.find(name) == std::string::npos) continue;
          o.box->error = false;
          port->openPort(i, "Harmovista");
          if (!o.box->error && port->isPortOpen()) {
            o.name = portName;
            o.port = std::move(port);
            return o;
          }
        }
      } catch (const RtMidiError& e) {
        o.box->error = true;
        o.box->text = e.getMessage();
      }
      // The client goes here, on this thread, within the same bound as its opening.
      port.reset();
      return o;
    });
    if (!found) {
      silenced = true;
      continue;
    }
    if (found->port) return std::move(*found);
    if (!found->box->text.empty()) error = found->box->text;
  }
  return {};
}

class PortOutput final : public MidiSink {
 public:
  explicit PortOutput(OpenedPort<RtMidiOut> out) : out_(std::move(out)) {}
  ~PortOutput() override { CloseBounded(std::move(out_)); }
  void Send(int64_t, std::span<const uint8_t> message) override {
    if (message.empty()) return;
    try {
      out_.port->sendMessage(message.data(), message.size());
    } catch (const RtMidiError&) {
      // A port that went away loses the message; the program goes on.
    }
  }

 private:
  OpenedPort<RtMidiOut> out_;
};

// What arrives at an input port, until the machine drains it. RtMidi's thread fills it, so it
// lives as long as that thread can (shared with the closing).
struct Inbox {
  std::mutex mutex;
  std::vector<uint8_t> pending;
  std::function<void()> wake;
  bool closed = false;

  static void OnMessage(double, std::vector<unsigned char>* message, void* user) {
    auto* self = static_cast<Inbox*>(user);
    if (message == nullptr || message->empty()) return;
    std::lock_guard<std::mutex> lock(self->mutex);
    if (self->closed) return;
    if (self->pending.size() + message->size() > kInputLimit) return;  // nobody drains
    self->pending.insert(self->pending.end(), message->begin(), message->end());
    if (self->wake) self->wake();
  }
};

class PortInput final : public MidiInput {
 public:
  PortInput(OpenedPort<RtMidiIn> in, std::function<void()> wake) : in_(std::move(in)) {
    inbox_->wake = std::move(wake);
    in_.port->ignoreTypes(true, true, true);  // no system exclusive, timing clock, active sensing
    in_.port->setCallback(&Inbox::OnMessage, inbox_.get());
  }
  ~PortInput() override {
    {
      std::lock_guard<std::mutex> lock(inbox_->mutex);
      inbox_->closed = true;  // no wake-ups past this point
      inbox_->wake = nullptr;
    }
    CloseBounded<RtMidiIn>(std::move(in_), [inbox = inbox_](RtMidiIn& port) {
      port.cancelCallback();
      (void)inbox;  // RtMidi's thread is gone before the inbox it fills
    });
  }
  std::vector<uint8_t> Drain() override {
    std::vector<uint8_t> bytes;
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    bytes.swap(inbox_->pending);
    return bytes;
  }

 private:
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  OpenedPort<RtMidiIn> in_;
};

}  // namespace

std::unique_ptr<MidiSink> OpenMidiOutPort(const std::string& name) {
  std::string error;
  bool silenced = false;
  OpenedPort<RtMidiOut> out = OpenNamed<RtMidiOut>(name, error, silenced);
  if (!out.port) {
    if (silenced && error.empty()) return nullptr;
    Complain("no MIDI output port named like \"" + name + "\"" +
             (error.empty() ? "" : " (" + error + ")") + "; MIDI out goes nowhere");
    return nullptr;
  }
  return std::make_unique<PortOutput>(std::move(out));
}

std::unique_ptr<MidiInput> OpenMidiIn(const std::string& name, std::function<void()> wake) {
  std::string error;
  bool silenced = false;
  if (name == "virtual") {
    for (RtMidi::Api api : AvailableApis()) {
      std::optional<OpenedPort<RtMidiIn>> opened = Bounded<OpenedPort<RtMidiIn>>(api, [api] {
        OpenedPort<RtMidiIn> o;
        o.api = api;
        std::unique_ptr<RtMidiIn> in = Make<RtMidiIn>(api, *o.box);
        if (!in) return o;
        try {
          o.box->error = false;
          in->openVirtualPort(kVirtualInName);
          if (!o.box->error) o.port = std::move(in);
        } catch (const RtMidiError& e) {
          o.box->error = true;
          o.box->text = e.getMessage();
        }
        in.reset();
        return o;
      });
      if (!opened) {
        silenced = true;
        continue;
      }
      if (opened->port) return std::make_unique<PortInput>(std::move(*opened), std::move(wake));
      if (!opened->box->text.empty()) error = opened->box->text;
    }
    if (silenced && error.empty()) return nullptr;
    Complain(std::string("cannot open the MIDI input port \"") + kVirtualInName + "\"" +
             (error.empty() ? " (no MIDI system)" : " (" + error + ")"));
    return nullptr;
  }
  OpenedPort<RtMidiIn> in = OpenNamed<RtMidiIn>(name, error, silenced);
  if (!in.port) {
    if (silenced && error.empty()) return nullptr;
    Complain("no MIDI input port named like \"" + name + "\"" +
             (error.empty() ? "" : " (" + error + ")"));
    return nullptr;
  }
  return std::make_unique<PortInput>(std::move(in), std::move(wake));
}

bool SystemHasMidiPorts() {
  return !AvailableApis().empty();
}

std::vector<std::string> ListMidiPorts() {
  // The built-in synthesizer first (--midi-out=synth), with the SoundFont it would load.
  const std::string soundFont = FindDefaultSoundFont();
  std::vector<std::string> lines = {
      "out: synth (the built-in synthesizer, " +
      (soundFont.empty() ? std::string("no SoundFont installed") : "SoundFont " + soundFont) + ")"};
  for (RtMidi::Api api : AvailableApis()) {
    std::optional<std::vector<std::string>> listed = Bounded<std::vector<std::string>>(api, [api] {
      std::vector<std::string> found;
      ErrorBox box;
      try {
        if (std::unique_ptr<RtMidiIn> in = Make<RtMidiIn>(api, box)) {
          for (unsigned i = 0, n = in->getPortCount(); i < n; ++i) {
            found.push_back("in: " + in->getPortName(i));
          }
        }
        if (std::unique_ptr<RtMidiOut> out = Make<RtMidiOut>(api, box)) {
          for (unsigned i = 0, n = out->getPortCount(); i < n; ++i) {
            found.push_back("out: " + out->getPortName(i));
          }
        }
      } catch (const RtMidiError&) {
      }
      return found;
    });
    if (listed) lines.insert(lines.end(), listed->begin(), listed->end());
  }
  return lines;
}

}  // namespace hv::pc
