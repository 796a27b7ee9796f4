/*
 * Turns the sprites on screen into a scene and picks where the car should steer. Look records the
 * car's box and lists every other relevant live sprite as a thing with a role: pickup, hazard,
 * crater or meteor. Steer tries a column of target x positions. For each one it simulates up to
 * kHorizon ticks of predicted speed, sideways moves and where each thing will be, adds up rewards
 * and penalties, and keeps the cheapest target. lastTarget_ carries over from one call to the next
 * to damp switching. TargetInSights checks the bullet's column for shootable traffic.
 */
#include "pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "race/pickups.h"
#include "race/player_car.h"
#include "race/road.h"

namespace autopilot {

namespace {

// How far ahead the driver thinks: at full speed a little more than the screen above the car.
constexpr int kHorizon = 40;
// Room kept from anything hazardous, in pixels around it.
constexpr double kMargin = 4;
// The places between the traffic lanes where no traffic, post or puddle ever comes; the third
// gap has the posts in it.
constexpr double kGaps[] = {182, 334, 634};

// Which pickup it is, by its picture.
PickupKind PickupOf(const platform::ImageSprite& p) {
  const std::string& name = p.Image->Name();
  // Any picture name not listed here counts as a bonus.
  if (name == "stopMe") return PickupKind::StopMe;
  if (name == "guns") return PickupKind::Guns;
  if (name == "helth") return PickupKind::Medic;
  if (name == "live") return PickupKind::Live;
  if (name == "nitro") return PickupKind::Nitro;
  return PickupKind::Bonus;
}

// Box a against thing t placed at ty. A positive m widens t's box by m on each side, and a
// negative one shrinks it: with m = -4 the boxes must overlap by more than 4 pixels.
bool Overlap(double ax, double ay, double aw, double ah, const Thing& t, double ty, double m) {
  return ax < t.x + t.w + m && t.x - m < ax + aw && ay < ty + t.h + m && ty - m < ay + ah;
}

}  // namespace

const char* PickupName(PickupKind kind) {
  // Indexed by the kind's value, so the names follow PickupKind's order.
  static const char* const kNames[] = {"stopme", "guns", "medic", "live", "nitro", "bonus"};
  return kNames[size_t(kind)];
}

Scene Look(const krantovar::MainWindow& form) {
  Scene scene;
  for (platform::Sprite* s : form.TheGame.Canvas.SpriteEngine.Sprites()) {
    if (s->Dying()) continue;
    // Everything starts as a hazard with no pickup kind; the switch below sets other roles or
    // drops the sprite.
    Thing t{s, Role::Hazard, PickupKind::Count, s->X, s->Y, double(s->Width), double(s->Height)};
    using krantovar::SpriteKind;
    const SpriteKind kind = krantovar::KindOf(*s);
    // The car goes into the scene's own fields, not into the things; if several sprites report
    // Car, the last one seen is kept.
    if (kind == SpriteKind::Car) {
      scene.haveCar = true;
      scene.carX = s->X;
      scene.carY = s->Y;
      scene.carW = s->Width;
      scene.carH = s->Height;
      continue;
    }
    switch (kind) {
      case SpriteKind::Pickup:
        t.role = Role::Pickup;
        t.pickup = PickupOf(*static_cast<krantovar::Pickup*>(s));
        break;
      case SpriteKind::Traffic:
        // Burnt-out wrecks too: unseen, still in the way.
        t.shootable = true;
        break;
      case SpriteKind::OpeningTraffic:
      case SpriteKind::Puddle:
      case SpriteKind::Splash: break;
      case SpriteKind::Roadside:
        // Roadside obstacles already hit are left out.
        if (static_cast<krantovar::RoadsideObstacle*>(s)->Hit) continue;
        break;
      case SpriteKind::Crater: t.role = Role::Crater; break;
      case SpriteKind::Meteorite: t.role = Role::Meteor; break;
      default: continue;
    }
    scene.things.push_back(t);
  }
  return scene;
}

bool Pilot::TargetInSights(const Scene& scene) {
  if (!scene.haveCar) return false;
  // The bullet leaves at the car's nose, 8 pixels in, 8 wide, and climbs 20 a tick.
  const double x0 = scene.carX + 8, x1 = x0 + 8;
  for (const Thing& t : scene.things)
    if (t.shootable && t.x < x1 && x0 < t.x + t.w && t.y + t.h < scene.carY &&
        t.y + t.h > scene.carY - 420)
      return true;
  return false;
}

Steering Pilot::Steer(const krantovar::MainWindow& form, const Scene& scene, const Wishes& wishes) {
  Steering best;
  if (!scene.haveCar) return best;
  const krantovar::RaceState& r = form.TheGame.World.State();
  const bool meteorsHurt = form.TheGame.World.State().Level > 2;
  // Predicted speed: 15 under nitro, otherwise one step more per stepTicks ticks, counting
  // SpeedStepTicks already spent, and capped at MaxSpeed. With SpeedStepDelay 4 (stepTicks 6) and
  // 3 ticks already spent, speed rises by 1 at t=3.
  const int stepTicks = r.SpeedStepDelay + 2;
  auto speedAt = [&](int t) {
    if (r.NitroActive) return 15;
    if (!wishes.accelerating || r.Speed >= r.MaxSpeed) return r.Speed;
    if (wishes.cruise > 0 && r.Speed >= wishes.cruise) return r.Speed;
    return std::min(r.MaxSpeed, r.Speed + (r.SpeedStepTicks + t) / stepTicks);
  };

  const double lo = r.RoadMargin + 5, hi = r.ScreenWidth - r.RoadMargin - 60;
  std::vector<double> targets;
  // Candidates every 3 pixels across the road, plus the right edge and the current x, so staying
  // put is always tried.
  for (double x = lo; x <= hi; x += 3) targets.push_back(x);
  targets.push_back(hi);
  targets.push_back(scene.carX);

  double bestCost = 1e18;
  std::vector<bool> taken(scene.things.size());
  for (double target : targets) {
    double cost = 0, cx = scene.carX, shift = 0;
    int hitIn = -1;
    std::fill(taken.begin(), taken.end(), false);
    for (int t = 1; t <= kHorizon && hitIn < 0; ++t) {
      const int v = speedAt(t - 1);
      const double side = std::abs(v);
      // The car moves sideways by the speed, and only when the target is more than half a step
      // away. At speed 6, a target 2 pixels off leaves it in place instead of swinging past.
      if (side > 0 && target - cx > side / 2)
        cx += side;
      else if (side > 0 && cx - target > side / 2)
        cx -= side;
      cx = std::clamp(cx, lo, hi);
      // Everything scrolls down by the distance covered so far; meteors instead move up 10 pixels
      // a tick.
      shift += v;
      // From 1 at the first tick down to 1/40 at the last, so sooner events weigh more.
      const double late = double(kHorizon - t + 1) / kHorizon;  // sooner weighs more
      for (size_t i = 0; i < scene.things.size(); ++i) {
        const Thing& th = scene.things[i];
        // A thing already counted at an earlier tick is not counted again.
        if (taken[i]) continue;
        const double ty = th.role == Role::Meteor ? th.y - 10.0 * t : th.y + shift;
        switch (th.role) {
          case Role::Pickup:
            if (Overlap(cx, scene.carY, scene.carW, scene.carH, th, ty, 0)) {
              taken[i] = true;
              cost -= wishes.pickupValue[size_t(th.pickup)] * (0.5 + 0.5 * late);
            }
            break;
          case Role::Meteor:
            if (!meteorsHurt) break;
            if (wishes.meteorWanted &&
                Overlap(cx, scene.carY, scene.carW, scene.carH, th, ty, -2)) {
              taken[i] = true;
              cost -= 3000 * late;
            } else if (!wishes.meteorWanted &&
                       Overlap(cx, scene.carY, scene.carW, scene.carH, th, ty, kMargin)) {
              taken[i] = true;
              cost += 2000 * late;
            }
            break;
          case Role::Crater:
            if (Overlap(cx, scene.carY, scene.carW, scene.carH, th, ty, kMargin)) {
              taken[i] = true;
              cost += 1500 * late;
            }
            break;
          case Role::Hazard:
            // When a crash is wanted, going into tall traffic (at least 100 high) by more than 4
            // pixels is rewarded. Otherwise any hazard within the margin costs between 10000 and
            // 20000.
            if (wishes.crashWanted && th.role == Role::Hazard && th.h >= 100 &&
                Overlap(cx, scene.carY, scene.carW, scene.carH, th, ty, -4)) {
              taken[i] = true;
              cost -= 3000 * late;
              hitIn = t;
            } else if (Overlap(cx, scene.carY, scene.carW, scene.carH, th, ty, kMargin)) {
              cost += 10000 * (1 + late);
              hitIn = t;
            }
            break;
        }
        // A hit ends both the scan of things and the simulated ticks for this target.
        if (hitIn >= 0) break;
      }
    }
    // Rather a gap between the lanes, where new traffic cannot come; rather few moves.
    double gap = 1e9;
    for (double g : kGaps) gap = std::min(gap, std::abs(target - g));
    // Up to 18 for being far from a lane gap (0.3 per pixel, capped at 60), plus 0.02 per pixel
    // moved and 0.1 per pixel away from the last chosen target.
    cost += 0.3 * std::min(gap, 60.0) + 0.02 * std::abs(target - scene.carX);
    if (lastTarget_ >= 0) cost += 0.1 * std::abs(target - lastTarget_);
    // Strictly cheaper only, so on equal cost the earlier candidate, the one further left, wins.
    if (cost < bestCost) {
      bestCost = cost;
      best.target = target;
      best.hitIn = wishes.crashWanted ? -1 : hitIn;
    }
  }
  lastTarget_ = best.target;
  best.risk = bestCost;
  // Keys are held only beyond half a step, matching the simulated move; a speed of 0 counts as 1.
  const double side = std::max(1, std::abs(r.Speed));
  best.right = best.target - scene.carX > side / 2;
  best.left = scene.carX - best.target > side / 2;
  return best;
}

}  // namespace autopilot
