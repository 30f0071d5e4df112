// Where MIDI messages leaving the interface's MIDI OUT go.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hv::pc {

class MidiSink {
 public:
  virtual ~MidiSink() = default;
  // One complete message (status byte first, running status already expanded) sent at
  // `timeUs` of program time. Messages come in time order.
  virtual void Send(int64_t timeUs, std::span<const uint8_t> message) = 0;
  // The same for a message played live (MIDI thru, an immediate message): an output that
  // buffers may play it as soon as it can instead of at its exact time.
  virtual void SendLive(int64_t timeUs, std::span<const uint8_t> message) { Send(timeUs, message); }
};

// Sends every message to several sinks (the synth or a port, the log, the note tracker).
class MidiFanOut final : public MidiSink {
 public:
  void Add(MidiSink& sink) { sinks_.push_back(&sink); }
  void Send(int64_t timeUs, std::span<const uint8_t> message) override {
    for (MidiSink* s : sinks_) s->Send(timeUs, message);
  }
  void SendLive(int64_t timeUs, std::span<const uint8_t> message) override {
    for (MidiSink* s : sinks_) s->SendLive(timeUs, message);
  }

 private:
  std::vector<MidiSink*> sinks_;
};

// Remembers which notes are sounding so that every way out can silence them.
class NoteTracker final : public MidiSink {
 public:
  void Send(int64_t timeUs, std::span<const uint8_t> message) override;
  // The note-offs (note-on with velocity 0) of every sounding note, then all-sound-off,
  // sustain-off, a centred pitch bend and modulation off on every channel that played.
  std::vector<std::vector<uint8_t>> SilenceMessages() const;
  bool AnySounding() const;

 private:
  bool on_[16][128] = {};
  bool used_[16] = {};
};

// `--midi-log`: "MS HH HH HH" per message, whole milliseconds of program time.
class MidiLog final : public MidiSink {
 public:
  explicit MidiLog(const std::string& path);  // Ok() false when it cannot be opened
  ~MidiLog() override;
  bool Ok() const { return file_ != nullptr; }
  void Send(int64_t timeUs, std::span<const uint8_t> message) override;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;  // a write failed: told once, nothing more is written
};

}  // namespace hv::pc
