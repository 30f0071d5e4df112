// The timings derived from the performance settings.
#include "midi/performance.h"

#include "state/setup_record.h"
#include "state/state.h"

namespace hv {

// differs: exact-sounding-length
int16_t SoundingLengthFor(uint8_t articulation, int16_t length) {
  switch (articulation) {
    case ARTICULATION_STACCATO:
      // Integer division truncates: at the default speed of 55, noteLength is 550 and a quarter of
      // it is 137.
      return static_cast<int16_t>(length / 4);
    case ARTICULATION_LEGATO:
      // Multiplying before dividing keeps the fraction until the end: 550 gives 3850, then 385.
      return static_cast<int16_t>(length * 7 / 10);
    default:
      return length;
  }
}

int16_t NoteLengthFor(int16_t speedSetting) {
  return static_cast<int16_t>(10 * speedSetting);
}

void RecomputeSoundingLength() {
  soundingLength = SoundingLengthFor(setup.articulation, noteLength);
}

void ApplyArticulation(uint8_t articulation) {
  setup.articulation = articulation;
  RecomputeSoundingLength();
}

void ApplySpeed(int16_t newSpeed) {
  speed = newSpeed;
  // noteLength must be set first, because the recomputation below reads it.
  noteLength = NoteLengthFor(newSpeed);
  RecomputeSoundingLength();
}

uint8_t ReplayTempo(int16_t speedSetting) {
  // Speeds 10..100 give tempos 210..30, all within a byte.
  return static_cast<uint8_t>(230 - 2 * speedSetting);
}

uint8_t MusicTempo(int16_t speedSetting) {
  return static_cast<uint8_t>(2 * (105 - speedSetting));
}

int ReplaysShown(uint8_t replayCount) {
  return replayCount - 1;
}

uint8_t ReplayCountFromEntry(long entered) {
  // Compared before adding one, so a huge entry can neither overflow nor wrap in the narrowing
  // cast: 99 and above give 100, 98 gives 99.
  if (entered >= REPLAY_COUNT_MAX - 1) return REPLAY_COUNT_MAX;
  // differs: setup-value-ranges
  if (entered < 0) return 1;
  return static_cast<uint8_t>(entered + 1);
}

}  // namespace hv
