// The audio device through SDL2: any of its drivers (ALSA, JACK, PipeWire, its file writer in
// tests). Stopped means closed, since a paused SDL device still streams silence.
#include <SDL.h>

#include "platform/midi/audio_device.h"

namespace hv::pc {

namespace {

constexpr int kBufferFrames = 64;  // about 1.45 ms

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(int rate, AudioSource& source) : rate_(rate), source_(source) {}
  ~SdlAudioDevice() override {
    Stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Opening a device again costs a few milliseconds (a new connection to a sound server).
  int SilenceBeforeStopMs() const override { return 1000; }

  bool Start(std::string& error) override {
    if (device_ != 0) return true;
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      error = SDL_GetError();
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Stop() override {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // returns once no callback runs any more
    device_ = 0;
  }

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    self->source_.Render(reinterpret_cast<int16_t*>(stream), len / 4);
  }

  int rate_;
  AudioSource& source_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int rate, AudioSource& source, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Harmovista");
  return std::make_unique<SdlAudioDevice>(rate, source);
}

}  // namespace hv::pc
