// The FluidSynth engine.
#include "platform/midi/fluid_engine.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace hv::pc {

namespace {

void Quiet(int, const char*, void*) {}

// FluidSynth's own messages would be a second, less useful line beside ours.
void SilenceFluidLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
      fluid_set_log_function(level, Quiet, nullptr);
    }
  });
}

constexpr int kChunk = 1024;

}  // namespace

void FluidEngine::SettingsDeleter::operator()(_fluid_hashtable_t* s) const {
  delete_fluid_settings(s);
}

void FluidEngine::SynthDeleter::operator()(_fluid_synth_t* s) const {
  delete_fluid_synth(s);
}

FluidEngine::~FluidEngine() {
  if (borrowed_ != nullptr && synth_) fluid_synth_remove_sfont(synth_.get(), borrowed_);
  synth_.reset();
  settings_.reset();
}

std::unique_ptr<FluidEngine> FluidEngine::NewSynth(std::string& error) {
  SilenceFluidLog();
  std::unique_ptr<FluidEngine> e(new FluidEngine());
  e->settings_.reset(new_fluid_settings());
  if (!e->settings_) {
    error = "cannot set up the synthesizer";
    return nullptr;
  }
  fluid_settings_setnum(e->settings_.get(), "synth.sample-rate", kSampleRate);
  fluid_settings_setint(e->settings_.get(), "synth.cpu-cores", 1);
  // A preset's samples are read when a channel selects it, not the whole SoundFont at once:
  // a large SoundFont costs only the instruments in use.
  fluid_settings_setint(e->settings_.get(), "synth.dynamic-sample-loading", 1);
  // The default gain leaves a General MIDI piano some 30 dB under full scale; this still
  // leaves room for the program's chords and four tracks of music (louder peaks are clipped).
  fluid_settings_setnum(e->settings_.get(), "synth.gain", 0.5);
  e->synth_.reset(new_fluid_synth(e->settings_.get()));
  if (!e->synth_) {
    error = "cannot start the synthesizer";
    return nullptr;
  }
  e->left_.resize(kChunk);
  e->right_.resize(kChunk);
  return e;
}

std::unique_ptr<FluidEngine> FluidEngine::Create(const std::string& soundFont, std::string& error) {
  std::unique_ptr<FluidEngine> e = NewSynth(error);
  if (!e) return nullptr;
  if (fluid_synth_sfload(e->synth_.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
    error = "cannot load the SoundFont " + soundFont;
    return nullptr;
  }
  return e;
}

std::unique_ptr<FluidEngine> FluidEngine::CreateSharing(const FluidEngine& first,
                                                        std::string& error) {
  fluid_sfont_t* sfont = fluid_synth_get_sfont(first.synth_.get(), 0);
  if (sfont == nullptr) {
    error = "the synthesizer has no SoundFont to share";
    return nullptr;
  }
  std::unique_ptr<FluidEngine> e = NewSynth(error);
  if (!e) return nullptr;
  if (fluid_synth_add_sfont(e->synth_.get(), sfont) == FLUID_FAILED) {
    error = "cannot share the SoundFont with a second synthesizer";
    return nullptr;
  }
  e->borrowed_ = sfont;
  // Every channel on its General MIDI default, as loading a SoundFont leaves it.
  fluid_synth_program_reset(e->synth_.get());
  return e;
}

void FluidEngine::Apply(std::span<const uint8_t> m) {
  if (m.empty() || m[0] < 0x80 || m[0] >= 0xF0) return;
  fluid_synth_t* s = synth_.get();
  const int ch = m[0] & 0x0F;
  const int d1 = m.size() > 1 ? m[1] & 0x7F : 0;
  const int d2 = m.size() > 2 ? m[2] & 0x7F : 0;
  switch (m[0] >> 4) {
    case 0x8:
      fluid_synth_noteoff(s, ch, d1);
      break;
    case 0x9:
      if (d2 == 0) {
        fluid_synth_noteoff(s, ch, d1);
      } else {
        fluid_synth_noteon(s, ch, d1, d2);
      }
      break;
    case 0xA:
      fluid_synth_key_pressure(s, ch, d1, d2);
      break;
    case 0xB:
      fluid_synth_cc(s, ch, d1, d2);
      break;
    case 0xC:
      fluid_synth_program_change(s, ch, d1);
      break;
    case 0xD:
      fluid_synth_channel_pressure(s, ch, d1);
      break;
    case 0xE:
      fluid_synth_pitch_bend(s, ch, d1 | (d2 << 7));
      break;
    default:
      break;
  }
}

int FluidEngine::ActiveVoices() const {
  return fluid_synth_get_active_voice_count(synth_.get());
}

void FluidEngine::Render(int16_t* out, int frames) {
  while (frames > 0) {
    const int n = std::min(frames, kChunk);
    fluid_synth_write_float(synth_.get(), n, left_.data(), 0, 1, right_.data(), 0, 1);
    for (int i = 0; i < n; ++i) {
      const float l = std::clamp(left_[i] * 32768.0f, -32768.0f, 32767.0f);
      const float r = std::clamp(right_[i] * 32768.0f, -32768.0f, 32767.0f);
      out[2 * i] = static_cast<int16_t>(std::lrint(l));
      out[2 * i + 1] = static_cast<int16_t>(std::lrint(r));
    }
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace hv::pc
