#include "director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/sprites.h"

namespace autopilot {

namespace {

// Whether a thing seen before the pass is still in the scene (a sprite made during the pass
// may have taken the address of one freed in it: it would be somewhere else or of other size).
bool StillThere(const krantovar::MainWindow& form, const Thing& seen) {
  for (platform::Sprite* s : form.TheGame.Canvas.SpriteEngine.Sprites())
    if (s == seen.sprite && !s->Dying() && std::abs(s->Y - seen.y) < 40 && s->Width == seen.w)
      return true;
  return false;
}

}  // namespace

bool Director::Driving() const {
  return f_.TheGame.ScreenState == krantovar::ssRace && R().RaceRunning && !R().Paused;
}

void Director::Press(const std::string& key, bool ctrl) {
  s_.Line("key " + key + (ctrl ? " ctrl" : ""));
}

bool Director::Shot(const std::string& name) {
  if (!shots_.insert(name).second) return false;
  s_.Line("screenshot " + name);
  return true;
}

void Director::Straight() {
  s_.Hold(key::Left, false);
  s_.Hold(key::Right, false);
}

bool Director::Drive(const Wishes& wishes, bool fire) {
  if (!Driving()) return Run();
  const Scene scene = Look(f_);
  const Steering st = pilot_.Steer(f_, scene, wishes);
  // KV_AUTOPILOT_DEBUG=STEP prints what the driver saw and chose for 40 passes from STEP.
  if (const char* dbg = std::getenv("KV_AUTOPILOT_DEBUG")) {
    const uint64_t from = std::strtoull(dbg, nullptr, 10);
    if (Step() >= from && Step() < from + 40) {
      std::fprintf(stderr, "step %llu car %.0f,%.0f v%d -> %.0f risk %.0f hit %d |",
                   (unsigned long long)Step(), scene.carX, scene.carY, R().Speed, st.target,
                   st.risk, st.hitIn);
      for (const Thing& t : scene.things)
        std::fprintf(stderr, " %d/%d:%.0f,%.0f", int(t.role), int(t.pickup), t.x, t.y);
      std::fprintf(stderr, "\n");
    }
  }
  s_.Hold(key::Left, st.left);
  s_.Hold(key::Right, st.right);
  s_.Hold(key::Up, wishes.accelerating && (wishes.cruise == 0 || R().Speed < wishes.cruise));
  // At traffic in the sights; and now and then at nothing, as a car parked between the lanes
  // seldom has any ahead.
  const bool ready = fire && R().GunsLoaded && !R().BulletFlying;
  readyFor_ = ready ? readyFor_ + 1 : 0;
  if (ready && (Pilot::TargetInSights(scene) || readyFor_ > 120)) {
    Press(std::to_string(key::Ctrl), true);
    ++fired_;
    readyFor_ = 0;
  }
  return Run();
}

bool Director::Coast() { return Run(); }

bool Director::CoastTo(uint64_t step) {
  while (Step() < step)
    if (!Run()) return false;
  return true;
}

bool Director::Run() {
  // Every scenario ends long before this; one that does not has lost its way.
  if (Step() > 40000) throw std::runtime_error("the scenario does not come to its end");
  news_ = PassNews{};
  const std::vector<Thing> before = Look(f_).things;
  const krantovar::RaceState old = R();
  const int32_t oldLevel = f_.TheGame.World.State().Level;
  const bool inRace = f_.TheGame.ScreenState == krantovar::ssRace;
  const bool ok = s_.Pass();
  if (!inRace || f_.TheGame.ScreenState != krantovar::ssRace) return ok;

  news_.levelUp = f_.TheGame.World.State().Level > oldLevel;
  news_.lifeLost = !news_.levelUp && R().Lives < old.Lives;
  if (news_.levelUp || news_.lifeLost) return ok;  // the scene was built anew
  const Scene now = Look(f_);
  for (const Thing& t : before) {
    if (StillThere(f_, t)) continue;
    // Gone where the car is: the car took it, or it took the car. (Where it would be now.)
    const double y = t.role == Role::Meteor ? t.y - 10 : t.y + R().Speed;
    const bool atCar = now.haveCar && t.x < now.carX + now.carW + 6 && now.carX - 6 < t.x + t.w &&
                       y < now.carY + now.carH + 6 && now.carY - 6 < y + t.h;
    if (t.role == Role::Pickup && atCar) {
      news_.collected.push_back(t.pickup);
      ++collected_[size_t(t.pickup)];
    } else if (t.role == Role::Hazard && t.h >= 100 && atCar && R().Speed < old.Speed) {
      news_.crashed = true;
      ++crashes_;
    } else if (t.role == Role::Meteor && f_.TheGame.World.State().Level > 2) {
      if (atCar && R().Health <= old.Health - 15) {
        news_.meteorHit = true;
        ++meteorHits_;
      } else if (t.y < 160) {
        news_.meteorLanded = true;
        ++landings_;
      }
    }
  }
  return ok;
}

}  // namespace autopilot
