// Event streams: writing chains of records, the built-in music and the auditions.
#include "midi/playback.h"

#include <algorithm>

#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "midi/voices.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {

namespace {

uint8_t ChannelOf(int instrument) {
  // Masked to 0..15 so that adding it to a channel 0 status cannot carry into the message type in
  // the high nibble.
  return setup.Instrument(instrument).channel & 0x0F;
}

// Where BuildMusicStreams lays out each audition track, so that PlayAudition can rewrite it.
int auditionFirstIndex[3] = {0, 0, 0};

// Copies a source table into the event area as one chain; a status below 0xF0 gets `channel`.
RecordPointer CopySourceTrack(const SourceTrack& source, uint8_t block, int& nextIndex,
                              uint8_t channel) {
  StreamWriter writer;
  // Bounded by what is left of the music region as well as by the table's size; a table that does
  // not fit is cut off and its chain ends at the last record written.
  BeginStream(writer, block, nextIndex,
              std::min<int>(static_cast<int>(source.size()),
                            MUSIC_REGION_FIRST + MUSIC_REGION_RECORDS - nextIndex));
  for (const SourceEvent& e : source) {
    // Statuses from 0xF0 up carry no channel in their low nibble, so adding one would turn them
    // into different messages.
    const uint8_t status = e.status < 0xF0 ? static_cast<uint8_t>(e.status + channel) : e.status;
    if (!AppendRecord(writer, e.timing, status, e.data1, e.data2)) break;
  }
  // Handed back so that the next track starts right behind this one.
  nextIndex = writer.nextIndex;
  return FinishStream(writer);
}

// The drum instrument an audition's source drum note stands for (0: none).
int AuditionDrumInstrument(uint8_t sourceNote) {
  switch (sourceNote) {
    case 36:
      return 14;  // Bass Drum
    case 42:
      return 15;  // Closed Hi Hat
    case 44:
      // The title drums use source note 44 for instrument 15 instead, so the two maps cannot be
      // merged.
      return 16;  // Open Hi Hat
    case 48:
      return 13;  // Snare Drum
    default:
      return 0;
  }
}

// The title drums: source note to drum instrument.
int TitleDrumInstrument(uint8_t sourceNote) {
  switch (sourceNote) {
    case 36:
      return 14;  // Bass Drum
    case 44:
      return 15;  // Closed Hi Hat
    case 48:
      return 13;  // Snare Drum
    default:
      return 0;
  }
}

bool IsNoteOn(uint8_t status) {
  // Also true at velocity 0, which MIDI treats as a note off, so such a release is remapped along
  // with its strike.
  return (status & 0xF0) == 0x90;
}

}  // namespace

// --- writing streams -------------------------------------------------------------------------

void BeginStream(StreamWriter& writer, uint8_t block, int firstIndex, int recordCount) {
  writer.block = block;
  writer.firstIndex = firstIndex;
  writer.nextIndex = firstIndex;
  // A negative count leaves no room at all: the limit equals firstIndex and the first append
  // fails.
  writer.limitIndex = std::min(firstIndex + std::max(recordCount, 0), EVENT_AREA_RECORDS);
  writer.lastIndex = -1;
  writer.full = false;
}

bool AppendRecord(StreamWriter& writer, uint8_t timing, uint8_t status, uint8_t data1,
                  uint8_t data2) {
  if (writer.nextIndex >= writer.limitIndex) {
    writer.full = true;
    return false;
  }
  EventRecord& record = eventArea[static_cast<size_t>(writer.nextIndex)];
  record = EventRecord{};
  record.timing = timing;
  record.status = status;
  record.data1 = data1;
  record.data2 = data2;
  // A record is linked only once its successor has been written, so a failed append leaves the
  // chain as it was. The first record has no predecessor to link.
  if (writer.lastIndex >= 0) {
    SetLink(eventArea[static_cast<size_t>(writer.lastIndex)],
            AreaRecordPointer(writer.block, writer.nextIndex));
  }
  writer.lastIndex = writer.nextIndex;
  ++writer.nextIndex;
  return true;
}

