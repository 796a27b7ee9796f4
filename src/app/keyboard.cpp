/*
 * Handles key presses for TMainForm: an open confirmation takes a key first, otherwise the key is
 * dispatched by ScreenState, and Alt+Enter toggles full screen afterwards on any screen. Typing
 * keeps only characters of kTypingAlphabet, and on the options screen TypingResumesAt spaces typed
 * characters at least kTypingDelayMs apart.
 */
#include <string_view>

#include "app/main_form.h"

namespace krantovar {

namespace {

// Letter keys type capitals, digit keys digits, and the codes 97..122 (numeric pad 1..9, the
// pad's operator keys, F1..F11) small letters.
constexpr std::string_view kTypingAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";

// Only the key's low byte is looked up: 'A' (65) appends A, and a byte outside the alphabet is
// dropped.
void TypeCharacter(std::string& text, uint16_t key) {
  const char c = static_cast<char>(key & 0xFF);
  if (kTypingAlphabet.find(c) != std::string_view::npos) text.push_back(c);
}

void RemoveCharacter(std::string& text) {
  if (!text.empty()) text.pop_back();
}

bool IsModifier(uint16_t key) {
  using namespace platform::vk;
  return key == Shift || key == Control || key == Menu;
}

}  // namespace

// The difference is taken as signed 32 bits so that a resume time already passed gives zero:
// resuming at 1000, the clock at 900 leaves 100, and at 1200 it leaves 0.
uint32_t TMainForm::TypingDelayLeft() const {
  const auto left = int32_t(TypingResumesAt - App.GetClock().Milliseconds());
  return left > 0 ? uint32_t(left) : 0;
}

void TMainForm::Fire() { World.Fire(); }

void TMainForm::FormKeyDown(uint16_t key, platform::ShiftState shift) {
  using platform::vk::Back;
  using platform::vk::Escape;
  using platform::vk::Return;
  const bool enterNoAlt = key == Return && !shift.Alt;
  // A key the confirmation takes does nothing else, not even Alt+Enter.
  if (ConfirmationKey(key, shift)) return;

  switch (ScreenState) {
    case ssSplash:
      if (key == Escape) SetScreen(ssMainMenu);
      if (enterNoAlt) SetScreen(ssMainMenu);
      break;

    case ssMainMenu:
      if (key == Escape) GameMainExitClick();
      // Enter presses the lit button; with none lit it starts a race.
      if (enterNoAlt && !PressMenuFocus()) SetScreen(ssRace);
      MenuMoveKey(key);
      break;

    case ssRace: {
      // Escape leaves the race only outside the level intro and countdown and while not paused;
      // the race is marked stopped before the exit.
      const bool levelTimersOff = !World.InLevelIntroOrCountdown();
      // Timer1 is flipped only when TogglePause returns true.
      if (key == 'P' && World.TogglePause()) Timer1.SetEnabled(!Timer1.Enabled());
      if (shift.Ctrl) Fire();
      if (key == Escape && levelTimersOff && !World.Race.Paused) {
        World.Race.RaceRunning = false;
        GameMainExitClick();
      }
      break;
    }

    case ssHelp:
      if (key == Escape) SetScreen(ssMainMenu);
      if (enterNoAlt) PressMenuFocus();
      MenuMoveKey(key);
      break;

    case ssOptions:
      if (key == Escape) SetScreen(ssMainMenu);
      if (enterNoAlt) PressMenuFocus();
      // A key that moves the menu focus goes no further.
      if (MenuMoveKey(key)) break;
      if (key == Back && Flags.GamegoEdit) RemoveCharacter(Edit1);
      // A modifier types nothing and must not hold up the letter it modifies.
      if (Flags.GamegoEdit && !IsModifier(key) && CountryTextWidth + 15 <= 180 &&
          TypingDelayLeft() == 0 && Country.size() <= 9) {
        TypingResumesAt = App.GetClock().Milliseconds() + kTypingDelayMs;
        TypeCharacter(Edit1, key);
      }
      break;

    case ssHighScore:
      if (key == Escape) SetScreen(ssMainMenu);
      if (enterNoAlt) PressMenuFocus();
      MenuMoveKey(key);
      break;

    case ssGameOver: {
      // The score qualifies when it beats the tenth table entry. A score that does not qualify
      // leaves on Escape or Return once Timer1 is off, after a 200 ms pause.
      const bool qualifies = World.Score > HighScores[9].Points;
      if ((key == Escape || key == Return) && !qualifies && !Timer1.Enabled()) {
        App.GetClock().Sleep(200);
        SetScreen(ssMainMenu);
      }
      // The name entry can be skipped: the score is then not entered.
      if (key == Escape && qualifies && Flags.GameEnterName) {
        SetScreen(ssMainMenu);
        break;
      }
      if (key == Back && Flags.GamegoEdit) RemoveCharacter(Edit2);
      if (Flags.GamegoEdit && Edit2.size() < 10) TypeCharacter(Edit2, key);
      // The score is entered into the table before it is sent and before the table is shown.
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
