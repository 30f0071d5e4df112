// Track playback of the software MPU-401.
//
// Each active track holds one event of lookahead: when an event is played, the next one is
// asked for at once (0xF0 + track), so the host's answer arrives before it can be due unless
// its timing is 0. Events go out in time order, stamped with the time of their tick even when
// the interface is moved on late. While a track's next event is not yet known nothing later
// than that track's last tick is played: it might be due first.
#include <algorithm>
#include <climits>

#include "platform/midi/mpu401_impl.h"

namespace hv::pc {

namespace {
constexpr int64_t kQPerTick = 4;
constexpr int kOverflowTicks = 240;
}  // namespace

int64_t Mpu401Impl::PlayTickAt(int64_t us) const {
  const int64_t dq = QAt(us) - playStartQ;
  return dq >= 0 ? dq / kQPerTick : -((-dq + kQPerTick - 1) / kQPerTick);
}

void Mpu401Impl::Advance(int64_t nowUs) {
  targetUs = std::max(targetUs, nowUs);
  while (playing) {
    int64_t blockQ = INT64_MAX;
    int best = -1;
    int64_t bestQ = INT64_MAX;
    for (int i = 0; i < 8; ++i) {
      if (!Active(i)) continue;
      const PlayTrack& t = tracks[i];
      if (t.state == PlayTrack::State::kRequested || t.state == PlayTrack::State::kAnswering) {
        blockQ = std::min(blockQ, playStartQ + t.lastTick * kQPerTick);
      } else if (t.state == PlayTrack::State::kReady) {
        const int64_t q = playStartQ + t.dueTick * kQPerTick;
        if (q < bestQ) {
          bestQ = q;
          best = i;
        }
      }
    }
    const int64_t clockQ = clockToHost ? nextClockQ : INT64_MAX;
    const int64_t q = std::min(bestQ, clockQ);
    if (q == INT64_MAX || q > blockQ) break;
    const int64_t t = UsOf(q);
    if (t > targetUs) break;
    // A clock due on the same tick as an event comes first: it tells that the tick has come.
    if (bestQ < clockQ) {
      PlayEvent(best, t);
    } else {
      EnqueueBytes(HostUnit::Kind::kClock, {0xFD});
      nextClockQ += clockRate;
    }
  }
  InputTimingOverflows(targetUs);
}

int64_t Mpu401Impl::NextEventUs() const {
  int64_t next = INT64_MAX;
  if (playing) {
    int64_t blockQ = INT64_MAX;
    int64_t bestQ = INT64_MAX;
    for (int i = 0; i < 8; ++i) {
      if (!Active(i)) continue;
      const PlayTrack& t = tracks[i];
      if (t.state == PlayTrack::State::kRequested || t.state == PlayTrack::State::kAnswering) {
        blockQ = std::min(blockQ, playStartQ + t.lastTick * kQPerTick);
      } else if (t.state == PlayTrack::State::kReady) {
        bestQ = std::min(bestQ, playStartQ + t.dueTick * kQPerTick);
      }
    }
    const int64_t q = std::min(bestQ, clockToHost ? nextClockQ : INT64_MAX);
    // A blocked schedule moves on when the host answers, not by itself.
    if (q != INT64_MAX && q <= blockQ) next = UsOf(q);
  }
  if (InputToHost() && timingBytes) {
    next = std::min(next, UsOf(inputRefQ + kOverflowTicks * kQPerTick));
  }
  return next;
}

void Mpu401Impl::StartStop(uint8_t command, int64_t nowUs) {
  const int midi = command & 0x03;
  const int play = (command >> 2) & 0x03;
  if (play == 1) StopPlay(nowUs);
  if (midi != 0) {
    const uint8_t m[1] = {static_cast<uint8_t>(midi == 1 ? 0xFC : midi == 2 ? 0xFA : 0xFB)};
    Send(nowUs, m, false);
  }
  if (play == 2) StartPlay(nowUs, true);
  if (play == 3) StartPlay(nowUs, false);
}

void Mpu401Impl::StartPlay(int64_t nowUs, bool fresh) {
  if (playing && !fresh) return;
  if (playing) {
    PurgeRequests(-1);
    SilencePlayback(nowUs);
  }
  AnchorAt(nowUs);
  if (fresh) {
    tracks = {};
    playStartQ = anchorQ;
    nextClockQ = playStartQ + clockRate;
  } else {
    playStartQ = anchorQ - pausedQ;
    nextClockQ = playStartQ + pausedNextClockQ;
  }
  playing = true;
  targetUs = std::max(targetUs, nowUs);
  for (int i = 0; i < 8; ++i) {
    const PlayTrack::State s = tracks[i].state;
    if (Active(i) && (s == PlayTrack::State::kIdle || s == PlayTrack::State::kNeedRequest)) {
      Request(i);
    }
  }
  // differs: start-with-no-track
  CheckAllEnd(nowUs);  // with no active track, play is over at once
}

void Mpu401Impl::StopPlay(int64_t nowUs) {
  if (!playing) return;
  pausedQ = QAt(nowUs) - playStartQ;
  pausedNextClockQ = nextClockQ - playStartQ;
  playing = false;
  for (PlayTrack& t : tracks) {
    if (t.state == PlayTrack::State::kRequested) t.state = PlayTrack::State::kNeedRequest;
  }
  PurgeRequests(-1);
  SilencePlayback(nowUs);
  inputRefQ = QAt(nowUs);
}

void Mpu401Impl::ClearPlayCounters(int64_t nowUs) {
  PurgeRequests(-1);
  tracks = {};
  pausedQ = 0;
  pausedNextClockQ = clockRate;
  if (playing) {
    AnchorAt(nowUs);
    playStartQ = anchorQ;
    nextClockQ = playStartQ + clockRate;
    for (int i = 0; i < 8; ++i) {
      if (Active(i)) Request(i);
    }
    CheckAllEnd(nowUs);
  }
}

void Mpu401Impl::SetActiveTracks(uint8_t mask, int64_t nowUs) {
  const uint8_t old = activeTracks;
  activeTracks = mask;
  for (int i = 0; i < 8; ++i) {
    const bool was = (old >> i) & 1;
    const bool is = (mask >> i) & 1;
    PlayTrack& t = tracks[i];
    if (was && !is && t.state == PlayTrack::State::kRequested) {
      PurgeRequests(i);
      t.state = PlayTrack::State::kNeedRequest;
    }
    if (!was && is && playing) {
      if (t.state == PlayTrack::State::kIdle) {
        t.lastTick = std::max<int64_t>(0, PlayTickAt(nowUs));
        Request(i);
      } else if (t.state == PlayTrack::State::kNeedRequest) {
        Request(i);
      }
    }
  }
  CheckAllEnd(nowUs);
}

void Mpu401Impl::Request(int track) {
  tracks[track].state = PlayTrack::State::kRequested;
  EnqueueBytes(HostUnit::Kind::kTrackRequest, {static_cast<uint8_t>(0xF0 + track)}, track);
}

void Mpu401Impl::PurgeRequests(int track) {
  std::erase_if(toHost, [track](const HostUnit& u) {
    return u.kind == HostUnit::Kind::kTrackRequest && u.read == 0 &&
           (track < 0 || u.track == track);
  });
}

void Mpu401Impl::FeedTrack(int track, uint8_t b) {
  PlayTrack& t = tracks[track];
  bool done = false;
  auto finish = [&](PlayTrack::Kind kind, int64_t due) {
    t.kind = kind;
    t.dueTick = due;
    t.state = PlayTrack::State::kReady;
    t.phase = PlayTrack::Phase::kTiming;
    answering = -1;
    done = true;
  };
  auto messageByte = [&](uint8_t m) {
    if (m >= 0xF0) {
      // Marks: 0xFC ends the track; 0xF8 (no operation), 0xF9 (measure end) play nothing.
      finish(m == 0xFC ? PlayTrack::Kind::kEnd : PlayTrack::Kind::kNothing, t.lastTick + t.timing);
    } else if (m >= 0x80) {
      t.running = m;
      t.partial[0] = m;
      t.partialLength = 1;
      t.need = MidiDataBytes(m);
      t.phase = PlayTrack::Phase::kData;
    } else if (t.running != 0) {
      t.partial[0] = t.running;
      t.partial[1] = m;
      t.partialLength = 2;
      t.need = MidiDataBytes(t.running) - 1;
      t.phase = PlayTrack::Phase::kData;
    } else {
      finish(PlayTrack::Kind::kNothing, t.lastTick + t.timing);  // data with no status
    }
  };
  switch (t.phase) {
    case PlayTrack::Phase::kTiming:
      if (b == 0xF8) {
        finish(PlayTrack::Kind::kNothing, t.lastTick + kOverflowTicks);
      } else if (b < 0xF0) {
        t.timing = b;
        t.phase = PlayTrack::Phase::kMessage;
      }
      break;
    case PlayTrack::Phase::kMessage:
      messageByte(b);
      break;
    case PlayTrack::Phase::kData:
      if (b >= 0x80) {
        messageByte(b);  // a status byte starts the message anew
      } else if (t.need > 0) {
        t.partial[t.partialLength++] = b;
        --t.need;
      }
      break;
  }
  if (!done && t.phase == PlayTrack::Phase::kData && t.need == 0) {
    t.message = t.partial;
    t.messageLength = t.partialLength;
    finish(PlayTrack::Kind::kMessage, t.lastTick + t.timing);
  }
  if (done) Advance(targetUs);
}

void Mpu401Impl::PlayEvent(int track, int64_t tUs) {
  PlayTrack& t = tracks[track];
  t.lastTick = t.dueTick;
  switch (t.kind) {
    case PlayTrack::Kind::kMessage:
      Send(tUs, std::span<const uint8_t>(t.message.data(), t.messageLength), true);
      Request(track);
      break;
    case PlayTrack::Kind::kNothing:
      Request(track);
      break;
    case PlayTrack::Kind::kEnd:
      t.state = PlayTrack::State::kEnded;
      CheckAllEnd(tUs);
      break;
  }
}

void Mpu401Impl::CheckAllEnd(int64_t tUs) {
  if (!playing) return;
  for (int i = 0; i < 8; ++i) {
    if (Active(i) && tracks[i].state != PlayTrack::State::kEnded) return;
  }
  EnqueueBytes(HostUnit::Kind::kAllEnd, {0xFC});
  playing = false;
  pausedQ = QAt(tUs) - playStartQ;
  pausedNextClockQ = nextClockQ - playStartQ;
  // differs: playback-note-offs
  // Whatever the streams left sounding stops with them.
  SilencePlayback(tUs);
  inputRefQ = QAt(tUs);
}

}  // namespace hv::pc
