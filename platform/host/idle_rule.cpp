// The idle rule (idle_rule.h).
#include "platform/host/idle_rule.h"

#include <algorithm>

namespace hv::pc {

bool IdleRule::Answered(int kind, bool found, bool news, bool inHandler) {
  if (found || news) {
    emptyKinds_.clear();
    pointsWithoutTime_ = 0;
    return false;
  }
  const bool atOnce = kind == kQueryKey;
  const bool polling = std::find(emptyKinds_.begin(), emptyKinds_.end(), kind) != emptyKinds_.end();
  // Counted for each empty question, the interrupt routine's too, and before the return below; the
  // 65th in a row without time passing trips it.
  const bool stalled = ++pointsWithoutTime_ > kStallGuardPoints;
  if (stalled || (!inHandler && (atOnce || polling))) return true;
  if (!polling) emptyKinds_.push_back(kind);
  return false;
}

void IdleRule::TimePassed() {
  emptyKinds_.clear();
  pointsWithoutTime_ = 0;
}

void IdleRule::BeginRoundWith(int kind) {
  // Follows TimePassed(), which cleared the list: the next empty question of this kind then counts
  // as polling at once.
  emptyKinds_.push_back(kind);
}

void IdleRule::Work() {
  emptyKinds_.clear();
}

}  // namespace hv::pc
