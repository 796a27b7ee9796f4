#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pictures.h"
#include "platform/sprites.h"
#include "platform/surface.h"

using platform::Display;
using platform::ImageSprite;
using platform::Picture;
using platform::Sprite;
using platform::SpriteEngine;

namespace {

// A sprite that writes what happens to it into a shared log.
class Probe : public Sprite {
 public:
  Probe(SpriteEngine& e, std::string name, std::vector<std::string>& log, double x = 0,
        double y = 0, int w = 10, int h = 10)
      : Sprite(e), name_(std::move(name)), log_(log) {
    X = x;
    Y = y;
    Width = w;
    Height = h;
  }
  void OnMove(int mc) override {
    log_.push_back("move " + name_ + " " + std::to_string(mc));
    if (onMove) onMove(*this);
  }
  void OnHit(Sprite& other, bool& done) override {
    log_.push_back("hit " + name_ + ">" + static_cast<Probe&>(other).name_);
    if (onHit) onHit(*this, other, done);
  }
  void OnDraw(Display&) override { log_.push_back("draw " + name_); }
  std::function<void(Probe&)> onMove;
  std::function<void(Probe&, Sprite&, bool&)> onHit;
  std::string name_;

 private:
  std::vector<std::string>& log_;
};

// An opaque picture of `count` patterns, each filled with its own colour.
std::unique_ptr<Picture> SolidPicture(int w, int h, int count,
                                      const std::vector<uint32_t>& rgbPerPattern) {
  std::vector<uint8_t> rgba(size_t(w) * count * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * count; ++x) {
      const uint32_t c = rgbPerPattern[size_t(x / w)];
      uint8_t* p = &rgba[(size_t(y) * w * count + x) * 4];
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
      p[3] = 255;
    }
  return std::make_unique<Picture>("solid", w, h, count, rgba.data(), true);
}

class SpriteEngineTest : public ::testing::Test {
 protected:
  Display draw;
  SpriteEngine engine{draw};
  std::vector<std::string> log;
  Probe* Add(const std::string& name, double x = 0, double y = 0, int w = 10, int h = 10) {
    return engine.Add<Probe>(name, log, x, y, w, h);
  }
};

TEST_F(SpriteEngineTest, MoveAllInCreationOrderSkippingNewAndImmovableSprites) {
  Probe* a = Add("a");
  Probe* b = Add("b");
  Add("c");
  b->Movable = false;
  a->onMove = [&](Probe&) {
    if (engine.Count() == 3) Add("made");
  };
  engine.MoveAll(3);
  EXPECT_EQ(log, (std::vector<std::string>{"move a 3", "move c 3"}));
  log.clear();
  engine.MoveAll(1);
  EXPECT_EQ(log, (std::vector<std::string>{"move a 1", "move c 1", "move made 1"}));
}

TEST_F(SpriteEngineTest, KilledSpritesMoveUntilCollectedAndDieOnce) {
  Probe* a = Add("a");
  Add("b");
  a->Kill();
  a->Kill();
  EXPECT_TRUE(a->Dying());
  engine.MoveAll(1);
  EXPECT_EQ(log, (std::vector<std::string>{"move a 1", "move b 1"}));
  engine.CollectDead();
  EXPECT_EQ(engine.Count(), 1u);
  log.clear();
  engine.MoveAll(1);
  EXPECT_EQ(log, (std::vector<std::string>{"move b 1"}));
}

TEST_F(SpriteEngineTest, ClearAllDuringMoveStopsTheOldSceneAndKeepsTheMover) {
  Probe* a = Add("a");
  Add("b");
  a->onMove = [&](Probe& self) {
    engine.ClearAll();
    self.X = 5;  // the sprite running this hook is still valid until the pass ends
    Add("new");
  };
  engine.MoveAll(1);
  EXPECT_EQ(log, (std::vector<std::string>{"move a 1"}));
  ASSERT_EQ(engine.Count(), 1u);
  log.clear();
  engine.MoveAll(1);
  EXPECT_EQ(log, (std::vector<std::string>{"move new 1"}));
}

struct HitCase {
  const char* name;
  bool otherCollidable;
  bool otherDying;
  bool stopOnFirst;      // set done on the first hit
  bool killSelfOnFirst;  // kill the testing sprite on the first hit
  bool selfCollidable;
  int expectedHits;
  std::vector<std::string> expectedLog;
};

class CheckHitsTest : public SpriteEngineTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(CheckHitsTest, ScansInCreationOrderWithItsStopRules) {
  const HitCase& c = GetParam();
  Probe* self = Add("self", 0, 0, 20, 20);
  Probe* first = Add("first", 5, 5);
  Add("apart", 100, 100);
  Add("edge", 20, 0);  // touches the right edge only: no overlap
  Add("second", 15, 15);
  first->Collidable = c.otherCollidable;
  if (c.otherDying) first->Kill();
  self->Collidable = c.selfCollidable;
  self->onHit = [&](Probe& s, Sprite&, bool& done) {
    if (c.stopOnFirst) done = true;
    if (c.killSelfOnFirst) s.Kill();
  };
  EXPECT_EQ(self->CheckHits(), c.expectedHits);
  EXPECT_EQ(log, c.expectedLog);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckHitsTest,
    ::testing::Values(
        HitCase{"all", true, false, false, false, true, 2, {"hit self>first", "hit self>second"}},
        HitCase{"notCollidableSkipped", false, false, false, false, true, 1, {"hit self>second"}},
        HitCase{"dyingStillHit",
                true,
                true,
                false,
                false,
                true,
                2,
                {"hit self>first", "hit self>second"}},
        HitCase{"doneStops", true, false, true, false, true, 1, {"hit self>first"}},
        HitCase{"killedSelfStops", true, false, false, true, true, 1, {"hit self>first"}},
        HitCase{"selfNotCollidable", true, false, false, false, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A hit handler that changes the scene under the scan: the scan goes on with the sprites of
// the scene it started on that are still there, in creation order; new ones wait for the next.
TEST_F(SpriteEngineTest, HitHandlerMayAddKillAndCollectSprites) {
  Probe* self = Add("self", 0, 0, 50, 50);
  Add("a", 5, 5);
  Probe* b = Add("b", 5, 5);
  Add("c", 5, 5);
  Probe* d = Add("d", 5, 5);
  self->onHit = [&](Probe&, Sprite& other, bool&) {
    if (&other != b) return;
    Add("made", 5, 5);
    b->Kill();
    d->Kill();
    engine.CollectDead();  // b, running in this scan, is freed only once the scan is over
  };
  EXPECT_EQ(self->CheckHits(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"hit self>a", "hit self>b", "hit self>c"}));
  log.clear();
  EXPECT_EQ(self->CheckHits(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"hit self>a", "hit self>c", "hit self>made"}));
}

TEST_F(SpriteEngineTest, HitHandlerClearingTheSceneEndsTheScan) {
  Probe* self = Add("self", 0, 0, 50, 50);
  Add("a", 5, 5);
  Add("b", 5, 5);
  self->onHit = [&](Probe&, Sprite&, bool&) {
    engine.ClearAll();
    Add("new", 5, 5);
  };
  EXPECT_EQ(self->CheckHits(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"hit self>a"}));
  EXPECT_EQ(engine.Count(), 1u);
}

TEST_F(SpriteEngineTest, DrawAllByAscendingZWithLaterInsertedBelowAndCulled) {
  Probe* a = Add("a");
  Probe* b = Add("b");
  Probe* c = Add("c");
  Probe* off = Add("offscreen", 800, 0);
  Probe* hidden = Add("hidden");
  Probe* edge = Add("edge", -9, -9);  // one pixel on the surface
  a->Z = 5;
  b->Z = 1;
  c->Z = 1;
  off->Z = 0;
  hidden->Visible = false;
  edge->Z = 9;
  engine.DrawAll();
  EXPECT_EQ(log, (std::vector<std::string>{"draw c", "draw b", "draw a", "draw edge"}));
}

TEST_F(SpriteEngineTest, ImageSpriteIsStretchedIntoItsBoundsAtTruncatedPosition) {
  auto pic = SolidPicture(4, 4, 2, {0xFF0000, 0x00FF00});
  auto* s = engine.Add<ImageSprite>(*pic);
  s->X = 10.9;
  s->Y = -0.5;  // truncated toward zero: row 0
  s->Width = 8;
  s->Height = 3;
  s->FramePos = 1.7;  // pattern 1
  draw.Fill(0);
  engine.DrawAll();
  EXPECT_EQ(draw.PixelAt(10, 0), 0x00FF00u);
  EXPECT_EQ(draw.PixelAt(17, 2), 0x00FF00u);
  EXPECT_EQ(draw.PixelAt(18, 2), 0u);
  EXPECT_EQ(draw.PixelAt(10, 3), 0u);
  EXPECT_EQ(draw.PixelAt(9, 0), 0u);
}

struct FrameCase {
  const char* name;
  int count;
  double pos, speed;
  bool loop;
  int moveCount;
  double expectedPos, expectedSpeed;
};

class AnimationStepTest : public SpriteEngineTest,
                          public ::testing::WithParamInterface<FrameCase> {};

TEST_P(AnimationStepTest, AdvancesWrapsOrHolds) {
  const FrameCase& c = GetParam();
  auto* s = engine.Add<ImageSprite>();
  s->FrameCount = c.count;
  s->FramePos = c.pos;
  s->FrameSpeed = c.speed;
  s->FrameLoop = c.loop;
  s->OnMove(c.moveCount);
  EXPECT_DOUBLE_EQ(s->FramePos, c.expectedPos);
  EXPECT_DOUBLE_EQ(s->FrameSpeed, c.expectedSpeed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationStepTest,
    ::testing::Values(FrameCase{"loopAdvances", 4, 0, 0.5, true, 3, 1.5, 0.5},
                      FrameCase{"loopWraps", 4, 3.5, 0.25, true, 4, 0.5, 0.25},
                      FrameCase{"loopNoFrames", 0, 2, 1, true, 1, 0, 1},
                      FrameCase{"loopNegativeWrapsUp", 4, 0, -1, true, 1, 3, -1},
                      FrameCase{"onceHoldsLast", 8, 7.5, 0.25, false, 2, 7, 0},
                      FrameCase{"onceBelowEnd", 8, 6, 0.25, false, 2, 6.5, 0.25},
                      FrameCase{"onceNegativeStops", 8, 0.5, -1, false, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteEngineTest, TiledBackgroundCoversTheSurfaceShiftedByItsPosition) {
  auto pic = SolidPicture(300, 250, 2, {0x0000FF, 0xFFFF00});
  auto* bg = engine.Add<platform::BackgroundSprite>();
  bg->Image = pic.get();
  bg->SetMapSize(2, 1);
  bg->SetCell(1, 0, 1);
  bg->Tiled = true;
  bg->X = 100;
  bg->Y = -30;
  EXPECT_FALSE(bg->Collidable);
  draw.Fill(0);
  engine.DrawAll();
  // Cells of 300 px starting at x 100: blue 100..399, yellow 400..699, blue 700..; the one
  // before covers 0..99 in yellow.
  EXPECT_EQ(draw.PixelAt(0, 0), 0xFFFF00u);
  EXPECT_EQ(draw.PixelAt(99, 599), 0xFFFF00u);
  EXPECT_EQ(draw.PixelAt(100, 0), 0x0000FFu);
  EXPECT_EQ(draw.PixelAt(450, 300), 0xFFFF00u);
  EXPECT_EQ(draw.PixelAt(799, 599), 0x0000FFu);
}

// A map larger than the surface draws only its cells on the surface, each where it belongs.
TEST_F(SpriteEngineTest, MapPartlyOffTheSurfaceDrawsItsVisibleCells) {
  auto pic = SolidPicture(100, 100, 3, {0x0000FF, 0xFFFF00, 0x00FF00});
  auto* bg = engine.Add<platform::BackgroundSprite>();
  bg->Image = pic.get();
  bg->SetMapSize(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) bg->SetCell(x, y, (x + y) % 3);
  bg->X = -250;
  bg->Y = -130;
  draw.Fill(0);
  engine.DrawAll();
  for (int y = 0; y < Display::kHeight; y += 37)
    for (int x = 0; x < Display::kWidth; x += 41) {
      const int cell = ((x + 250) / 100 + (y + 130) / 100) % 3;
      const uint32_t want[] = {0x0000FF, 0xFFFF00, 0x00FF00};
      ASSERT_EQ(draw.PixelAt(x, y), want[cell]) << x << "," << y;
    }
  EXPECT_TRUE(engine.DrawingCoversScreen());
  bg->X = 10;  // a strip of the surface left bare
  EXPECT_FALSE(engine.DrawingCoversScreen());
  bg->X = -250;
  bg->SetCell(7, 3, 5);  // a pattern the picture lacks leaves a hole
  EXPECT_FALSE(engine.DrawingCoversScreen());
  bg->SetCell(7, 3, 1);
  EXPECT_TRUE(engine.DrawingCoversScreen());
}

struct CoverCase {
  const char* name;
  bool opaque;
  int x, y, w, h;
  bool covers;
};

class CoversScreenTest : public SpriteEngineTest,
                         public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoversScreenTest, OnlyAnOpaquePictureOverTheWholeSurface) {
  const CoverCase& c = GetParam();
  std::vector<uint8_t> argb(size_t(c.w) * c.h * 4, 255);
  Picture pic("p", c.w, c.h, 1, argb.data(), c.opaque);
  engine.AddPicture(pic, c.x, c.y, 0);
  Add("probe");
  EXPECT_EQ(engine.DrawingCoversScreen(), c.covers);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoversScreenTest,
                         ::testing::Values(CoverCase{"fullOpaque", true, 0, 0, 800, 600, true},
                                           CoverCase{"largerOpaque", true, -5, -5, 900, 700, true},
                                           CoverCase{"translucent", false, 0, 0, 800, 600, false},
                                           CoverCase{"short", true, 0, 1, 800, 600, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts the frames the surface sends to the screen.
class CountingPresenter : public platform::Presenter {
 public:
  void Present(SDL_Surface*) override { ++shown; }
  int shown = 0;
};

// A frame is shown only when what it draws differs from the frame on screen; a frame that does
// not paint over all of the surface depends on what was there and is always drawn.
TEST_F(SpriteEngineTest, FlipShowsOnlyFramesThatDrawSomethingNew) {
  CountingPresenter screen;
  draw.SetPresenter(&screen);
  auto pic = SolidPicture(800, 600, 2, {0x0000FF, 0xFFFF00});
  auto small = SolidPicture(10, 10, 1, {0xFF0000});
  auto frame = [&](int pattern, int smallX, const std::string& text) {
    draw.Draw(*pic, pattern, 0, 0);
    draw.Draw(*small, 0, smallX, 5);
    draw.GetCanvas().TextOut(100, 100, text);
    draw.Flip();
  };
  frame(0, 5, "A");
  frame(0, 5, "A");
  EXPECT_EQ(screen.shown, 1);
  frame(0, 6, "A");  // a sprite moved by one pixel
  frame(0, 6, "B");  // a text changed
  frame(1, 6, "B");  // another pattern
  EXPECT_EQ(screen.shown, 4);
  EXPECT_EQ(draw.PixelAt(700, 500), 0xFFFF00u);
  EXPECT_EQ(draw.PixelAt(7, 7), 0xFF0000u);
  // Drawing only part of the surface builds on the frame before: never left out.
  draw.Draw(*small, 0, 50, 50);
  EXPECT_EQ(draw.PixelAt(55, 55), 0xFF0000u);  // read mid-frame: the drawing so far
  draw.Flip();
  draw.Draw(*small, 0, 50, 50);
  draw.Flip();
  EXPECT_EQ(screen.shown, 6);
  draw.Fill(0);
  draw.Flip();
  draw.Fill(0);
  draw.Flip();
  EXPECT_EQ(screen.shown, 7);
  EXPECT_EQ(draw.FlipCount(), 9);
}

}  // namespace
