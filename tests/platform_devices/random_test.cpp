// The run-time library's random generator.
#include "platform/devices/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv::pc {
namespace {

// Each draw steps the seed to seed * 134775813 + 1 modulo 2^32, then returns (seed * range) >> 32.
// From 0 the seed goes to 1, giving 0, then to 134775814, giving 3 for a range of 100.
TEST(Random, UnseededSequenceIsFixed) {
  RandomGenerator rng;
  EXPECT_EQ(rng.SeedValue(), 0u);
  std::vector<int> got;
  for (int i = 0; i < 8; ++i) got.push_back(rng.Next(100));
  EXPECT_EQ(got, (std::vector<int>{0, 3, 86, 20, 27, 67, 31, 16}));
  EXPECT_EQ(rng.SeedValue(), 694906232u);
}

TEST(Random, SeedStepsBeforeEachDraw) {
  RandomGenerator rng;
  EXPECT_DOUBLE_EQ(rng.NextReal(), 1.0 / 4294967296.0);
  EXPECT_EQ(rng.SeedValue(), 1u);
  rng.Next(10);
  EXPECT_EQ(rng.SeedValue(), 134775814u);
  EXPECT_DOUBLE_EQ(rng.NextReal(), 3698175007.0 / 4294967296.0);
  rng.Seed(0xFFFFFFFFu);
  // The step must wrap in 32 bits before the value is widened to 64 bits for the multiplication by
  // 1000.
  EXPECT_EQ(rng.Next(1000),
            static_cast<int>((uint64_t{0xFFFFFFFFu * 134775813u + 1u} * 1000) >> 32));
}

TEST(Random, ResultsStayInRange) {
  RandomGenerator rng;
  rng.Seed(12345);
  for (int i = 0; i < 10000; ++i) {
    int v = rng.Next(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    double d = rng.NextReal();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  // An empty or negative range gives 0.
  EXPECT_EQ(rng.Next(0), 0);
  EXPECT_EQ(rng.Next(-3), 0);
}

}  // namespace
}  // namespace hv::pc
