// The Performance pull-down: articulation, voice rotation, instrument, replay count.
#pragma once

namespace hv {

void PerformanceMenu();

}  // namespace hv
