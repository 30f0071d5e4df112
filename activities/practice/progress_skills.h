// The practice's skills for the Progress screen, which sits in a layer below and cannot ask for
// them itself: handed over once at start-up.
#pragma once

namespace hv {

// Gives the Progress screen the skills due for review today and the weakest ones, from the
// review boxes of the answer history.
void OfferSkillsToProgress();

}  // namespace hv
