// The audio device on a PulseAudio server (or PipeWire's PulseAudio service), spoken to
// directly: the connection stays up for the whole run and only the stream comes and goes.
// Stopped, there is no stream, so the server does no work for the program; started, a stream
// is asked for without waiting, and the server's first request for data is answered with the
// buffer that starts with the note that started it. That is much sooner than opening a whole
// device again (a new connection and its handshake come first), and a corked stream would
// keep the server's sink running at the stream's latency.
// A server that goes away (killed, restarted) is tried again a few times a second until it
// answers; while it is away nothing plays, and the user is told when it goes and when it is
// back. Connected, no timer runs.
// One connection may carry two streams of different buffer sizes (a large one for music played
// on a schedule, which costs the server few wakeups, and the small one for notes played live);
// each comes and goes on its own, and both are answered on the connection's one thread.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/log.h"
#include "platform/midi/audio_device.h"

namespace hv::pc {

namespace {

// How long the connection may take before the server counts as not answering.
constexpr pa_usec_t kConnectLimitUs = 3 * PA_USEC_PER_SEC;
// How often a server that went away is tried again: a connection to no server fails at once,
// so this costs next to nothing, and a server back is heard from within a second.
constexpr pa_usec_t kRetryUs = 250 * PA_USEC_PER_MSEC;

// differs: sound-server-return
void SaySoundIsLost() {
  log::Say("the sound server has gone away: no sound until it is back");
}

void SaySoundIsBack() {
  log::Say("the sound server is back: sound again");
}

// The mainloop's lock for one scope.
class Locked {
 public:
  explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~Locked() { pa_threaded_mainloop_unlock(loop_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

// The connection to the server, shared by the streams on it.
class PulseConnection {
 public:
  PulseConnection() = default;
  ~PulseConnection() {
    if (loop_ == nullptr) return;
    {
      Locked lock(loop_);
      live_ = false;  // nothing is tried again from here on
      FreeTimer(retry_);
      FreeTimer(limit_);
      DropContext();
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // Connects to the server PulseAudio's own rules name (PULSE_SERVER, the user's session);
  // a server is never started for the asking.
  bool Connect(std::string& error) {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
      error = "cannot start PulseAudio's event loop";
      return false;
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
      error = "cannot start PulseAudio's event loop";
      return false;
    }
    Locked lock(loop_);
    if (!NewContext(error)) return false;
    pa_context_state_t state = pa_context_get_state(context_);
    while (state != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state) && !connectTimedOut_) {
      pa_threaded_mainloop_wait(loop_);
      state = pa_context_get_state(context_);
    }
    FreeTimer(limit_);
    if (state == PA_CONTEXT_READY) {
      connected_.store(true);
      live_ = true;
      return true;
    }
    error = connectTimedOut_ ? "the PulseAudio server does not answer"
                             : pa_strerror(pa_context_errno(context_));
    return false;
  }

  pa_threaded_mainloop* Loop() const { return loop_; }
  // Under the lock: the context, when it is ready for a stream.
  pa_context* ReadyContext() const {
    if (!connected_.load() || pa_context_get_state(context_) != PA_CONTEXT_READY) return nullptr;
    return context_;
  }
  pa_context* Context() const { return context_; }
  bool Connected() const { return connected_.load(); }

 private:
  // A connection asked for, under the lock, with a limit on how long it may take. False, with
  // `error`, when it cannot even be asked for.
  bool NewContext(std::string& error) {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Harmovista");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "org.vantok.Harmovista");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "harmovista");
    context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Harmovista", props);
    pa_proplist_free(props);
    if (context_ == nullptr) {
      error = "cannot set up a PulseAudio connection";
      return false;
    }
    pa_context_set_state_callback(context_, &PulseConnection::OnContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      error = pa_strerror(pa_context_errno(context_));
      return false;
    }
    limit_ = pa_context_rttime_new(context_, pa_rtclock_now() + kConnectLimitUs,
                                   &PulseConnection::OnConnectLimit, this);
    return true;
  }

  void DropContext() {
    if (context_ == nullptr) return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }

  void FreeTimer(pa_time_event*& timer) {
    if (timer == nullptr) return;
    pa_threaded_mainloop_get_api(loop_)->time_free(timer);
    timer = nullptr;
  }

  // The connection's news, on the event loop's thread, once the first connection was made.
  void Follow(pa_context_state_t state) {
    if (state == PA_CONTEXT_READY) {
      FreeTimer(limit_);
      connected_.store(true);
      if (away_) {
        away_ = false;
        SaySoundIsBack();
      }
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
      FreeTimer(limit_);
      connected_.store(false);
      if (!away_) {
        away_ = true;
        SaySoundIsLost();
      }
      TryAgainLater();
    }
  }

  void TryAgainLater() {
    if (retry_ != nullptr || !live_) return;
    // The event loop's timers run on the wall clock unless marked for libpulse's own clock,
    // which only a connection can do: a context may be gone here.
    timeval at{};
    pa_gettimeofday(&at);
    pa_timeval_add(&at, kRetryUs);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    retry_ = api->time_new(api, &at, &PulseConnection::OnRetry, this);
  }

  void TryAgain() {
    DropContext();
    std::string error;
    if (!NewContext(error)) TryAgainLater();
  }

  static void OnContextState(pa_context* context, void* user) {
    auto* self = static_cast<PulseConnection*>(user);
    if (self->live_ && context == self->context_) self->Follow(pa_context_get_state(context));
    pa_threaded_mainloop_signal(self->loop_, 0);
  }
  static void OnConnectLimit(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
    auto* self = static_cast<PulseConnection*>(user);
    self->FreeTimer(self->limit_);
    if (!self->live_) {
      self->connectTimedOut_ = true;
      pa_threaded_mainloop_signal(self->loop_, 0);
      return;
    }
    // A server that took the connection again but does not answer: given up, and tried again
    // (the disconnection's news schedules it).
    if (pa_context_get_state(self->context_) != PA_CONTEXT_READY)
      pa_context_disconnect(self->context_);
  }
  static void OnRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
    auto* self = static_cast<PulseConnection*>(user);
    self->FreeTimer(self->retry_);
    self->TryAgain();
  }

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool connectTimedOut_ = false;
  // Set once the first connection is made: from then on a lost one is tried again.
  bool live_ = false;
  bool away_ = false;  // said to be away, not yet said to be back
  pa_time_event* limit_ = nullptr;
  pa_time_event* retry_ = nullptr;
  std::atomic<bool> connected_{false};
};

// A stream on a connection: there only while started.
class PulseAudioDevice final : public AudioDevice {
 public:
  PulseAudioDevice(std::shared_ptr<PulseConnection> connection, int rate, AudioSource& source,
                   int bufferFrames, int queuedBuffers)
      : connection_(std::move(connection)),
        rate_(rate),
        source_(source),
        bufferFrames_(bufferFrames),
        queuedBuffers_(std::max(2, queuedBuffers)),
        buffer_(static_cast<size_t>(2 * bufferFrames)) {}
  ~PulseAudioDevice() override {
    Locked lock(connection_->Loop());
    DropStream();
  }

  const std::shared_ptr<PulseConnection>& Connection() const { return connection_; }

  // While the server is away, or the stream it played has ended.
  bool Lost() const override { return !connection_->Connected() || streamEnded_.load(); }

  // A new stream is quicker to the first sample than a running one (whose queue comes first),
  // so the device stops soon after every sound.
  int SilenceBeforeStopMs() const override { return 200; }

  bool Start(std::string& error) override {
    Locked lock(connection_->Loop());
    if (stream_ != nullptr) return true;
    pa_context* context = connection_->ReadyContext();
    if (context == nullptr) {
      error = "the PulseAudio server has gone";
      return false;
    }
    streamEnded_.store(false);
    pa_sample_spec sample{};
    sample.format = PA_SAMPLE_S16NE;
    sample.rate = static_cast<uint32_t>(rate_);
    sample.channels = 2;
    stream_ = pa_stream_new(context, "Harmovista", &sample, nullptr);
    if (stream_ == nullptr) {
      error = pa_strerror(pa_context_errno(context));
      return false;
    }
    pa_stream_set_write_callback(stream_, &PulseAudioDevice::OnWritable, this);
    pa_stream_set_state_callback(stream_, &PulseAudioDevice::OnStreamState, this);
    // Two buffers queued at the server, and its sink run at that latency (with one, a sound
    // server's own scheduling leaves it short now and then); playing starts as soon as the
    // first buffer is there. With more queued, the server asks a whole buffer at a time, and
    // its sink runs a buffer ahead ((queue - 2 requests) / 2 with PA_STREAM_ADJUST_LATENCY):
    // it wakes that much less often.
    const auto bufferBytes = static_cast<uint32_t>(BufferBytes());
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(queuedBuffers_) * bufferBytes;
    attr.prebuf = bufferBytes;
    attr.minreq = queuedBuffers_ > 2 ? bufferBytes : static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0) {
      error = pa_strerror(pa_context_errno(context));
      DropStream();
      return false;
    }
    return true;
  }

  // The server drops the stream's queue (and takes back what its sink had read ahead of it)
  // and asks for as much again: the answer starts with what the source renders next.
  bool DropQueued() override {
    Locked lock(connection_->Loop());
    if (stream_ == nullptr || pa_stream_get_state(stream_) != PA_STREAM_READY) return false;
    pa_operation* op = pa_stream_flush(stream_, nullptr, nullptr);
    if (op == nullptr) return false;
    pa_operation_unref(op);
    return true;
  }

  void Stop() override {
    Locked lock(connection_->Loop());  // no request is being answered while it is held
    DropStream();
    streamEnded_.store(false);
  }

 private:
  size_t BufferBytes() const { return static_cast<size_t>(bufferFrames_) * 4; }

  void DropStream() {
    if (stream_ == nullptr) return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }

  // The server asks for `bytes`: whole buffers are rendered, the last one may go a little
  // beyond what was asked (the server takes it; the next request is that much smaller).
  void Fill(pa_stream* stream, size_t bytes) {
    const size_t bufferBytes = BufferBytes();
    while (bytes > 0) {
      source_.Render(buffer_.data(), bufferFrames_);
      if (pa_stream_write(stream, buffer_.data(), bufferBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return;
      bytes = bytes > bufferBytes ? bytes - bufferBytes : 0;
    }
  }

  static void OnWritable(pa_stream* stream, size_t bytes, void* user) {
    static_cast<PulseAudioDevice*>(user)->Fill(stream, bytes);
  }
  static void OnStreamState(pa_stream* stream, void* user) {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
      static_cast<PulseAudioDevice*>(user)->streamEnded_.store(true);
  }

  std::shared_ptr<PulseConnection> connection_;
  int rate_;
  AudioSource& source_;
  int bufferFrames_;
  int queuedBuffers_;
  pa_stream* stream_ = nullptr;
  std::atomic<bool> streamEnded_{false};
  std::vector<int16_t> buffer_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenPulseAudioDevice(int rate, AudioSource& source, std::string& error,
                                                  int bufferFrames, int queuedBuffers) {
  auto connection = std::make_shared<PulseConnection>();
  if (!connection->Connect(error)) return nullptr;
  return std::make_unique<PulseAudioDevice>(std::move(connection), rate, source, bufferFrames,
                                            queuedBuffers);
}

std::unique_ptr<AudioDevice> OpenPulseAudioStreamBeside(const AudioDevice& device, int rate,
                                                        AudioSource& source, int bufferFrames,
                                                        int queuedBuffers) {
  const auto* pulse = dynamic_cast<const PulseAudioDevice*>(&device);
  if (pulse == nullptr) return nullptr;
  return std::make_unique<PulseAudioDevice>(pulse->Connection(), rate, source, bufferFrames,
                                            queuedBuffers);
}

}  // namespace hv::pc
