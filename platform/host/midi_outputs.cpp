// Where the MIDI interface's MIDI OUT goes (midi_outputs.h).
#include "platform/host/midi_outputs.h"

#include "platform/log.h"

namespace hv::pc {

MidiOutputs::MidiOutputs(std::unique_ptr<MidiLog> log, std::unique_ptr<SynthOutput> synth,
                         std::unique_ptr<MidiSink> port)
    : log_(std::move(log)), synth_(std::move(synth)), port_(std::move(port)) {
  fanOut_.Add(tracker_);
  if (log_) fanOut_.Add(*log_);
  if (synth_) fanOut_.Add(*synth_);
  if (port_) fanOut_.Add(*port_);
}

void MidiOutputs::Run(int64_t nowUs, bool virtualTime) {
  if (!synth_) return;
  if (virtualTime) synth_->RenderUntil(nowUs);
  synth_->Tend();
}

void MidiOutputs::Silence(int64_t nowUs) {
  for (const std::vector<uint8_t>& message : tracker_.SilenceMessages()) {
    if (synth_) synth_->Send(nowUs, message);
    if (port_) port_->Send(nowUs, message);
  }
  if (synth_) {
    synth_->RenderUntil(nowUs);
    synth_->Close();
  }
}

std::unique_ptr<MidiOutputs> OpenMidiOutputs(const HostOptions& o, const Clock& clock) {
  std::unique_ptr<MidiLog> midiLog;
  if (!o.midiLog.empty()) {
    midiLog = std::make_unique<MidiLog>(o.midiLog);
    if (!midiLog->Ok()) {
      // differs: midi-log-write-failure
      log::Sayf("cannot write the MIDI log %s", o.midiLog.c_str());
      midiLog.reset();
    }
  }
  std::unique_ptr<SynthOutput> synth;
  const bool wantSynth = o.midiOut == "synth";
  bool synthTried = false;
  if (wantSynth || !o.audioOut.empty()) {
    // Headless without a WAV file there is nowhere for the sound to go.
    const bool device = wantSynth && !o.headless && !clock.IsVirtual();
    if (device || !o.audioOut.empty()) {
      SynthConfig config;
      config.soundFont = o.soundFont;
      config.audioDevice = device;
      config.wavPath = o.audioOut;
      config.clock = &clock;
      // In a window the SoundFont loads while the program draws its first screen.
      synth = device ? OpenSynthWhileStarting(config) : OpenSynth(config);
      synthTried = true;
    }
  }
  if (!synthTried && !o.soundFont.empty()) {
    // Nothing is heard in this run, but a SoundFont that would not load is still told.
    const std::string problem = SoundFontProblem(o.soundFont);
    if (!problem.empty()) log::Say(problem);
  }
  std::unique_ptr<MidiSink> port;
  if (!wantSynth && o.midiOut != "none") port = OpenMidiOutPort(o.midiOut);
  return std::make_unique<MidiOutputs>(std::move(midiLog), std::move(synth), std::move(port));
}

}  // namespace hv::pc
