// Replay of the score on the staff: the entries sorted by x, accidentals applied to the note
// they precede, and one interface-played track of note ons and offs.
#pragma once

#include <cstdint>
#include <vector>

#include "midi/playback.h"

namespace hv {

// Plays the score on the staff with the current performance settings.
void ReplayScore();

// --- score replay, in steps ------------------------------------------------------------------
// One note of the replay.
struct ReplayNote {
  int16_t pitch = 0;
  int32_t onTime = 0;    // ticks: twice the note's x
  int32_t duration = 0;  // ticks the note sounds
};
// The notes of score entries 1..count (a copy sorted by x, accidentals applied) in sorted order,
// with their start times and their durations in `articulation`; empty when no note remains.
std::vector<ReplayNote> ScoreNotes(int count, uint8_t articulation);
// The duration in ticks of NoteCode `code` (35..39) in `articulation` (1..4).
int32_t ReplayDuration(int code, uint8_t articulation);
// Writes the replay track of `notes` (note on and off, as a note on with velocity 0, on
// `channel` with `velocity`; the close after) into the replay region; returns its first record.
RecordPointer WriteReplayTrack(const std::vector<ReplayNote>& notes, uint8_t channel,
                               uint8_t velocity);

}  // namespace hv
