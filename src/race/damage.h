#pragma once
#include <array>
#include <cstdint>

namespace krantovar {

// How the car fares with its health. At or above minHealth the car shows damage pattern
// `pattern`, takes stepDelay race ticks per speed step and tops out at maxSpeed; while it is
// under way the lava creeps one pixel every creepInterval ticks.
struct DamageRow {
  int32_t minHealth, pattern, stepDelay, maxSpeed, creepInterval;
};
inline constexpr std::array<DamageRow, 4> kDamageTable = {{
    {75, 0, 30, 14, 3},
    {50, 1, 60, 11, 3},
    {25, 2, 90, 8, 4},
    {0, 3, 120, 6, 4},
}};

// The lava's creep interval while the car stands or crawls (speed below 4).
inline constexpr int32_t kStandstillCreepInterval = 5;

// The speed a nitro holds for its five seconds, above the car's own top speed.
inline constexpr int32_t kNitroSpeed = 15;

}  // namespace krantovar
