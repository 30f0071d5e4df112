// Replay of the score on the staff: the entries sorted by x, accidentals applied to the note
// they precede, and one interface-played track of note ons and offs.
#include "notation/replay.h"

#include <algorithm>
#include <list>

#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "midi/playback.h"
#include "midi/voices.h"
#include "notation/ordering.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {

namespace {

constexpr int16_t FIRST_NOTE_CODE = 35;
constexpr int16_t LAST_NOTE_CODE = 39;
constexpr int16_t NATURAL_CODE = 48;

bool IsNote(int16_t code) {
  return code >= FIRST_NOTE_CODE && code <= LAST_NOTE_CODE;
}
bool IsAccidental(int16_t code) {
  return code >= 46 && code <= 50;
}

// The pitch of a staff position without accidental. The ledger line below the bass staff
// (written only by Melodic Dictation) continues the pattern of the staff: E2.
int16_t PositionPitch(int16_t position) {
  if (position == 33) return 40;
  return NaturalPitch(position);
}

}  // namespace

int32_t ReplayDuration(int code, uint8_t articulation) {
  if (!IsNote(static_cast<int16_t>(code))) return 0;
  return NOTE_TICKS[code - 34] * articulation / 2;
}

std::vector<ReplayNote> ScoreNotes(int count, uint8_t articulation) {
  count = std::clamp(count, 0, MAX_SCORE_ENTRIES);
  ScoreRecords copy = ScoreBuffer;
  SortEntries(copy, 2, 1, count);
  // An accidental alters the first later note of the same natural pitch (that of its staff
  // position), whatever earlier accidentals have done to that note's sounding pitch.
  std::vector<int16_t> natural(static_cast<size_t>(count) + 1, 0);
  for (int k = 1; k <= count; ++k) {
    natural[k] = PositionPitch(copy[k].position);
    copy[k].position = natural[k];
  }
  std::vector<ReplayNote> notes;
  for (int k = 1; k <= count; ++k) {
    ScoreEntry& entry = copy[k];
    if (IsAccidental(entry.code)) {
      for (int later = k + 1; later <= count; ++later) {
        if (IsNote(copy[later].code) && natural[later] == natural[k]) {
          copy[later].position =
              static_cast<int16_t>(copy[later].position + NATURAL_CODE - entry.code);
          break;
        }
      }
      entry.position = 0;
    } else if (IsNote(entry.code)) {
      ReplayNote note;
      note.pitch = entry.position;
      note.onTime = 2 * entry.x;
      note.duration = ReplayDuration(entry.code, articulation);
      notes.push_back(note);
    }
  }
  return notes;
}

RecordPointer WriteReplayTrack(const std::vector<ReplayNote>& notes, uint8_t channel,
                               uint8_t velocity) {
  struct Pending {
    int16_t pitch;
    int32_t time;  // due time of its next event
    int32_t duration;
    bool on;  // true once its note on has been sent
  };
  std::list<Pending> pending;
  for (const ReplayNote& n : notes) pending.push_back({n.pitch, n.onTime, n.duration, false});

  StreamWriter writer;
  BeginStream(writer, 1, REPLAY_REGION_FIRST, REPLAY_REGION_RECORDS);
  const uint8_t status = static_cast<uint8_t>(0x90 + (channel & 0x0F));
  bool first = true;
  int32_t previousTime = 0;
  while (!pending.empty()) {
    Pending head = pending.front();
    pending.pop_front();
    const int32_t gap = first ? 0 : head.time - previousTime;
    first = false;
    previousTime = head.time;
    const uint8_t pitch = static_cast<uint8_t>(std::clamp<int>(head.pitch, 0, 127));
    if (!head.on) {
      AppendEvent(writer, gap, status, pitch, velocity);
      head.on = true;
      head.time += head.duration;
      // Before the first entry whose time is not less than its off time: at equal times a note
      // off comes before later note ons.
      auto at = std::find_if(pending.begin(), pending.end(),
                             [&](const Pending& p) { return p.time >= head.time; });
      pending.insert(at, head);
    } else {
      AppendEvent(writer, gap, status, pitch, 0);
    }
  }
  AppendRecord(writer, 10, MPU_ALL_END, 0, 0);
  return FinishStream(writer);
}

void ReplayScore() {
  if (playing || entryCount == 0) return;
  NextVoice();
  const std::vector<ReplayNote> notes = ScoreNotes(entryCount, setup.articulation);
  if (notes.empty()) return;
  const InstrumentEntry& instrument = setup.Instrument(std::clamp<int>(currentInstrument, 1, 16));
  trackTable.Track(1).start =
      WriteReplayTrack(notes, instrument.channel & 0x0F, instrument.velocity & 0x7F);
  MpuStartPlay(1, ReplayTempo(speed));
}

}  // namespace hv
