// The run-time library's random generator: a 32-bit linear congruential generator with a fixed
// initial seed (0), so that an unseeded run always draws the same sequence.
#pragma once

#include <cstdint>

namespace hv::pc {

class RandomGenerator {
 public:
  // seed := seed x 134775813 + 1 (mod 2^32); Random(n) = (seed x n) div 2^32.
  int Next(int n);
  double NextReal();  // seed / 2^32, in [0, 1)
  void Seed(uint32_t seed) { seed_ = seed; }
  uint32_t SeedValue() const { return seed_; }

 private:
  uint32_t seed_ = 0;
};

}  // namespace hv::pc
