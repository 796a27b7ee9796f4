// The overlays laid over a screen without changing it: the exit confirmation, the high-score
// table's clear confirmation and the game over's name entry with its send box. Each is shown
// while its switch in the game's flags is on (the trace shows the switches).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input.h"
#include "screens/confirmations.h"

namespace platform {
class Application;
class Window;
}  // namespace platform

namespace krantovar {

class MenuControl;
class Overlays;
class PlayerProfile;
class RaceScreen;
class RaceWorld;
class ScreenCanvas;
class ScreenSwitch;
class SoundRequests;
class WebPages;
struct FieldTyping;
struct ProgramFlags;
struct ScoreServerSettings;

// "Do you really want to quit?" over the main menu, a panel or the race.
class ExitConfirmation {
 public:
  // `overlays` light its choices; `race` is held while it is open over the race and resumed or
  // given up by its answer; `profile` says whether a race given up goes on to the name entry;
  // the main menu's YES opens the play page through `web` and ends `app`.
  ExitConfirmation(Overlays& overlays, ScreenCanvas& canvas, ScreenSwitch& screens,
                   ProgramFlags& flags, RaceWorld& world, RaceScreen& race,
                   platform::Window& window, SoundRequests& sounds, const PlayerProfile& profile,
                   WebPages& web, platform::Application& app)
      : overlays_(overlays),
        canvas_(canvas),
        screens_(screens),
        flags_(flags),
        world_(world),
        race_(race),
        window_(window),
        sounds_(sounds),
        profile_(profile),
        web_(web),
        app_(app) {}
  // Opens it (holding a race) or closes it (resuming nothing: the answer does that). A
  // paused race takes it only when the window is being closed (`overPause`).
  void Toggle(bool overPause = false);
  // The answer, the same from the pointer, the keyboard or a controller: in a race YES gives
  // the race up, elsewhere it ends the game.
  void Answer(bool yes);

 private:
  Overlays& overlays_;
  ScreenCanvas& canvas_;
  ScreenSwitch& screens_;
  ProgramFlags& flags_;
  RaceWorld& world_;
  RaceScreen& race_;
  platform::Window& window_;
  SoundRequests& sounds_;
  const PlayerProfile& profile_;
  WebPages& web_;
  platform::Application& app_;
};

class ClearConfirmation {
 public:
  // `profile`: the table put back to the defaults.
  ClearConfirmation(Overlays& overlays, ScreenCanvas& canvas, ScreenSwitch& screens,
                    ProgramFlags& flags, PlayerProfile& profile)
      : overlays_(overlays), canvas_(canvas), screens_(screens), flags_(flags), profile_(profile) {}
  void Toggle();
  // YES puts the default table back.
  void Answer(bool yes);
  // The default table comes back, and the high-score screen shows it.
  void ResetTable();

 private:
  Overlays& overlays_;
  ScreenCanvas& canvas_;
  ScreenSwitch& screens_;
  ProgramFlags& flags_;
  PlayerProfile& profile_;
};

class NameEntry {
 public:
  // `typing`: the name as it is typed; `server`: the score server the send box sends to.
  NameEntry(ScreenCanvas& canvas, ProgramFlags& flags, FieldTyping& typing,
            const ScoreServerSettings& server)
      : canvas_(canvas), flags_(flags), typing_(typing), server_(server) {}
  void Toggle();
  // The send box: marked only when there is a server to send to.
  void ToggleSend();
  // By controller: the D-pad turns the last letter, A adds one.
  void TurnLetter(int step);
  void AddLetter();
  // The longest name the field takes.
  static constexpr size_t kMostLetters = 10;

 private:
  ScreenCanvas& canvas_;
  ProgramFlags& flags_;
  FieldTyping& typing_;
  const ScoreServerSettings& server_;
};

// The overlays of the game, one of each, and the YES and NO the two confirmations share.
class Overlays final : public Confirmations {
 public:
  // Each overlay takes its own parts from these; the confirmations' choices are lit through
  // `menu`, and its switches are in `flags`.
  Overlays(ScreenCanvas& canvas, ScreenSwitch& screens, ProgramFlags& flags, MenuControl& menu,
           SoundRequests& sounds, platform::Window& window, RaceWorld& world, RaceScreen& race,
           PlayerProfile& profile, WebPages& web, platform::Application& app, FieldTyping& typing,
           const ScoreServerSettings& server)
      : Exit(*this, canvas, screens, flags, world, race, window, sounds, profile, web, app),
        Clear(*this, canvas, screens, flags, profile),
        Name(canvas, flags, typing, server),
        canvas_(canvas),
        screens_(screens),
        flags_(flags),
        menu_(menu),
        sounds_(sounds),
        window_(window) {}
  Overlays(const Overlays&) = delete;
  Overlays& operator=(const Overlays&) = delete;

  // The exit confirmation, which the main menu, the panels and the race all open.
  ExitConfirmation Exit;
  // The high-score screen's confirmation before the table goes back to the defaults.
  ClearConfirmation Clear;
  // The game over's name entry with its send box, for a score good enough for the table.
  NameEntry Name;

  // The choice lit in the open confirmation: NO until the player moves to YES.
  bool ConfirmYesLit = false;
  // Lights the chosen choice (adds its lit picture; the caller removes the old one).
  void LightChoice();
  // Kills every highlight and lights the chosen choice.
  void ShowChoice();
  // The pointer on a choice makes it the lit one; elsewhere the lit choice stays lit.
  bool HoverChoices() override;
  // The exit confirmation is showing.
  bool ExitOpen() const override;
  // The high-score screen's clear confirmation is showing.
  bool ClearOpen() const override;
  void ToggleExit() override { Exit.Toggle(); }
  void AnswerExit(bool yes) override { Exit.Answer(yes); }
  // A key while a confirmation is open answers it or moves its choice; every other key is
  // swallowed. False when no confirmation is open.
  bool Key(uint16_t key, platform::ShiftState shift);
  // A confirmation never outlives its screen: leaving the screen closes it.
  void CloseConfirmations();

 private:
  ScreenCanvas& canvas_;
  ScreenSwitch& screens_;
  ProgramFlags& flags_;
  MenuControl& menu_;
  SoundRequests& sounds_;
  platform::Window& window_;
};

}  // namespace krantovar
