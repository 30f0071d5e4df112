// The run functions of the activities, in ActivityId order.
#include <array>

#include "activities/activities.h"
#include "state/activity_table.h"

namespace hv {

namespace {

// The position in the table is the ActivityId, so the order must match the numbering in
// activities.h. Slot 0 is a null filler that lets ids index directly. A missing last entry would
// still compile and leave a null pointer there, while one too many is a compile error.
constexpr std::array<ActivityRunner, ACTIVITY_COUNT + 1> ACTIVITY_RUNNERS = {nullptr,
                                                                             RunHiLoGame,
                                                                             RunMelodicShapes,
                                                                             RunRhythms,
                                                                             RunMelodicIntervals,
                                                                             RunScales,
                                                                             RunHarmonicIntervals,
                                                                             RunTriads,
                                                                             RunArpeggioIdent,
                                                                             RunFourNoteChords,
                                                                             RunMelodicModes,
                                                                             RunMissingNotes,
                                                                             RunChordProgressions,
                                                                             RunRhythmicDictation,
                                                                             RunMelodicDictation};

}  // namespace

ActivityRunner ActivityRunnerOf(int activity) {
  // Both ends are tested before the cast, because a negative number turned into size_t would
  // become a huge index. 0 and 15 both give null, which Launch checks before calling.
  if (activity < 1 || activity > ACTIVITY_COUNT) return nullptr;
  // For example, 8 yields RunArpeggioIdent.
  return ACTIVITY_RUNNERS[static_cast<size_t>(activity)];
}

}  // namespace hv
