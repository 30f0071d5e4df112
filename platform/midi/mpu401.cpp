// The software MPU-401: its ports, its commands, the bytes it keeps for the host and its
// MIDI OUT. Track playback is in mpu401_play.cpp, MIDI IN in mpu401_input.cpp.
#include "platform/midi/mpu401.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/midi/mpu401_impl.h"

namespace hv::pc {

namespace {

constexpr uint8_t kAck = 0xFE;
constexpr int kMinTempo = 8;
constexpr int kMaxTempo = 250;
// One quarter tick lasts 125000 / tempo microseconds (60 s / (tempo x 120 ticks x 4)).
constexpr int64_t kQuarterTickUsTimesTempo = 125000;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t CeilDiv(int64_t a, int64_t b) {
  return -FloorDiv(-a, b);
}

}  // namespace

struct Mpu401::Impl : Mpu401Impl {
  using Mpu401Impl::Mpu401Impl;
};

Mpu401Impl::Mpu401Impl(const Clock& c, Pic& p, int line, MidiSink& sink)
    : clock(c), pic(p), irq(line), out(sink) {
  Reset(clock.NowUs());
  toHost.clear();  // the interface comes up quiet: no acknowledge without a reset command
  UpdateLine();
}

// --- time ------------------------------------------------------------------------------------

int64_t Mpu401Impl::QAt(int64_t us) const {
  return anchorQ + FloorDiv((us - anchorUs) * tempo, kQuarterTickUsTimesTempo);
}

int64_t Mpu401Impl::UsOf(int64_t q) const {
  return anchorUs + CeilDiv((q - anchorQ) * kQuarterTickUsTimesTempo, tempo);
}

void Mpu401Impl::Reanchor(int64_t nowUs) {
  const int64_t q = QAt(nowUs);
  anchorUs = UsOf(q);
  anchorQ = q;
}

void Mpu401Impl::AnchorAt(int64_t nowUs) {
  anchorQ = QAt(nowUs);
  anchorUs = nowUs;
}

// --- the ports -------------------------------------------------------------------------------

uint8_t Mpu401Impl::ReadStatus() const {
  // Bit 6 stays clear: the interface takes every byte at once.
  return static_cast<uint8_t>((HasVisible() ? 0x00 : 0x80) | 0x3F);
}

bool Mpu401Impl::HasVisible() const {
  if (toHost.empty()) return false;
  const HostUnit& u = toHost.front();
  return u.read > 0 || u.kind == HostUnit::Kind::kAck || !Holding();
}

uint8_t Mpu401Impl::ReadData() {
  if (!HasVisible()) return lastRead;
  HostUnit& u = toHost.front();
  const uint8_t b = u.bytes[u.read++];
  lastRead = b;
  if (u.read >= u.bytes.size()) {
    if (u.kind == HostUnit::Kind::kTrackRequest && u.track >= 0) {
      PlayTrack& t = tracks[u.track];
      t.state = PlayTrack::State::kAnswering;
      t.phase = PlayTrack::Phase::kTiming;
      answering = u.track;
    }
    toHost.pop_front();
  }
  UpdateLine();
  return b;
}

void Mpu401Impl::WriteData(uint8_t b) {
  const int64_t now = std::max(clock.NowUs(), targetUs);
  switch (expect) {
    case Expect::kCommandData:
      expect = Expect::kNothing;
      CommandData(dataCommand, b, now);
      break;
    case Expect::kMessage:
      if (immediate.Feed(b)) {
        expect = Expect::kNothing;
        Send(now, immediate.Message(), false, immediateOnOwnTime);
      }
      break;
    case Expect::kNothing:
      if (answering >= 0) FeedTrack(answering, b);
      // Any other data byte is not asked for and is ignored.
      break;
  }
  UpdateLine();
}

void Mpu401Impl::AbandonPartialData() {
  expect = Expect::kNothing;
  if (answering >= 0) {
    // The host broke off an answer: the request is made again.
    const int t = answering;
    answering = -1;
    tracks[t].state = PlayTrack::State::kIdle;
    if (playing && Active(t)) {
      Request(t);
    } else {
      tracks[t].state = PlayTrack::State::kNeedRequest;
    }
  }
}

void Mpu401Impl::WriteCommand(uint8_t c) {
  const int64_t now = std::max(clock.NowUs(), targetUs);
  Advance(now);
  if (c == 0xFF) {
    Reset(now);
    EnqueueAck();
    UpdateLine();
    return;
  }
  AbandonPartialData();
  if (c <= 0x2F) {
    EnqueueAck();
    StartStop(c, now);
  } else if (c >= 0xE0 && c <= 0xEF) {
    // Commands with one data byte: acknowledged now, applied when the byte comes.
    EnqueueAck();
    expect = Expect::kCommandData;
    dataCommand = c;
  } else if ((c >= 0xD0 && c <= 0xD7) || c == 0xDF) {
    // Want to send data: the next message written as data bytes goes out at once.
    EnqueueAck();
    immediate.ClearPartial();
    expect = Expect::kMessage;
  } else {
    switch (c) {
      case 0x34:
        timingBytes = true;
        break;
      case 0x88:
        thru = false;
        break;
      case 0x89:
        thru = true;
        break;
      case 0x8A:
        dataInStop = false;
        break;
      case 0x8B:
        dataInStop = true;
        inputRefQ = QAt(now);
        hostRunning = 0;
        break;
      case 0x90:
        realTimeAffection = false;
        break;
      case 0x91:
        realTimeAffection = true;
        break;
      case 0x94:
        clockToHost = false;
        break;
      case 0x95:
        if (!clockToHost && playing) {
          // The first clock comes on the play grid after now.
          const int64_t q = QAt(now);
          nextClockQ = playStartQ + (FloorDiv(q - playStartQ, clockRate) + 1) * clockRate;
        }
        clockToHost = true;
        break;
      case 0xB8:
        ClearPlayCounters(now);
        break;
      case 0xB9:
        SilencePlayback(now);  // clear play map: what playback sounds is switched off
        break;
      default:
        break;
    }
    switch (c) {
      case 0xAC:
        EnqueueAck(0x15);  // version
        break;
      case 0xAD:
        EnqueueAck(0x01);  // revision
        break;
      case 0xAF:
        EnqueueAck(tempo);
        break;
      default:
        EnqueueAck();
        break;
    }
  }
  UpdateLine();
}

void Mpu401Impl::CommandData(uint8_t command, uint8_t data, int64_t nowUs) {
  Advance(nowUs);
  switch (command) {
    case 0xE0:
      Reanchor(nowUs);
      // differs: tempo-clamp-and-input-gate
      tempo = std::clamp<int>(data, kMinTempo, kMaxTempo);
      break;
    case 0xE4:
      metronomeClocks = data;
      break;
    case 0xE6:
      beatsPerMeasure = data;
      break;
    case 0xE7: {
      const int rate = data == 0 ? 240 : data;
      if (playing) nextClockQ = nextClockQ - clockRate + rate;
      clockRate = rate;
      break;
    }
    case 0xEC:
      SetActiveTracks(data, nowUs);
      break;
    default:
      break;  // relative tempo, graduation, channel tables: taken and ignored
  }
}

void Mpu401Impl::Reset(int64_t nowUs) {
  SilencePlayback(nowUs);
  toHost.clear();
  expect = Expect::kNothing;
  immediate.Reset();
  answering = -1;
  tempo = 100;
  thru = true;
  dataInStop = false;
  timingBytes = false;
  realTimeAffection = false;
  clockToHost = false;
  clockRate = 240;
  activeTracks = 0;
  metronomeClocks = 12;
  beatsPerMeasure = 8;
  anchorUs = nowUs;
  anchorQ = 0;
  targetUs = std::max(targetUs, nowUs);
  playing = false;
  playStartQ = 0;
  pausedQ = 0;
  pausedNextClockQ = clockRate;
  nextClockQ = 0;
  tracks = {};
  input.Reset();
  inputRefQ = 0;
  hostRunning = 0;
}

// --- bytes for the host ------------------------------------------------------------------------

void Mpu401Impl::EnqueueBytes(HostUnit::Kind kind, std::vector<uint8_t> bytes, int track) {
  if ((kind == HostUnit::Kind::kClock || kind == HostUnit::Kind::kInput) &&
      toHost.size() >= kQueueLimit) {
    return;  // the host has stopped reading: the oldest bytes stay, these are lost
  }
  HostUnit u;
  u.kind = kind;
  u.track = track;
  u.bytes = std::move(bytes);
  toHost.push_back(std::move(u));
}

void Mpu401Impl::EnqueueAck(int extraByte) {
  HostUnit u;
  u.kind = HostUnit::Kind::kAck;
  u.bytes.push_back(kAck);
  if (extraByte >= 0) u.bytes.push_back(static_cast<uint8_t>(extraByte));
  // differs: ack-ahead-of-queue
  // Behind a unit the host has begun to read and behind earlier acknowledges, ahead of the rest.
  auto it = toHost.begin();
  if (it != toHost.end() && it->read > 0) ++it;
  while (it != toHost.end() && it->kind == HostUnit::Kind::kAck) ++it;
  toHost.insert(it, std::move(u));
}

void Mpu401Impl::UpdateLine() {
  pic.SetLine(irq, HasVisible());
}

// --- MIDI OUT --------------------------------------------------------------------------------

void Mpu401Impl::Send(int64_t tUs, std::span<const uint8_t> m, bool fromPlayback, bool timed) {
  if (m.empty()) return;
  tUs = std::max(tUs, lastStampUs);
  lastStampUs = tUs;
  const uint8_t status = m[0];
  const int ch = status & 0x0F;
  const int kind = status >> 4;
  if ((kind == 0x9 || kind == 0x8) && m.size() >= 3) {
    const int note = m[1] & 0x7F;
    const bool on = kind == 0x9 && m[2] != 0;
    sounding[ch][note] = on;
    if (fromPlayback) {
      playbackNote[ch][note] = on;
    } else if (!on) {
      playbackNote[ch][note] = false;
    }
  } else if (kind == 0xB && m.size() >= 3 && (m[1] == 120 || m[1] == 123)) {
    for (int n = 0; n < 128; ++n) sounding[ch][n] = playbackNote[ch][n] = false;
  }
  if (fromPlayback || timed) {
    out.Send(tUs, m);
  } else {
    out.SendLive(tUs, m);
  }
}

void Mpu401Impl::SilencePlayback(int64_t tUs) {
  for (int ch = 0; ch < 16; ++ch) {
    for (int n = 0; n < 128; ++n) {
      if (!playbackNote[ch][n]) continue;
      const uint8_t off[3] = {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(n), 0};
      Send(tUs, off, true);
    }
  }
}

void Mpu401Impl::SilenceAll() {
  const int64_t now = std::max(clock.NowUs(), targetUs);
  // Playback ends quietly: nothing more is played or asked for.
  playing = false;
  PurgeRequests(-1);
  for (PlayTrack& t : tracks) t.state = PlayTrack::State::kIdle;
  answering = -1;
  for (int ch = 0; ch < 16; ++ch) {
    for (int n = 0; n < 128; ++n) {
      if (!sounding[ch][n]) continue;
      const uint8_t off[3] = {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(n), 0};
      Send(now, off, false);
    }
  }
  UpdateLine();
}

// --- the public face ---------------------------------------------------------------------------

Mpu401::Mpu401(const Clock& clock, Pic& pic, int irq, uint16_t dataPort, MidiSink& out)
    : clock_(clock),
      pic_(pic),
      irq_(irq),
      dataPort_(dataPort),
      out_(out),
      impl_(std::make_shared<Impl>(clock, pic, irq, out)) {}

uint8_t Mpu401::In(uint16_t port) {
  if (port == dataPort_) return impl_->ReadData();
  if (port == dataPort_ + 1) return impl_->ReadStatus();
  return 0xFF;
}

void Mpu401::Out(uint16_t port, uint8_t value) {
  if (port == dataPort_) {
    impl_->WriteData(value);
  } else if (port == dataPort_ + 1) {
    impl_->WriteCommand(value);
  }
}

void Mpu401::Run(int64_t nowUs) {
  impl_->Advance(nowUs);
  impl_->UpdateLine();
}

int64_t Mpu401::NextEventUs() const {
  return impl_->NextEventUs();
}

void Mpu401::MidiIn(std::span<const uint8_t> bytes) {
  impl_->MidiIn(bytes);
  impl_->UpdateLine();
}

void Mpu401::SilenceAll() {
  impl_->SilenceAll();
}

bool Mpu401::SetImmediateOnOwnTime(bool onOwnTime) {
  return std::exchange(impl_->immediateOnOwnTime, onOwnTime);
}

bool Mpu401::Playing() const {
  return impl_->playing;
}

int Mpu401::Tempo() const {
  return impl_->tempo;
}

}  // namespace hv::pc