bool AppendEvent(StreamWriter& writer, int ticks, uint8_t status, uint8_t data1, uint8_t data2) {
  ticks = std::max(ticks, 0);
  // 500 ticks become two overflow records and a timing of 20; exactly 240 become one overflow
  // record and a timing of 0. If the area fills on the way, the overflow records already written
  // stay in the chain.
  while (ticks >= OVERFLOW_TICKS) {
    if (!AppendRecord(writer, MPU_TIMING_OVERFLOW, 0, 0, 0)) return false;
    ticks -= OVERFLOW_TICKS;
  }
  return AppendRecord(writer, static_cast<uint8_t>(ticks), status, data1, data2);
}

RecordPointer FinishStream(StreamWriter& writer) {
  if (writer.lastIndex < 0) return {};
  // This empty link is where ReadStream and the interrupt's track requests find the end of the
  // chain.
  SetLink(eventArea[static_cast<size_t>(writer.lastIndex)], RecordPointer{});
  return AreaRecordPointer(writer.block, writer.firstIndex);
}

int StreamLength(const StreamWriter& writer) {
  return writer.nextIndex - writer.firstIndex;
}

std::vector<EventRecord> ReadStream(RecordPointer start, int limit) {
  std::vector<EventRecord> records;
  // The limit also ends the walk if the links form a loop.
  for (const EventRecord* r = RecordAt(start);
       r != nullptr && static_cast<int>(records.size()) < limit; r = RecordAt(Link(*r))) {
    records.push_back(*r);
  }
  return records;
}

// --- built-in music --------------------------------------------------------------------------

void BuildMusicStreams() {
  int next = MUSIC_REGION_FIRST;
  static constexpr int TITLE_INSTRUMENT[4] = {2, 3, 12, 13};
  for (int track = 1; track <= 4; ++track) {
    const int first = next;
    titleTrackStart[track - 1] = CopySourceTrack(TitleTrack(track), static_cast<uint8_t>(track),
                                                 next, ChannelOf(TITLE_INSTRUMENT[track - 1]));
    if (track == 4) {
      for (int k = first; k < next; ++k) {
        EventRecord& r = eventArea[static_cast<size_t>(k)];
        // Only strikes carry a drum note to translate; overflow records hold no message. A source
        // note without an instrument keeps its number.
        if (r.timing == MPU_TIMING_OVERFLOW || !IsNoteOn(r.status)) continue;
        const int drum = TitleDrumInstrument(r.data1);
        if (drum != 0) r.data1 = setup.Instrument(drum).note & 0x7F;
      }
    }
  }
  for (int track = 1; track <= 3; ++track) {
    auditionFirstIndex[track - 1] = next;
    // Channel 0 leaves the statuses as in the source, since PlayAudition puts in the channels for
    // the chosen instrument.
    auditionTrackStart[track - 1] =
        CopySourceTrack(AuditionTrack(track), static_cast<uint8_t>(track), next, 0);
  }
}

uint8_t TitleTrackMask() {
  // Bit 0 is track 1. Each clash clears the later track's bit, so with all four instruments on one
  // channel 0x0F shrinks to 0x01 and the lead alone plays.
  uint8_t mask = 0x0F;
  if (ChannelOf(3) == ChannelOf(2)) mask &= 0x0D;
  if (ChannelOf(12) == ChannelOf(2)) mask &= 0x0B;
  if (ChannelOf(13) == ChannelOf(2) || ChannelOf(13) == ChannelOf(3) ||
      ChannelOf(13) == ChannelOf(12)) {
    mask &= 0x07;
  }
  return mask;
}

uint8_t AuditionTrackMask(int a) {
  uint8_t mask = a <= 11 ? 7 : a == 12 ? 6 : 4;
  if ((a < 13 && ChannelOf(13) == ChannelOf(a)) || ChannelOf(13) == ChannelOf(12)) mask &= 3;
  // Clears the bass bit: an instrument 5 that shares only the bass channel turns 7 into 5, melody
  // and drums.
  if (a != 12 && ChannelOf(12) == ChannelOf(a)) mask &= 5;
  return mask;
}

