// Interface-played music: the score on the staff (Replay), the title music and the instrument
// auditions. Each is written into event streams that the interface plays by itself, asking for
// every track's next record through its interrupt.
#pragma once

#include <cstdint>
#include <vector>

#include "midi/mpu_driver.h"

namespace hv {

// The sounding length in ticks of each note value before articulation, by NoteCode - 34
// (1 whole, 2 half, 3 quarter, 4 eighth, 5 sixteenth): 0.9, 0.8, then 0.7 of the written value.
constexpr int16_t NOTE_TICKS[6] = {0, 432, 192, 84, 42, 21};
constexpr int TICKS_PER_QUARTER = 120;
constexpr int TICKS_PER_MEASURE = 4 * TICKS_PER_QUARTER;
constexpr int OVERFLOW_TICKS = 240;

// One event of a built-in source table: timing, status (channel 0), data 1, data 2.
struct SourceEvent {
  uint8_t timing = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  bool operator==(const SourceEvent&) const = default;
};
using SourceTrack = std::vector<SourceEvent>;

// The built-in music, built once from its written form (midi/title_music.cpp,
// midi/audition_music.cpp). Title tracks 1..4; audition tracks 1 melody, 2 bass, 3 drums.
const SourceTrack& TitleTrack(int track);
const SourceTrack& AuditionTrack(int track);

// Where BuildMusicStreams put each stream (first record of the track).
struct PlaybackRecord {
  RecordPointer titleTrackStart[4];
  RecordPointer auditionTrackStart[3];
};
inline PlaybackRecord playbackState;
// The names the program uses, bound to the record's fields (reset in one assignment by
// ResetProgramState).
inline RecordPointer (&titleTrackStart)[4] = playbackState.titleTrackStart;
inline RecordPointer (&auditionTrackStart)[3] = playbackState.auditionTrackStart;

// Builds the title and audition streams with the current instrument table.
void BuildMusicStreams();
// Stops the music when it plays; otherwise starts the title music at tempo 2 x (105 - s).
void PlayTitleMusic(int16_t s);
// Plays the audition phrase with instrument 1..16.
void PlayAudition(int instrument);

// The track masks the title music and an audition play with the current instrument table
// (tracks whose channel would clash with another's are left out).
uint8_t TitleTrackMask();
uint8_t AuditionTrackMask(int instrument);

// --- writing streams -------------------------------------------------------------------------
// Appends records to a chain in the event area: each new record becomes the link of the one
// before; gaps of 240 ticks or more are written as timing-overflow records first.
struct StreamWriter {
  uint8_t block = 1;
  int firstIndex = 0;  // record index of the chain's first record in the event area
  int nextIndex = 0;   // where the next record goes
  int limitIndex = 0;  // one past the last record the chain may use
  int lastIndex = -1;  // the chain's last record so far (-1: none)
  bool full = false;   // a record did not fit (the chain ends at the last one that did)
};
void BeginStream(StreamWriter& writer, uint8_t block, int firstIndex, int recordCount);
// Writes one record with a timing 0..239 or 0xF8, as it stands. False when the area is full.
bool AppendRecord(StreamWriter& writer, uint8_t timing, uint8_t status, uint8_t data1,
                  uint8_t data2);
// Writes `ticks` (any number) as overflow records plus the remainder, then the event.
bool AppendEvent(StreamWriter& writer, int ticks, uint8_t status, uint8_t data1, uint8_t data2);
// Ends the chain: the last record links to nothing. The start pointer of the chain.
RecordPointer FinishStream(StreamWriter& writer);
int StreamLength(const StreamWriter& writer);

// The records of a chain, from its start, following the links (at most `limit` of them).
std::vector<EventRecord> ReadStream(RecordPointer start, int limit = EVENT_AREA_RECORDS);

}  // namespace hv
