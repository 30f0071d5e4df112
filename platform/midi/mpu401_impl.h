// The inside of the software MPU-401 (private to platform/midi).
//
// Time: the interface counts quarter ticks ("q", four to a tick, 480 to a beat) so that the
// clock-to-host rate, given in quarter ticks, needs no rounding. q and program time are tied
// by an anchor (anchorQ at anchorUs) and the tempo; a tick's time is the first whole
// microsecond at or after its ideal instant.
//
// Bytes for the host wait in units (an acknowledge, a track-data request, a clock-to-host
// byte, one input message with its timing byte, ...). While the interface waits for data bytes
// from the host (a command's data byte, an immediate message, the answer to a track-data
// request) it shows nothing but acknowledges: the host's data writes then never meet, and
// never swallow, an unrelated byte. An acknowledge goes ahead of bytes already waiting, so a
// host that waits for it reads it first and the bytes behind it stay for its interrupt
// routine.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/devices/pic.h"
#include "platform/midi/midi_bytes.h"
#include "platform/midi/midi_sink.h"

namespace hv::pc {

struct HostUnit {
  enum class Kind : uint8_t { kAck, kTrackRequest, kClock, kInput, kAllEnd };
  Kind kind = Kind::kInput;
  int track = -1;  // of a track-data request
  std::vector<uint8_t> bytes;
  size_t read = 0;  // bytes of it the host has read
};

struct PlayTrack {
  enum class State : uint8_t {
    kIdle,         // not taking part
    kRequested,    // its request waits for the host
    kAnswering,    // the host has read the request and is writing the event
    kReady,        // its next event is known
    kNeedRequest,  // play stopped while it waited; asks again when play continues
    kEnded,        // its end-of-track mark has been played
  };
  enum class Kind : uint8_t { kMessage, kNothing, kEnd };
  enum class Phase : uint8_t { kTiming, kMessage, kData };

  State state = State::kIdle;
  int64_t lastTick = 0;  // tick of its previous event, counted from the start of play
  uint8_t running = 0;   // running status of its data
  // The event being written by the host.
  Phase phase = Phase::kTiming;
  int timing = 0;
  int need = 0;
  std::array<uint8_t, 3> partial{};
  int partialLength = 0;
  // The event that is due next.
  Kind kind = Kind::kNothing;
  int64_t dueTick = 0;
  std::array<uint8_t, 3> message{};
  int messageLength = 0;
};

struct Mpu401Impl {
  Mpu401Impl(const Clock& clock, Pic& pic, int irq, MidiSink& out);

  // --- the ports ---------------------------------------------------------------------------
  uint8_t ReadStatus() const;
  uint8_t ReadData();
  void WriteData(uint8_t b);
  void WriteCommand(uint8_t c);

  // --- time ----------------------------------------------------------------------------------
  void Advance(int64_t nowUs);
  int64_t NextEventUs() const;
  int64_t QAt(int64_t us) const;  // the quarter tick reached at `us`
  int64_t UsOf(int64_t q) const;  // the first microsecond at which quarter tick q is reached
  void Reanchor(int64_t nowUs);   // keeps the tick grid, makes the tempo change from here
  void AnchorAt(int64_t nowUs);   // a quarter tick starts exactly at nowUs

  // --- commands ------------------------------------------------------------------------------
  void Reset(int64_t nowUs);
  void CommandData(uint8_t command, uint8_t data, int64_t nowUs);
  void StartStop(uint8_t command, int64_t nowUs);
  void StartPlay(int64_t nowUs, bool fresh);
  void StopPlay(int64_t nowUs);
  void ClearPlayCounters(int64_t nowUs);
  void SetActiveTracks(uint8_t mask, int64_t nowUs);
  void AbandonPartialData();

  // --- playback ------------------------------------------------------------------------------
  bool Active(int track) const { return (activeTracks >> track) & 1; }
  void Request(int track);
  void PurgeRequests(int track);  // -1: every track
  void FeedTrack(int track, uint8_t b);
  void PlayEvent(int track, int64_t tUs);
  void CheckAllEnd(int64_t tUs);
  int64_t PlayTickAt(int64_t us) const;

  // --- MIDI IN -------------------------------------------------------------------------------
  void MidiIn(std::span<const uint8_t> bytes);
  void InputMessage(std::span<const uint8_t> message, int64_t nowUs);
  bool InputToHost() const { return dataInStop && !playing; }
  void InputTimingOverflows(int64_t nowUs);

  // --- MIDI OUT ------------------------------------------------------------------------------
  // `fromPlayback` (or `timed`): handed on as a timed message, else as a live one.
  void Send(int64_t tUs, std::span<const uint8_t> message, bool fromPlayback, bool timed = false);
  void SilencePlayback(int64_t tUs);
  void SilenceAll();

  // --- bytes for the host ----------------------------------------------------------------------
  bool Holding() const { return expect != Expect::kNothing || answering >= 0; }
  bool HasVisible() const;
  void EnqueueBytes(HostUnit::Kind kind, std::vector<uint8_t> bytes, int track = -1);
  void EnqueueAck(int extraByte = -1);
  void UpdateLine();

  const Clock& clock;
  Pic& pic;
  int irq;
  MidiSink& out;

  std::deque<HostUnit> toHost;
  uint8_t lastRead = 0xFF;
  static constexpr size_t kQueueLimit = 4096;  // clock and input bytes beyond it are dropped

  enum class Expect : uint8_t { kNothing, kCommandData, kMessage };
  Expect expect = Expect::kNothing;
  uint8_t dataCommand = 0;
  MidiStreamParser immediate;  // the message after a want-to-send-data command
  int answering = -1;          // the track whose event the host is writing

  // Settings (power-on values in Reset).
  int tempo = 100;
  bool thru = true;
  bool dataInStop = false;
  bool timingBytes = false;
  bool realTimeAffection = false;
  bool clockToHost = false;
  int clockRate = 240;  // quarter ticks between two clock-to-host bytes
  uint8_t activeTracks = 0;
  uint8_t metronomeClocks = 12;  // kept only: the interface has no metronome output
  uint8_t beatsPerMeasure = 8;

  int64_t anchorUs = 0;
  int64_t anchorQ = 0;
  int64_t targetUs = 0;  // the latest time the interface has been moved on to

  bool immediateOnOwnTime = false;  // Mpu401::SetImmediateOnOwnTime

  bool playing = false;
  int64_t playStartQ = 0;
  int64_t pausedQ = 0;  // play position when play stopped (for continue)
  int64_t pausedNextClockQ = 0;
  int64_t nextClockQ = 0;
  std::array<PlayTrack, 8> tracks{};

  MidiStreamParser input;
  int64_t inputRefQ = 0;    // the tick of the last input event passed to the host
  uint8_t hostRunning = 0;  // running status of what was passed to the host

  int64_t lastStampUs = 0;
  bool sounding[16][128] = {};
  bool playbackNote[16][128] = {};
};

}  // namespace hv::pc