void PlayTitleMusic(int16_t s) {
  if (playing) {
    MpuStopPlay();
    return;
  }
  for (int track = 1; track <= 4; ++track)
    trackTable.Track(track).start = titleTrackStart[track - 1];
  // The last program change on a channel stands, so instrument 2 comes last: on a shared channel
  // its track is the one the mask keeps.
  for (int instrument : {12, 13, 14, 15, 16, 3, 2}) ProgramChange(instrument);
  MpuStartPlay(TitleTrackMask(), MusicTempo(s));
}

void PlayAudition(int a) {
  a = std::clamp(a, 1, 16);
  // A piece that ran to its end has playing already cleared by the interrupt, with playEnded set,
  // so both are checked before starting again.
  if (playing || playEnded) MpuStopPlay();
  for (int track = 1; track <= 3; ++track)
    trackTable.Track(track).start = auditionTrackStart[track - 1];

  // Rewrite the records from their source: channels and velocities follow the instrument table.
  auto rewrite = [](int track, auto&& change) {
    const SourceTrack& source = AuditionTrack(track);
    const int first = auditionFirstIndex[track - 1];
    for (size_t k = 0; k < source.size(); ++k) {
      // CopySourceTrack writes one record per source event, in order, so event k lies at first +
      // k.
      const int index = first + static_cast<int>(k);
      if (index >= EVENT_AREA_RECORDS) break;
      EventRecord& r = eventArea[static_cast<size_t>(index)];
      // Starting from the source each time keeps channels from adding up: 0x90 on channel 3
      // becomes 0x93, and a second audition would otherwise make it 0x96. Timing and link are left
      // alone, so the chain stays intact.
      r.status = source[k].status;
      r.data1 = source[k].data1;
      r.data2 = source[k].data2;
      if (source[k].timing != MPU_TIMING_OVERFLOW && source[k].status < 0xF0) change(r);
    }
  };
  auto voice = [](int instrument) {
    // Captured by value because the returned function outlives this call's parameter. Velocity 0
    // is kept below, since replacing it would turn a release into a strike.
    return [instrument](EventRecord& r) {
      const InstrumentEntry& entry = setup.Instrument(instrument);
      r.status = static_cast<uint8_t>(r.status + (entry.channel & 0x0F));
      // differs: audition-velocities
      if (IsNoteOn(r.status) && r.data2 != 0) r.data2 = entry.velocity & 0x7F;
    };
  };

  uint8_t mask = 0;
  if (a <= 11) {
    rewrite(1, voice(a));
    rewrite(2, voice(12));
    for (int instrument : {12, 13, 14, 15, 16}) ProgramChange(instrument);
    // Sent after the accompaniment's programs, so the auditioned instrument wins on a shared
    // channel.
    ProgramChange(a);
  } else if (a == 12) {
    // Track 1 is not rewritten, as the mask for instrument 12 leaves the melody out.
    rewrite(2, voice(12));
    for (int instrument : {12, 13, 14, 15, 16}) ProgramChange(instrument);
  } else {
    for (int instrument : {13, 14, 15, 16}) ProgramChange(instrument);
  }
  rewrite(3, [a](EventRecord& r) {
    if (!IsNoteOn(r.status)) return;
    const int drum = AuditionDrumInstrument(r.data1);
    if (drum == 0) return;
    const InstrumentEntry& entry = setup.Instrument(drum);
    r.status = static_cast<uint8_t>(r.status + (entry.channel & 0x0F));
    r.data1 = entry.note & 0x7F;
    // Under a melody or bass audition the drums keep their written dynamics; the table's velocity
    // applies just when a drum is the instrument chosen.
    if (r.data2 != 0 && a >= 13) r.data2 = entry.velocity & 0x7F;
  });
  mask = AuditionTrackMask(a);
  MpuStartPlay(mask, MusicTempo(speed));
}

}  // namespace hv
