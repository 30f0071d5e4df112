// The two streams of Melodic Dictation that the interface plays: the melody on the channel of
// the current instrument (track 1) and a bass-drum click on every beat (track 2).
#include <algorithm>

#include "activities/dictation/dictation_melody.h"
#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "midi/playback.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {

namespace {

constexpr uint8_t kNoteOn = 0x90;
// Room for each track's records in the activities' record array.
constexpr int kMelodyTrackRecords = CLICK_TRACK_RECORD - MELODY_TRACK_RECORD;
// An on and an off for each of the five beats, plus the end mark: 11 records.
constexpr int kClickTrackRecords = 2 * DICTATION_BEATS + 1;

// MIDI data bytes carry seven bits; a set top bit would read as a status byte.
uint8_t DataByte(int value) {
  return static_cast<uint8_t>(value & 0x7F);
}

uint8_t Ticks(int ticks) {
  return static_cast<uint8_t>(std::clamp(ticks, 0, 239));
}

// One note: its on after `rest` ticks, its off (velocity 0) after `length` ticks.
void AppendNote(StreamWriter& writer, int rest, uint8_t status, uint8_t note, uint8_t velocity,
                int length) {
  AppendRecord(writer, Ticks(rest), status, note, velocity);
  // A note-on with velocity 0 ends the note, so one status byte serves both records.
  AppendRecord(writer, Ticks(length), status, note, 0);
}

RecordPointer FinishTrack(StreamWriter& writer) {
  AppendRecord(writer, DICTATION_END_DELAY, MPU_ALL_END, 0, 0);
  return FinishStream(writer);
}

}  // namespace

int DictationSoundingLength(int articulation, int division) {
  if (division < 1 || division > 4) return 0;
  // Multiplying before halving keeps the odd half: articulation 3 on a quarter gives 177 / 2 = 88,
  // not 3 x 29 = 87.
  return articulation * DICTATION_BASE_LENGTHS[static_cast<size_t>(division)] / 2;
}

void BuildDictationStreams() {
  const int articulation = std::clamp<int>(setup.articulation, 1, 4);
  // Both blocks share one base address; the tracks stay apart by their first records, 99 apart in
  // the activity region.
  eventBlocks[MELODY_TRACK_BLOCK] = eventArea.data();
  eventBlocks[CLICK_TRACK_BLOCK] = eventArea.data();

  // Track 1: the melody.
  const InstrumentEntry& voice = setup.Instrument(std::clamp<int>(currentInstrument, 1, 16));
  // The mask keeps the channel in the low four bits, so it cannot alter the note-on nibble.
  const uint8_t melodyStatus = static_cast<uint8_t>(kNoteOn + (voice.channel & 0x0F));
  StreamWriter melody;
  BeginStream(melody, MELODY_TRACK_BLOCK, ACTIVITY_REGION_FIRST + MELODY_TRACK_RECORD - 1,
              kMelodyTrackRecords);
  int rest = 0;
  int note = 1;
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) {
    const BeatRhythm& rhythm = BeatRhythmOf(dictationMelody.BeatCode(beat));
    // `note` runs on across beats, and the length check stops a rhythm with more notes than the
    // melody from reading unused pitches.
    for (int j = 0; j < rhythm.noteCount && note <= dictationMelody.melodyLength; ++j, ++note) {
      const int division = rhythm.division[static_cast<size_t>(j)];
      const int length = DictationSoundingLength(articulation, division);
      AppendNote(melody, rest, melodyStatus,
                 DataByte(dictationMelody.notePitch[static_cast<size_t>(note)]),
                 DataByte(voice.velocity), length);
      // The silence is carried into the next note's on, even over a beat line. At articulation 2 a
      // quarter sounds 59 ticks and rests 61, so onsets stay 120 apart; the rest after the last
      // note is dropped.
      rest = TICKS_PER_QUARTER / division - length;
    }
  }
  trackTable.Track(1).start = FinishTrack(melody);

  // Track 2: the click, a quarter note on every beat.
  const InstrumentEntry& drum = setup.Instrument(CLICK_INSTRUMENT);
  const uint8_t clickStatus = static_cast<uint8_t>(kNoteOn + (drum.channel & 0x0F));
  const int quarterLength = DictationSoundingLength(articulation, 1);
  StreamWriter click;
  BeginStream(click, CLICK_TRACK_BLOCK, ACTIVITY_REGION_FIRST + CLICK_TRACK_RECORD - 1,
              kClickTrackRecords);
  rest = 0;
  for (int beat = 1; beat <= DICTATION_BEATS; ++beat) {
    AppendNote(click, rest, clickStatus, DataByte(drum.note), DataByte(drum.velocity),
               quarterLength);
    rest = TICKS_PER_QUARTER - quarterLength;
  }
  trackTable.Track(2).start = FinishTrack(click);
}

uint8_t DictationTempo(int16_t speedSetting) {
  // Speed 100 gives 50; speeds of -3 and below stop at 255, and 125 and above give 0.
  return static_cast<uint8_t>(std::clamp((125 - speedSetting) * 2, 0, 255));
}

void StartDictationPlayback() {
  // Speed is read here, but articulation and instrument are fixed when the streams are built, so
  // changing those needs a rebuild first.
  MpuStartPlay(DICTATION_TRACK_MASK, DictationTempo(speed));
}

void StopDictationPlayback() {
  if (playing || playEnded) MpuStopPlay();
}

}  // namespace hv
