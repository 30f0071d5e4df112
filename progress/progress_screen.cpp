// The Progress screen.
#include "progress/progress_screen.h"

namespace hv {

void ShowProgressScreen() {}

}  // namespace hv
