// PerformanceSettings: how examples and scores are performed. The saved fields live in the
// SetupRecord (articulation, voiceRotate, defaultInstrument, replayCount; state/setup_record.h),
// speed, noteLength, soundingLength and the current instrument in the program state
// (state/state.h). These helpers derive the timings from them.
#pragma once

#include <cstdint>

#include "state/state.h"

namespace hv {

// Articulation values.
constexpr uint8_t ARTICULATION_STACCATO = 1;
constexpr uint8_t ARTICULATION_LEGATO = 2;
constexpr uint8_t ARTICULATION_SLURRED = 3;
constexpr uint8_t ARTICULATION_TIED = 4;

constexpr int16_t SPEED_MIN = 10;
constexpr int16_t SPEED_MAX = 100;
constexpr int16_t SPEED_STEP = 5;
constexpr int16_t SPEED_DEFAULT = 55;
constexpr uint8_t REPLAY_COUNT_MAX = 100;

// The instrument of the immediate players is currentInstrument (state/state.h).

// Milliseconds a note sounds within `length`: a quarter of it for Staccato, 0.7 of it for
// Legato (both truncated; computed exactly), all of it for Slurred and Tied.
int16_t SoundingLengthFor(uint8_t articulation, int16_t length);
// noteLength := 10 x speedSetting.
int16_t NoteLengthFor(int16_t speedSetting);

// soundingLength from noteLength and the current articulation.
void RecomputeSoundingLength();
// Sets the articulation (1..4) and recomputes soundingLength, as a click in the Performance menu
// does.
void ApplyArticulation(uint8_t articulation);
// Sets speed, noteLength and soundingLength together.
void ApplySpeed(int16_t newSpeed);

// Tempo of score replay in beats per minute: 230 - 2 x speedSetting (120 at the default speed).
uint8_t ReplayTempo(int16_t speedSetting);
// Tempo of the built-in music: 2 x (105 - speedSetting) (100 at the default speed).
uint8_t MusicTempo(int16_t speedSetting);

// The replay count as the menu shows it (replays after the first hearing) and as it takes it:
// an entered number n gives replayCount n + 1, at most 100 (and at least 1).
int ReplaysShown(uint8_t replayCount);
uint8_t ReplayCountFromEntry(long entered);

}  // namespace hv
