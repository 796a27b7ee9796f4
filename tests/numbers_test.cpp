#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/clock.h"
#include "platform/random.h"

namespace {

TEST(Round, HalfToEven) {
  const struct {
    double in;
    int64_t out;
  } cases[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},   {3.5, 4}, {-0.5, 0},  {-1.5, -2}, {-2.5, -2},
               {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7},   {30.5, 30}, {31.5, 32}};
  for (const auto& c : cases) EXPECT_EQ(platform::Round(c.in), c.out) << c.in;
}

TEST(Trunc, TowardZero) {
  EXPECT_EQ(platform::Trunc(2.9), 2);
  EXPECT_EQ(platform::Trunc(-2.9), -2);
  EXPECT_EQ(platform::Trunc(-0.5), 0);
}

TEST(Random, FollowsTheLinearCongruentialSequence) {
  platform::RandomGenerator r;
  r.SetSeed(0);
  // s1 = 1: high half of 1 * 100 is 0; s2 = 134775814: (134775814 * 100) >> 32 = 3;
  // s3 = 134775814 * 134775813 + 1 mod 2^32.
  EXPECT_EQ(r.Random(100), 0);
  EXPECT_EQ(r.Seed(), 1u);
  EXPECT_EQ(r.Random(100), 3);
  EXPECT_EQ(r.Seed(), 134775814u);
  const uint32_t s3 = 134775814u * 134775813u + 1u;
  EXPECT_EQ(r.Random(1000), int32_t((uint64_t(s3) * 1000u) >> 32));
}

TEST(Random, RangeEdges) {
  platform::RandomGenerator r;
  r.SetSeed(0xDEADBEEF);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(r.Random(0), 0);
    EXPECT_EQ(r.Random(1), 0);
    const int32_t v = r.Random(7);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 7);
  }
  // A negative range is taken as unsigned: results above 2^31 come back negative.
  r.SetSeed(0xFFFFFFFE);
  EXPECT_EQ(r.Random(-1), int32_t((uint64_t(0xFFFFFFFEu * 134775813u + 1u) * 0xFFFFFFFFull) >> 32));
}

TEST(Random, ReseedsInOnePassRollIndependently) {
  // Many reseeds at one clock time, as a busy race tick makes them: the counter moves on at
  // every read, so the lanes rolled right after each reseed are not all alike.
  platform::VirtualClock clock;
  clock.Advance(1234);
  platform::RandomGenerator r;
  std::set<int32_t> lanes;
  uint32_t previous = 0;
  for (int i = 0; i < 64; ++i) {
    r.Randomize(clock);
    EXPECT_NE(r.Seed(), previous);
    previous = r.Seed();
    lanes.insert(r.Random(4));
  }
  EXPECT_EQ(lanes.size(), 4u);
}

}  // namespace
