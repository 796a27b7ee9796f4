#pragma once
// The driver: looks at the race as the player sees it (the car, the traffic, the roadside
// things, the pickups, the meteorites) and picks which way to steer, by trying every place
// across the road the car could head for and playing the next ticks forward in its head.
#include <array>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "race/race_world.h"

namespace autopilot {

// What a thing on the road means to the driver.
enum class Role {
  Hazard,  // traffic, a post, a tree, a puddle or its splash: costs health or the line
  Crater,  // stops the car to a crawl
  Meteor,  // flies straight up whatever the road does; hurts from level 3
  Pickup,
};

// The pickups, in the order the race frame rolls them.
enum class PickupKind { StopMe, Guns, Medic, Live, Nitro, Bonus, Count };
const char* PickupName(PickupKind kind);

struct Thing {
  const platform::Sprite* sprite;
  Role role;
  PickupKind pickup = PickupKind::Count;
  double x, y, w, h;
  bool shootable = false;  // later traffic, which a bullet takes out
};

struct Scene {
  bool haveCar = false;
  double carX = 0, carY = 0, carW = 0, carH = 0;
  std::vector<Thing> things;
};

// What one scenario wants from the road just now.
struct Wishes {
  // How much each pickup kind is worth going for (0: not wanted, but not avoided).
  std::array<double, size_t(PickupKind::Count)> pickupValue{};
  bool meteorWanted = false;  // steer into a meteorite (it hurts from level 3)
  bool crashWanted = false;   // steer into traffic
  bool accelerating = true;   // the speed the planner expects: rising while Up is held
  int cruise = 0;             // Up is let go at this speed (0: held all the way)
};

// The race as it stands between two passes.
Scene Look(const krantovar::MainWindow& form);

struct Steering {
  bool left = false, right = false;
  double target = 0;  // where the car heads for
  double risk = 0;    // the cost of the best plan: 0 when nothing is in the way
  int hitIn = -1;     // ticks until the best plan still hits something hazardous (-1: none)
};

class Pilot {
 public:
  Steering Steer(const krantovar::MainWindow& form, const Scene& scene, const Wishes& wishes);
  // A bullet would hit later traffic: the gun should fire now.
  static bool TargetInSights(const Scene& scene);

 private:
  double lastTarget_ = -1;
};

}  // namespace autopilot
