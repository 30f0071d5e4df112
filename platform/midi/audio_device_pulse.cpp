// The audio device on a PulseAudio server (or PipeWire's PulseAudio service), spoken to
// directly: the connection stays up for the whole run and only the stream comes and goes.
// Stopped, there is no stream, so the server does no work for the program; started, a stream
// is asked for without waiting, and the server's first request for data is answered with the
// buffer that starts with the note that started it. That is much sooner than opening a whole
// device again (a new connection and its handshake come first), and a corked stream would
// keep the server's sink running at the stream's latency.
#include <pulse/pulseaudio.h>

#include <array>

#include "platform/midi/audio_device.h"

namespace hv::pc {

namespace {

constexpr int kBufferFrames = 64;  // about 1.45 ms
constexpr int kBufferBytes = kBufferFrames * 4;
// How long the connection may take before the server counts as not answering.
constexpr pa_usec_t kConnectLimitUs = 3 * PA_USEC_PER_SEC;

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

class PulseAudioDevice final : public AudioDevice {
 public:
  PulseAudioDevice(int rate, AudioSource& source) : rate_(rate), source_(source) {}
  ~PulseAudioDevice() override {
    if (loop_ == nullptr) return;
    {
      Locked lock(loop_);
      DropStream();
      if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
      }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }

  // Connects to the server PulseAudio's own rules name (PULSE_SERVER, the user's session);
  // a server is never started for the asking.
  bool Connect(std::string& error) {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
      error = "cannot start PulseAudio's event loop";
      return false;
    }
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
    pa_context_set_state_callback(context_, &PulseAudioDevice::OnContextState, this);
    if (pa_threaded_mainloop_start(loop_) < 0) {
      error = "cannot start PulseAudio's event loop";
      return false;
    }
    Locked lock(loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      error = pa_strerror(pa_context_errno(context_));
      return false;
    }
    pa_time_event* limit = pa_context_rttime_new(context_, pa_rtclock_now() + kConnectLimitUs,
                                                 &PulseAudioDevice::OnConnectLimit, this);
    pa_context_state_t state = pa_context_get_state(context_);
    while (state != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state) && !connectTimedOut_) {
      pa_threaded_mainloop_wait(loop_);
      state = pa_context_get_state(context_);
    }
    if (limit != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(limit);
    if (state == PA_CONTEXT_READY) return true;
    error = connectTimedOut_ ? "the PulseAudio server does not answer"
                             : pa_strerror(pa_context_errno(context_));
    return false;
  }

  // A new stream is quicker to the first sample than a running one (whose queue comes first),
  // so the device stops soon after every sound.
  int SilenceBeforeStopMs() const override { return 200; }

  bool Start(std::string& error) override {
    Locked lock(loop_);
    if (stream_ != nullptr) return true;
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
      error = "the PulseAudio server has gone";
      return false;
    }
    pa_sample_spec sample{};
    sample.format = PA_SAMPLE_S16NE;
    sample.rate = static_cast<uint32_t>(rate_);
    sample.channels = 2;
    stream_ = pa_stream_new(context_, "Harmovista", &sample, nullptr);
    if (stream_ == nullptr) {
      error = pa_strerror(pa_context_errno(context_));
      return false;
    }
    pa_stream_set_write_callback(stream_, &PulseAudioDevice::OnWritable, this);
    // Two buffers queued at the server, and its sink run at that latency (with one, a sound
    // server's own scheduling leaves it short now and then); playing starts as soon as the
    // first buffer is there.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = 2 * kBufferBytes;
    attr.prebuf = kBufferBytes;
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0) {
      error = pa_strerror(pa_context_errno(context_));
      DropStream();
      return false;
    }
    return true;
  }

  void Stop() override {
    Locked lock(loop_);  // no request is being answered while it is held
    DropStream();
  }

 private:
  void DropStream() {
    if (stream_ == nullptr) return;
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }

  // The server asks for `bytes`: whole buffers are rendered, the last one may go a little
  // beyond what was asked (the server takes it; the next request is that much smaller).
  void Fill(pa_stream* stream, size_t bytes) {
    while (bytes > 0) {
      source_.Render(buffer_.data(), kBufferFrames);
      if (pa_stream_write(stream, buffer_.data(), kBufferBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return;
      bytes = bytes > kBufferBytes ? bytes - kBufferBytes : 0;
    }
  }

  static void OnWritable(pa_stream* stream, size_t bytes, void* user) {
    static_cast<PulseAudioDevice*>(user)->Fill(stream, bytes);
  }
  static void OnContextState(pa_context*, void* user) {
    pa_threaded_mainloop_signal(static_cast<PulseAudioDevice*>(user)->loop_, 0);
  }
  static void OnConnectLimit(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
    auto* self = static_cast<PulseAudioDevice*>(user);
    self->connectTimedOut_ = true;
    pa_threaded_mainloop_signal(self->loop_, 0);
  }

  int rate_;
  AudioSource& source_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool connectTimedOut_ = false;
  std::array<int16_t, 2 * kBufferFrames> buffer_{};
};

}  // namespace

std::unique_ptr<AudioDevice> OpenPulseAudioDevice(int rate, AudioSource& source,
                                                  std::string& error) {
  auto device = std::make_unique<PulseAudioDevice>(rate, source);
  if (!device->Connect(error)) return nullptr;
  return device;
}

}  // namespace hv::pc
