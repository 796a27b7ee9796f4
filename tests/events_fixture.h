#pragma once
// A race after its intro with the road cleared but the lava kept, for tests of the lava, the
// meteorites, the pickups and the equipment. The car stands on its home line, its grace over,
// far from the city. It runs without the main window.
#include <utility>

#include "race/lava_edge.h"
#include "race_rig.h"

namespace kvtest {

struct EventsGame : RaceRig {
  EventsGame() {
    ClearRoadKeepLava();
    R().StartGrace = false;
    R().Distance = 2000;
    R().SpeedStepTicks = 0;
    R().PaceTicks = 1;
  }

  krantovar::LavaEdge& Lava() { return *Live<krantovar::LavaEdge>().at(0); }

  // Puts a sprite over the car's nose.
  template <class T, class... Args>
  T* PlaceOnCar(Args&&... args) {
    return Place<T>(Car().X, Car().Y - 20, std::forward<Args>(args)...);
  }
};

}  // namespace kvtest
