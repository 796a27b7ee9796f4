#include "app/still_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/pictures.h"
#include "platform/surface.h"

namespace {

// A sprite of its own kind: its moves may do anything.
class Mover : public platform::Sprite {
 public:
  using Sprite::Sprite;
  void OnMove(int) override { X += 1; }
};

std::unique_ptr<platform::Picture> TwoPatterns() {
  std::vector<uint8_t> rgba(size_t(20) * 10 * 4, 255);
  return std::make_unique<platform::Picture>("two", 10, 10, 2, rgba.data(), true);
}

// Only pictures that stand still (and backdrops) make a still scene; its looks change with
// anything that changes what is drawn, so that two ticks leaving equal looks drew the same.
TEST(StillScene, LooksOfStillPicturesOnlyAndTheyChangeWithTheScene) {
  platform::Display display;
  platform::SpriteEngine engine(display);
  const auto picture = TwoPatterns();
  auto empty = krantovar::StillSceneLooks(engine);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  platform::ImageSprite* still = engine.AddPicture(*picture, 10, 20, 1);
  engine.Add<platform::BackgroundSprite>()->Image = picture.get();
  const auto before = krantovar::StillSceneLooks(engine);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->size(), 2u);
  engine.MoveAll(16);
  EXPECT_EQ(krantovar::StillSceneLooks(engine), before);  // still pictures' moves change nothing

  struct Change {
    const char* what;
    std::function<void()> make, undo;
  };
  const Change changes[] = {
      {"moved", [&] { still->X = 11; }, [&] { still->X = 10; }},
      {"another pattern", [&] { still->FrameStart = 1; }, [&] { still->FrameStart = 0; }},
      {"hidden", [&] { still->Visible = false; }, [&] { still->Visible = true; }},
      {"raised", [&] { still->Z = 2; }, [&] { still->Z = 1; }},
  };
  for (const Change& c : changes) {
    c.make();
    const auto changed = krantovar::StillSceneLooks(engine);
    ASSERT_TRUE(changed) << c.what;
    EXPECT_NE(changed, before) << c.what;
    c.undo();
    EXPECT_EQ(krantovar::StillSceneLooks(engine), before) << c.what;
  }

  still->Kill();  // dying: drawn until collected, then gone
  EXPECT_NE(krantovar::StillSceneLooks(engine), before);
  engine.CollectDead();
  EXPECT_EQ(krantovar::StillSceneLooks(engine)->size(), 1u);

  platform::ImageSprite* animated = engine.AddPicture(*picture, 0, 0, 0);
  animated->FrameCount = 2;
  animated->FrameSpeed = 0.5;
  EXPECT_FALSE(krantovar::StillSceneLooks(engine)) << "an animation running";
  animated->FrameSpeed = 0;
  EXPECT_TRUE(krantovar::StillSceneLooks(engine));
  engine.Add<Mover>();
  EXPECT_FALSE(krantovar::StillSceneLooks(engine)) << "a sprite of its own kind";
}

}  // namespace
