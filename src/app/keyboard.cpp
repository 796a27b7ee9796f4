#include <string_view>

#include "app/main_form.h"

namespace krantovar {

namespace {

// Letter keys type capitals, digit keys digits, and the codes 97..122 (numeric pad 1..9, the
// pad's operator keys, F1..F11) small letters.
constexpr std::string_view kTypingAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";

void TypeCharacter(std::string& text, uint16_t key) {
  const char c = static_cast<char>(key & 0xFF);
  if (kTypingAlphabet.find(c) != std::string_view::npos) text.push_back(c);
}

void RemoveCharacter(std::string& text) {
  if (!text.empty()) text.pop_back();
}

}  // namespace

void TMainForm::FormKeyDown(uint16_t key, platform::ShiftState shift) {
  using platform::vk::Back;
  using platform::vk::Escape;
  using platform::vk::Return;
  const bool enterNoAlt = key == Return && !shift.Alt;

  switch (ScreenState) {
    case ssSplash:
      if (key == Escape) SetScreen(ssMainMenu);
      if (enterNoAlt) SetScreen(ssMainMenu);
      break;

    case ssMainMenu:
      if (key == Escape) GameMainExitClick();
      // While the exit confirmation is open, Enter does not start a race behind it.
      if (enterNoAlt && !Flags.GameMainExit) SetScreen(ssRace);
      break;

    case ssRace: {
      const bool levelTimersOff = !World.Timer_Level.Enabled() && !World.Timer_LevCompl.Enabled();
      if (key == 'P' && levelTimersOff && !Flags.GameMainExit) {
        World.Race.Paused = !World.Race.Paused;
        World.Race.RaceRunning = !World.Race.RaceRunning;
        Timer1.SetEnabled(!Timer1.Enabled());
      }
      if (shift.Ctrl && World.Race.RaceRunning && World.Race.GunsLoaded &&
          !World.Race.BulletFlying) {
        World.FireBullet();
        --World.Race.Ammo;
        if (World.Race.Ammo == 0) World.Race.GunsLoaded = false;
      }
      if (key == Escape && levelTimersOff && !World.Race.Paused && !Flags.GameMainExit) {
        World.Race.RaceRunning = false;
        GameMainExitClick();
      }
      break;
    }

    case ssHelp:
      if (key == Escape) {
        // With the exit confirmation open, Esc closes it instead of leaving the screen.
        if (Flags.GameMainExit)
          GameMainExitClick();
        else
          SetScreen(ssMainMenu);
      }
      break;

    case ssOptions:
      if (key == Escape) {
        if (Flags.GameMainExit)
          GameMainExitClick();
        else
          SetScreen(ssMainMenu);
      }
      if (key == Back && Flags.GamegoEdit) RemoveCharacter(Edit1);
      if (Flags.GamegoEdit && CountryTextWidth + 15 <= 180 && TypingDelayTicks == 0 &&
          Country.size() <= 9) {
        TypingDelayTicks = 3;
        TypeCharacter(Edit1, key);
      }
      break;

    case ssHighScore:
      if (key == Escape) {
        if (Flags.GameMainExit) {
          GameMainExitClick();
        } else if (Flags.GameClearHighScore) {
          SetScreen(ssHighScore);
          GameClearHighScoreClick();
        } else {
          SetScreen(ssMainMenu);
        }
      }
      break;

    case ssGameOver: {
      const bool qualifies = World.Score > HighScores[9].Points;
      if ((key == Escape || key == Return) && !qualifies && !Timer1.Enabled()) {
        App.GetClock().Sleep(200);
        SetScreen(ssMainMenu);
      }
      if (key == Back && Flags.GamegoEdit) RemoveCharacter(Edit2);
      if (Flags.GamegoEdit && Edit2.size() < 10) TypeCharacter(Edit2, key);
      if (enterNoAlt && !PlayerName.empty() && World.Score > HighScores[9].Points) {
        InsertHighScore(PlayerName, World.Score);
        if (Flags.GameSendResult) SubmitScore();
        SetScreen(ssHighScore);
      }
      break;
    }

    default: break;
  }

  if (key == Return && shift.Alt) GameFullScreenClick();
}

}  // namespace krantovar
