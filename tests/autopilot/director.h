#pragma once
// The hands on the keys: runs a session pass by pass, drives with the pilot where a scenario
// lets it, takes the scenario's screenshots once each, and notes what each pass did to the car
// (what it picked up, what it hit), which the trace would tell only after the run.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pilot.h"
#include "session.h"

namespace autopilot {

namespace key {
constexpr uint16_t Enter = 13, Ctrl = 17, Esc = 27, Left = 37, Up = 38, Right = 39, Down = 40;
}

// What the last pass did.
struct PassNews {
  std::vector<PickupKind> collected;
  bool crashed = false;    // ran into traffic
  bool meteorHit = false;  // a meteorite hit the car
  bool meteorLanded = false;
  bool lifeLost = false;
  bool levelUp = false;
};

class Director {
 public:
  explicit Director(Session& session) : s_(session), f_(session.Form()) {}

  Session& S() { return s_; }
  const krantovar::MainWindow& F() const { return f_; }
  const krantovar::RaceState& R() const { return f_.TheGame.World.State(); }
  uint64_t Step() const { return s_.Step(); }
  const PassNews& News() const { return news_; }
  // Whether the race is on and the car can be driven.
  bool Driving() const;

  // Steers, and fires when `fire` and later traffic is in the sights; Up is held as the
  // wishes say. Then runs the pass. False once the game is over.
  bool Drive(const Wishes& wishes, bool fire);
  // Runs the pass with the keys as they are.
  bool Coast();
  // Runs passes with the keys as they are until `steps` have gone.
  bool CoastTo(uint64_t step);
  // A key going down now and up at the next pass.
  void Press(const std::string& key, bool ctrl = false);
  // A screenshot after the coming pass, once per name. Returns false when it was taken.
  bool Shot(const std::string& name);
  bool Took(const std::string& name) const { return shots_.count(name) != 0; }
  // Lets go of the steering keys.
  void Straight();

  int Collected(PickupKind kind) const { return collected_[size_t(kind)]; }
  int Crashes() const { return crashes_; }
  int MeteorHits() const { return meteorHits_; }
  int Landings() const { return landings_; }
  int ShotsFired() const { return fired_; }

 private:
  bool Run();
  Session& s_;
  krantovar::MainWindow& f_;
  Pilot pilot_;
  PassNews news_;
  std::set<std::string> shots_;
  std::array<int, size_t(PickupKind::Count)> collected_{};
  int crashes_ = 0, meteorHits_ = 0, landings_ = 0, fired_ = 0;
  int readyFor_ = 0;  // passes the gun has been ready
};

}  // namespace autopilot
