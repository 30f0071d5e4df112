// The ends of the MIDI interface's cables: the built-in synthesizer (FluidSynth, heard through
// SDL2 audio and/or rendered to a WAV file), MIDI ports through RtMidi, and the keyboard input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/midi/midi_sink.h"

namespace hv::pc {

// The built-in synthesizer. Messages are scheduled by their timestamps: each lands on its audio
// frame (program time -> sample position), not on an audio buffer boundary.
class SynthOutput : public MidiSink {
 public:
  ~SynthOutput() override = default;
  // Virtual time: renders exactly as much audio as program time has passed, up to `nowUs`
  // (only meaningful for the WAV file). Real time: does nothing (the audio device pulls).
  virtual void RenderUntil(int64_t nowUs) = 0;
  // Real time with an audio device: closes the device once a silence has lasted a while (it
  // opens again with the next note). Called at the machine's wait points.
  virtual void Tend() {}
  // Flushes and closes the WAV file, stops the audio device.
  virtual void Close() = 0;
};

struct SynthConfig {
  std::string soundFont;    // empty: the first General MIDI SoundFont in the usual places
  bool audioDevice = true;  // false in headless runs: no SDL audio device is opened
  std::string wavPath;      // empty: no WAV file
  const Clock* clock = nullptr;
};

// Returns null (after one line on standard error) when neither an audio device nor a WAV file
// could be used or no SoundFont could be loaded.
std::unique_ptr<SynthOutput> OpenSynth(const SynthConfig& config);
// The same for a start in real time that should not wait for the SoundFont: it is loaded on a
// thread of its own, and the audio device opened on the program's thread once it is there
// (at a wait point or with the first note, which waits for it). Never null: a synthesizer
// that cannot be opened says so then, and takes messages for nothing. In virtual time it is
// OpenSynth.
std::unique_ptr<SynthOutput> OpenSynthWhileStarting(const SynthConfig& config);
// Empty when `path` is a SoundFont that can be read, else one line saying what is wrong.
std::string SoundFontProblem(const std::string& path);
// The SoundFont OpenSynth would use by default (empty when none is installed): TimGM6mb, else
// FluidR3, else the system's default General MIDI SoundFont, else a MuseScore General one,
// looked for in the data folders of XDG_DATA_DIRS and then /usr/local/share and /usr/share.
std::string FindDefaultSoundFont();

// A MIDI output port: the first whose name contains `name`. Null (with one line on standard
// error) when there is none.
std::unique_ptr<MidiSink> OpenMidiOutPort(const std::string& name);

// The MIDI keyboard input. Bytes arrive on RtMidi's thread and are queued; Drain hands them to
// the machine at its wait points (so the interface sees them in program order).
class MidiInput {
 public:
  virtual ~MidiInput() = default;
  virtual std::vector<uint8_t> Drain() = 0;
};
// `name` "virtual": a virtual port named "Harmovista MIDI In"; otherwise the first input port
// whose name contains `name`. Null (with one line on standard error) when it cannot be opened.
// `wake` is called on RtMidi's thread after bytes arrive (the host uses it to end an idle wait).
std::unique_ptr<MidiInput> OpenMidiIn(const std::string& name, std::function<void()> wake);
// True when a MIDI system is there to connect to: ALSA's sequencer, or a running JACK server
// (never started for the asking, found without opening a client). The environment variable
// HARMOVISTA_MIDI_API ("alsa" or "jack") restricts every function here to that one system.
// Opening and closing ports never waits without a bound: a system that does not answer within
// a few seconds is reported in one line and left alone for the rest of the run.
bool SystemHasMidiPorts();
// Lines "in: NAME" and "out: NAME" for --list-midi-ports.
std::vector<std::string> ListMidiPorts();

}  // namespace hv::pc
