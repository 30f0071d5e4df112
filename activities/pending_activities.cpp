// PENDING: placeholders for the activities not written yet, so that the program links. Each
// one returns at once, which the Activity menu treats as a finished activity. Whoever writes an
// activity deletes its placeholder here; the file goes when the list is empty.
#include "activities/activities.h"

namespace hv {

void RunRhythmicDictation() {}  // PENDING
void RunMelodicDictation() {}   // PENDING

}  // namespace hv
