// The game-over screen: after five seconds a score good enough for the table asks for a name,
// typed or picked with the controller, and may be sent to the score server.
#include <string_view>

#include "platform/clock.h"
#include "platform/key_names.h"
#include "platform/surface.h"
#include "race/race_world.h"
#include "screens/field_typing.h"
#include "screens/flags.h"
#include "screens/menu_assets.h"
#include "screens/menu_sprites.h"
#include "screens/note.h"
#include "screens/player_profile.h"
#include "screens/score_exchange.h"
#include "screens/score_server_link.h"
#include "screens/screens.h"
#include "screens/settings_saver.h"
#include "screens/typing.h"

namespace krantovar {

namespace {
// The plate a score without a place is shown on.
constexpr Box kScorePlate{220, 580, 230, 310};
constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
}  // namespace

GameOverScreen::GameOverScreen(ScreenCanvas& canvas, ScreenSwitch& screens, SoundRequests& sounds,
                               platform::Window& window, platform::Clock& clock, RaceWorld& world,
                               ProgramFlags& flags, PlayerProfile& profile, FieldTyping& typing,
                               const PlayerKeys& keys, const MenuControl& menu, NameEntry& name,
                               SettingsSaver& saver, ScoreServerLink& online)
    : Screen(canvas, screens, ssGameOver),
      sounds_(sounds),
      window_(window),
      clock_(clock),
      world_(world),
      flags_(flags),
      profile_(profile),
      typing_(typing),
      keys_(keys),
      menu_(menu),
      name_(name),
      saver_(saver),
      online_(online) {}

void GameOverScreen::Enter() {
  canvas_.AddPicture("gameOver", 0, 0, -1);
  sounds_.PlayMusic(MusicGroup::GameOver);
  // The name entry waits five seconds; the pointer stays hidden until then.
  screens_.ScreenTimer.SetEnabled(false);
  screens_.ScreenTimer.SetInterval(5000);
  screens_.ScreenTimer.SetEnabled(true);
}

void GameOverScreen::Leave() {
  canvas_.SpriteEngine.ClearAll();
  world_.ClearGameOver();
  flags_.NameEntryOpen = false;
  flags_.FieldTakesTyping = false;
  flags_.SendScoreTicked = false;
  saver_.SaveSettings();
}

void GameOverScreen::ScreenTimerDue() {
  screens_.ScreenTimer.SetEnabled(false);
  window_.SetCursor(platform::PointerShape::crDefault);
  if (profile_.Qualifies(world_.State().Score)) name_.Toggle();
}

bool GameOverScreen::ScoreWithoutPlaceShown() const {
  return !flags_.NameEntryOpen && !screens_.ScreenTimer.Enabled() &&
         !profile_.Qualifies(world_.State().Score);
}

void GameOverScreen::Frame(int) {
  canvas_.PanelFrameStart();
  if (flags_.NameEntryOpen) profile_.PlayerName = typing_.NameTyped;
  // A score without a place is shown on a plate like a note's, with how to go on.
  if (ScoreWithoutPlaceShown()) {
    Note::DrawPlate(canvas_.Display, kScorePlate.x0, kScorePlate.y0,
                    kScorePlate.x1 - kScorePlate.x0, kScorePlate.y1 - kScorePlate.y0);
  }
  canvas_.WriteTexts(Texts());
}

std::vector<ScreenText> GameOverScreen::Texts() const {
  std::vector<ScreenText> out;
  if (ScoreWithoutPlaceShown()) {
    const std::string score = "YOUR SCORE: " + std::to_string(world_.State().Score);
    const std::string goOn = keys_.Bound.KeyText(Action::MenuPress, 1) +
                             ", a click or the controller's " +
                             keys_.Bound.PadText(Action::MenuPress, 1) + " goes on";
    out.push_back(
        {20, canvas_.CentredX(400, 20, score), kScorePlate.y0 + 14, score, Note::kTextColour});
    out.push_back(
        {14, canvas_.CentredX(400, 14, goOn), kScorePlate.y0 + 50, goOn, Note::kHintColour});
    return out;
  }
  if (!flags_.NameEntryOpen) return out;
  const std::string score = std::to_string(world_.State().Score);
  out.push_back({20, canvas_.CentredX(400, 20, score), 210, score});
  out.push_back({20, canvas_.CentredX(400, 20, profile_.PlayerName), 310, profile_.PlayerName});
  // What confirms the name, in the panel's room below the field (beside the send box when
  // there is one), with the keys in force or the controller's buttons.
  const bool server = online_.HasScoreServer();
  const auto pad = [](int button) { return platform::PadButtonName(button); };
  std::vector<std::string> hint;
  if (keys_.PadLastUsed) {
    hint.push_back(pad(kPadStart) + " confirms the name, " + pad(kPadB) + " takes a letter back");
    hint.push_back(pad(kPadUp) + " / " + pad(kPadDown) + " turn the letter, " + pad(kPadA) +
                   " adds one");
    if (server) hint.push_back(pad(kPadX) + " ticks the box to send it online");
  } else {
    hint.push_back(keys_.Bound.KeyText(Action::MenuPress, 1) + " confirms the name, " +
                   keys_.Bound.KeyText(Action::MenuBack, 1) + " skips it");
    if (server) hint.push_back("Tab ticks the box to send it online");
  }
  const int centre = server ? 450 : 400;
  for (size_t i = 0; i < hint.size(); ++i)
    out.push_back(
        {13, canvas_.CentredX(centre, 13, hint[i]), 366 + 20 * int(i), hint[i], Note::kHintColour});
  return out;
}

bool GameOverScreen::LeaveWithoutPlace() {
  if (profile_.Qualifies(world_.State().Score) || screens_.ScreenTimer.Enabled()) return false;
  clock_.Sleep(200);
  screens_.SetScreen(ssMainMenu);
  return true;
}

void GameOverScreen::Confirm() {
  if (LeaveWithoutPlace()) return;
  if (!profile_.PlayerName.empty() && profile_.Qualifies(world_.State().Score)) {
    saver_.InsertHighScore(profile_.PlayerName, world_.State().Score);
    if (flags_.SendScoreTicked) online_.SubmitScore(world_.State().Score);
    screens_.SetScreen(ssHighScore);
  }
}

void GameOverScreen::Skip() {
  if (LeaveWithoutPlace()) return;
  // The name entry can be skipped: the score is then not entered.
  if (profile_.Qualifies(world_.State().Score) && flags_.NameEntryOpen)
    screens_.SetScreen(ssMainMenu);
}

void GameOverScreen::TakeLetterBack() {
  if (flags_.FieldTakesTyping) RemoveCharacter(typing_.NameTyped);
}

void GameOverScreen::ToggleSend() {
  if (!flags_.NameEntryOpen) return;
  name_.ToggleSend();
  sounds_.PlaySound(MenuSound("button_down"));
}

void GameOverScreen::Key(uint16_t key, platform::ShiftState shift) {
  switch (key) {
    case platform::vk::Escape: Skip(); return;
    // Tab ticks the send box, so that the keyboard alone can send a score.
    case platform::vk::Tab: ToggleSend(); return;
    case platform::vk::Back: TakeLetterBack(); return;
    // Alt+Enter switches the window's mode; like Enter, it still goes on from a score
    // without a place.
    case platform::vk::Return:
      if (shift.Alt)
        LeaveWithoutPlace();
      else
        Confirm();
      return;
    default:
      if (flags_.FieldTakesTyping && typing_.NameTyped.size() < NameEntry::kMostLetters)
        TypeCharacter(typing_.NameTyped, key);
  }
}

bool GameOverScreen::PointerMove() {
  window_.SetCursor(kNameField.Contains(menu_.MouseX, menu_.MouseY)
                        ? platform::PointerShape::crIBeam
                        : platform::PointerShape::crDefault);
  return false;
}

void GameOverScreen::PointerDown(platform::MouseButton button) {
  if (button != platform::MouseButton::Left || screens_.ScreenTimer.Enabled()) return;
  // A score without a place has no name to take: any click goes on, as Enter and Esc do.
  if (LeaveWithoutPlace()) return;
  if (!typing_.NameTyped.empty()) flags_.FieldTakesTyping = false;
  if (kNameField.Contains(menu_.MouseX, menu_.MouseY)) {
    flags_.FieldTakesTyping = true;
    sounds_.PlaySound(MenuSound("button_down"));
  } else if (kSendBox.Contains(menu_.MouseX, menu_.MouseY)) {
    name_.ToggleSend();
    sounds_.PlaySound(MenuSound("button_down"));
  }
}

bool GameOverScreen::PadButton(int button) {
  if (!flags_.NameEntryOpen) {
    if (button != kPadStart) return false;
    Confirm();
    return true;
  }
  if (button == kPadUp || button == kPadDown) name_.TurnLetter(button == kPadUp ? 1 : -1);
  if (button == kPadA) name_.AddLetter();
  // X ticks the send box, so that the controller alone can send a score.
  if (button == kPadX) ToggleSend();
  if (button == kPadStart) Confirm();
  if (button == kPadB) {
    // B takes the last letter back; with none left it skips the entry.
    if (typing_.NameTyped.empty()) {
      Skip();
    } else {
      flags_.FieldTakesTyping = true;
      TakeLetterBack();
    }
  }
  return true;
}

// ---- The name entry ----

void NameEntry::Toggle() {
  flags_.NameEntryOpen = !flags_.NameEntryOpen;
  if (!flags_.NameEntryOpen) return;
  const platform::Picture& pic = canvas_.FindImage(MenuPicture("Enter_Name"));
  const double x = (platform::Display::kWidth - pic.PatternWidth()) / 2.0;
  const double y = (platform::Display::kHeight - pic.PatternHeight()) / 2.0;
  // The send box is offered only where there is a server to send to. Added first: of two
  // pictures at one depth the later one is drawn below.
  if (ScoreServerSet(server_))
    canvas_.SpriteEngine.Add<OverlayPicture>(canvas_.FindImage(MenuPicture("Enter_Name_Box")),
                                             x + 16, y + 210, 0);
  canvas_.SpriteEngine.Add<OverlayPicture>(canvas_.FindImage(MenuPicture("Enter_Name")), x, y, 0);
  // The field takes typing at once, also over a remembered name: Backspace changes it, so a
  // second player at the same computer is not entered under the first one's name.
  flags_.FieldTakesTyping = true;
}

void NameEntry::ToggleSend() {
  // Without a server there is nothing to send to: the box takes no mark.
  flags_.SendScoreTicked = !flags_.SendScoreTicked && ScoreServerSet(server_);
  for (platform::Sprite* s : canvas_.SpriteEngine.Sprites()) {
    auto* menu = dynamic_cast<OverlayPicture*>(s);
    if (menu && menu->Image == &canvas_.FindImage(MenuPicture("Enter_Name_Send"))) s->Kill();
  }
  if (flags_.SendScoreTicked)
    canvas_.SpriteEngine.Add<OverlayPicture>(canvas_.FindImage(MenuPicture("Enter_Name_Send")), 200,
                                             364, 1);
}

void NameEntry::TurnLetter(int step) {
  std::string& name = typing_.NameTyped;
  flags_.FieldTakesTyping = true;
  if (name.empty()) {
    name.push_back(step > 0 ? kNameLetters.front() : kNameLetters.back());
    return;
  }
  const size_t at = kNameLetters.find(name.back());
  const int n = int(kNameLetters.size());
  const int i = at == std::string_view::npos ? 0 : ((int(at) + step) % n + n) % n;
  name.back() = kNameLetters[size_t(i)];
}

void NameEntry::AddLetter() {
  std::string& name = typing_.NameTyped;
  flags_.FieldTakesTyping = true;
  if (name.size() >= kMostLetters) return;
  // The new letter starts as the one before it, so that a doubled letter costs one press.
  name.push_back(name.empty() ? kNameLetters.front() : name.back());
}

}  // namespace krantovar
