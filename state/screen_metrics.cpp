// The displays: how each shows the colour scheme, its preferred mode, which are supported.
#include "state/screen_metrics.h"

#include "platform/pc.h"

namespace hv {

DisplayClass DisplayClassOf(int driver) {
  switch (driver) {
    case pc::kCga:
    case pc::kMcga:
      return DisplayClass::TwoColour;
    case pc::kHercMono:
      return DisplayClass::Hercules;
    default:
      return DisplayClass::Palette;
  }
}

int PreferredMode(int driver) {
  switch (driver) {
    case pc::kCga:
    case pc::kMcga:
    case pc::kAtt400:
      return 4;
    case pc::kEga:
    case pc::kEga64:
      return 1;
    case pc::kEgaMono:
      return 3;
    case pc::kVga:
      return 2;
    default:  // Hercules; IBM8514 and PC3270 are refused after opening
      return 0;
  }
}

bool IsSupportedDriver(int driver) {
  switch (driver) {
    case pc::kCga:
    case pc::kMcga:
    case pc::kEga:
    case pc::kEga64:
    case pc::kEgaMono:
    case pc::kHercMono:
    case pc::kAtt400:
    case pc::kVga:
      return true;
    default:
      return false;
  }
}

}  // namespace hv
