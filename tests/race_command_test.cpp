// The race's one input: the tick command, as text and as the race applies it.
#include <gtest/gtest.h>

#include "race/race_frame.h"
#include "race/tick_command.h"
#include "race_rig.h"

namespace {

using krantovar::Confirmation;
using krantovar::TickCommand;

// Builds a command field by field for the text tests; each character of `held` sets the flag at
// its index, a '.' leaving it false and any other character setting it true.
TickCommand Command(uint32_t t, uint8_t mc, std::string_view held, bool fire, bool pause,
                    Confirmation c, bool inactive) {
  TickCommand command;
  command.timeMs = t;
  command.moveCount = mc;
  for (size_t i = 0; i < held.size(); ++i) command.held[i] = held[i] != '.';
  command.fire = fire;
  command.pause = pause;
  command.confirmation = c;
  command.windowInactive = inactive;
  return command;
}

// Each case is checked both ways: ToString must give exactly the text, and Parse of that text must
// give back an equal command, so the widest time (4294967295) and move count (255) must survive
// the round trip.
TEST(TickCommandText, ReadsBackToTheSameCommand) {
  const struct {
    TickCommand command;
    const char* text;
  } cases[] = {
      {Command(0, 1, ".......", false, false, Confirmation::None, false), "t=0 mc=1 held=......."},
      {Command(4294967295u, 255, "UDLR123", true, true, Confirmation::Held, true),
       "t=4294967295 mc=255 held=UDLR123 fire pause hold inactive"},
      {Command(1230, 2, "U..R.2.", false, false, Confirmation::Resumed, false),
       "t=1230 mc=2 held=U..R.2. resume"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.command.ToString(), c.text);
    EXPECT_EQ(TickCommand::Parse(c.text), c.command) << c.text;
  }
}

// Each text strays from a written one by one thing: a missing or repeated field, a held string one
// short or with a letter out of place, a move count past 255, a negative or suffixed time, an
// unknown or repeated word, or both confirmation words. Parse must give nullopt for every one.
TEST(TickCommandText, RefusesWhatNoCommandWrites) {
  for (const char* text :
       {"", "t=1 mc=1", "t=1 held=.......", "mc=1 held=.......", "t=1 mc=1 held=......",
        "t=1 mc=1 held=D......", "t=1 mc=256 held=.......", "t=-1 mc=1 held=.......",
        "t=1 mc=1 held=....... jump", "t=1 mc=1 held=....... fire fire",
        "t=1 mc=1 held=....... hold resume", "t=1 t=2 mc=1 held=.......", "t=1x mc=1 held=......."})
    EXPECT_EQ(TickCommand::Parse(text), std::nullopt) << text;
}

// What was pressed since the last tick takes effect at the start of the next, before anything
// moves; the confirmation holds the race and its answer resumes it.
TEST(RaceCommand, PressesTakeEffectAtTheNextTick) {
  kvtest::RaceRig g;
  g.Step(5);
  ASSERT_TRUE(g.R().RaceRunning);

  // The same pause command toggles: the first step pauses and stops the race, and the second
  // resumes it.
  TickCommand pause;
  pause.pause = true;
  g.Step(pause);
  EXPECT_TRUE(g.R().Paused);
  EXPECT_FALSE(g.R().RaceRunning);
  g.Step(pause);
  EXPECT_FALSE(g.R().Paused);
  EXPECT_TRUE(g.R().RaceRunning);

  TickCommand hold;
  hold.confirmation = Confirmation::Held;
  g.Step(hold);
  EXPECT_FALSE(g.R().RaceRunning);
  EXPECT_TRUE(g.world.ConfirmationOpen());
  // The banners hide under the confirmation.
  const auto measure = [](const std::string&, int) { return 10; };
  for (const auto& t : krantovar::RaceHudTexts(g.world, 5000, measure)) EXPECT_NE(t.Text, "PAUSE");
  TickCommand resume;
  resume.confirmation = Confirmation::Resumed;
  g.Step(resume);
  EXPECT_TRUE(g.R().RaceRunning);
  EXPECT_FALSE(g.world.ConfirmationOpen());
}

TEST(RaceCommand, AWindowClosedOverAPauseHoldsTheRaceUnpaused) {
  kvtest::RaceRig g;
  g.Step(5);
  TickCommand pause;
  pause.pause = true;
  g.Step(pause);
  ASSERT_TRUE(g.R().Paused);
  EXPECT_FALSE(g.world.CanHold());  // the leave key waits for the pause to end
  TickCommand hold;
  hold.confirmation = Confirmation::Held;
  // The hold still arrives while paused. It clears the pause, yet the race stays stopped under the
  // confirmation.
  g.Step(hold);
  EXPECT_FALSE(g.R().Paused);
  EXPECT_FALSE(g.R().RaceRunning);
}

TEST(RaceCommand, ThePauseWaitsOutTheLevelIntro) {
  kvtest::RaceRig g(/*skipIntro=*/false);
  ASSERT_TRUE(g.world.InLevelIntroOrCountdown());
  TickCommand pause;
  pause.pause = true;
  // In the intro the pause command changes nothing, and holding stays refused.
  g.Step(pause);
  EXPECT_FALSE(g.R().Paused);
  EXPECT_FALSE(g.world.CanHold());
}

TEST(RaceCommand, TheLastCommandIsWhatTheCarReads) {
  kvtest::RaceRig g;
  g.Hold(platform::vk::Left);
  g.Step();
  EXPECT_TRUE(g.world.Command().Has(platform::isLeft));
  // After this one step, the stored command's time trails the rig's clock by 15 ms.
  EXPECT_EQ(g.world.Command().timeMs, g.clock.Milliseconds() - 15);
}

}  // namespace
