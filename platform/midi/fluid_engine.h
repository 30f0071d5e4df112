// FluidSynth behind small owning wrappers: the settings, the synthesizer with one SoundFont,
// MIDI messages applied to it and 16-bit stereo frames rendered from it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_sfont_t;

namespace hv::pc {

class FluidEngine {
 public:
  static constexpr int kSampleRate = 44100;

  // Null (with `error` set) when the synthesizer cannot be made or the SoundFont not loaded.
  static std::unique_ptr<FluidEngine> Create(const std::string& soundFont, std::string& error);
  // A second synthesizer playing the SoundFont `first` loaded: its presets and samples are
  // shared, not read again (a few megabytes instead of the SoundFont's own). `first` must
  // outlive it, and the two are never used on two threads at once.
  static std::unique_ptr<FluidEngine> CreateSharing(const FluidEngine& first, std::string& error);
  ~FluidEngine();
  FluidEngine(const FluidEngine&) = delete;
  FluidEngine& operator=(const FluidEngine&) = delete;

  // One complete channel message (system messages are ignored).
  void Apply(std::span<const uint8_t> message);
  // `frames` interleaved stereo frames.
  void Render(int16_t* out, int frames);
  // Voices still sounding (releases included).
  int ActiveVoices() const;

 private:
  FluidEngine() = default;
  struct SettingsDeleter {
    void operator()(_fluid_hashtable_t* s) const;
  };
  struct SynthDeleter {
    void operator()(_fluid_synth_t* s) const;
  };
  static std::unique_ptr<FluidEngine> NewSynth(std::string& error);
  std::unique_ptr<_fluid_hashtable_t, SettingsDeleter> settings_;
  _fluid_sfont_t* borrowed_ = nullptr;  // another engine's SoundFont, given back before deletion
  std::unique_ptr<_fluid_synth_t, SynthDeleter> synth_;  // declared last: deleted first
  std::vector<float> left_, right_;
};

}  // namespace hv::pc
