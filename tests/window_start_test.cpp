// A game starting in a real window (SDL's offscreen video and dummy sound, the real clock):
// what its first frame does not need waits until that frame is shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "window_game.h"

namespace {

TEST(WindowStart, SoundMusicControllersAndTheFirstSaveComeRightAfterTheFirstFrame) {
  kvtest::TempWorkDir work;
  kvtest::WindowGame g;
  if (!g.Unavailable().empty()) GTEST_SKIP() << g.Unavailable();
  g.Start(work.Path());
  krantovar::MainWindow& form = *g.form;
  const std::string config = (work.Path() / "Config.cfg").string();

  // The splash asked for its music, and a sound before the waves are there is let go.
  EXPECT_FALSE(form.SoundDevice.Started());
  EXPECT_FALSE(form.SoundDevice.Open());
  EXPECT_EQ(form.SoundEffects.Count(), 0u);
  EXPECT_EQ(form.SongHandle, 0);
  EXPECT_NO_THROW(form.PlaySound("button_down"));
  EXPECT_FALSE(std::filesystem::exists(config));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);

  for (int pass = 0; pass < 100 && form.TheGame.Canvas.Display.ShownCount() == 0; ++pass)
    g.app->RunOnce(form, *g.window, form.TheGame.Canvas.Display);
  ASSERT_GT(form.TheGame.Canvas.Display.ShownCount(), 0u);

  EXPECT_TRUE(form.SoundDevice.Started());
  EXPECT_TRUE(form.SoundDevice.Open()) << "the dummy sound device did not open";
  EXPECT_GT(form.SoundEffects.Count(), 0u);
  EXPECT_NE(form.SongHandle, 0) << "the splash's music did not start";
  EXPECT_NO_THROW(form.PlaySound("button_down"));
  EXPECT_TRUE(std::filesystem::exists(config));
  // The controllers are looked for as the next events are read.
  g.app->RunOnce(form, *g.window, form.TheGame.Canvas.Display);
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
