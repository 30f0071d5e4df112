// The run-time library's linear congruential random generator.
#include "platform/devices/random.h"

namespace hv::pc {

namespace {
// Advances one 32-bit seed per draw, wrapping modulo 2^32, and scales it to an integer or a
// fraction.
constexpr uint32_t kMultiplier = 134775813u;
}

int RandomGenerator::Next(int n) {
  seed_ = seed_ * kMultiplier + 1u;
  // The seed has already advanced, so a non-positive range still uses up a draw.
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(seed_) * static_cast<uint64_t>(n)) >> 32);
}

double RandomGenerator::NextReal() {
  seed_ = seed_ * kMultiplier + 1u;
  return static_cast<double>(seed_) / 4294967296.0;
}

}  // namespace hv::pc
