// Where the MIDI interface's MIDI OUT goes: the note tracker always, the MIDI log and one
// output (the built-in synthesizer, or a MIDI port) when the host options ask for them; and the
// silence every way out of the program ends with.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/host/options.h"
#include "platform/midi/midi_sink.h"
#include "platform/midi/outputs.h"

namespace hv::pc {

class MidiOutputs {
 public:
  // The outputs given (each may be null), the tracker before them.
  MidiOutputs(std::unique_ptr<MidiLog> log, std::unique_ptr<SynthOutput> synth,
              std::unique_ptr<MidiSink> port);
  MidiOutputs(const MidiOutputs&) = delete;
  MidiOutputs& operator=(const MidiOutputs&) = delete;

  // What the interface writes to: every message reaches the tracker and each output.
  MidiSink& Out() { return fanOut_; }
  SynthOutput* Synth() { return synth_.get(); }
  bool AnySounding() const { return tracker_.AnySounding(); }

  // At a wait point, at program time `nowUs`: under virtual time the synthesizer renders up to
  // it; its audio device is tended (stopped in a silence).
  void Run(int64_t nowUs, bool virtualTime);
  // On the way out: every note still sounding gets its note-off, and every channel that played
  // its resets, at the synthesizer and the port; the synthesizer renders up to `nowUs` and
  // closes.
  void Silence(int64_t nowUs);

 private:
  NoteTracker tracker_;
  std::unique_ptr<MidiLog> log_;
  std::unique_ptr<SynthOutput> synth_;
  std::unique_ptr<MidiSink> port_;
  MidiFanOut fanOut_;
};

// The outputs `options` ask for, on `clock`. What cannot be opened is told in one line and the
// run goes on without it.
std::unique_ptr<MidiOutputs> OpenMidiOutputs(const HostOptions& options, const Clock& clock);

}  // namespace hv::pc
