// The game-over screen: after five seconds a score good enough for the table asks for a name,
// typed or picked with the controller, and may be sent to the score server.
#include <string_view>

#include "platform/key_names.h"
#include "platform/surface.h"
#include "race/race_world.h"
#include "screens/game.h"
#include "screens/menu_assets.h"
#include "screens/menu_sprites.h"
#include "screens/score_exchange.h"
#include "screens/typing.h"

namespace krantovar {

namespace {
// The plate a score without a place is shown on.
constexpr Box kScorePlate{220, 580, 230, 310};
constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
}  // namespace

GameOverScreen::GameOverScreen(Game& game) : Screen(game.Canvas, game, ssGameOver), game_(game) {}

void GameOverScreen::Enter() {
  game_.Canvas.AddPicture("gameOver", 0, 0, -1);
  game_.PlayMusic(MusicGroup::GameOver);
  // The name entry waits five seconds; the pointer stays hidden until then.
  game_.ScreenTimer.SetEnabled(false);
  game_.ScreenTimer.SetInterval(5000);
  game_.ScreenTimer.SetEnabled(true);
}

void GameOverScreen::Leave() {
  game_.Canvas.SpriteEngine.ClearAll();
  game_.World.ClearGameOver();
  game_.Flags.NameEntryOpen = false;
  game_.Flags.FieldTakesTyping = false;
  game_.Flags.SendScoreTicked = false;
  game_.SaveSettings();
}

void GameOverScreen::ScreenTimerDue() {
  game_.ScreenTimer.SetEnabled(false);
  game_.Window.SetCursor(platform::PointerShape::crDefault);
  if (game_.Profile.Qualifies(game_.World.State().Score)) game_.Overlay.Name.Toggle();
}

bool GameOverScreen::ScoreWithoutPlaceShown() const {
  return !game_.Flags.NameEntryOpen && !game_.ScreenTimer.Enabled() &&
         !game_.Profile.Qualifies(game_.World.State().Score);
}

void GameOverScreen::Frame(int) {
  game_.Canvas.PanelFrameStart();
  if (game_.Flags.NameEntryOpen) game_.Profile.PlayerName = game_.Typing.NameTyped;
  // A score without a place is shown on a plate like a note's, with how to go on.
  if (ScoreWithoutPlaceShown()) {
    Note::DrawPlate(game_.Canvas.Display, kScorePlate.x0, kScorePlate.y0,
                    kScorePlate.x1 - kScorePlate.x0, kScorePlate.y1 - kScorePlate.y0);
  }
  game_.Canvas.WriteTexts(Texts());
}

std::vector<ScreenText> GameOverScreen::Texts() const {
  std::vector<ScreenText> out;
  if (ScoreWithoutPlaceShown()) {
    const std::string score = "YOUR SCORE: " + std::to_string(game_.World.State().Score);
    const std::string goOn = game_.Keys.Bound.KeyText(Action::MenuPress, 1) +
                             ", a click or the controller's " +
                             game_.Keys.Bound.PadText(Action::MenuPress, 1) + " goes on";
    out.push_back(
        {20, game_.Canvas.CentredX(400, 20, score), kScorePlate.y0 + 14, score, Note::kTextColour});
    out.push_back(
        {14, game_.Canvas.CentredX(400, 14, goOn), kScorePlate.y0 + 50, goOn, Note::kHintColour});
    return out;
  }
  if (!game_.Flags.NameEntryOpen) return out;
  const std::string score = std::to_string(game_.World.State().Score);
  out.push_back({20, game_.Canvas.CentredX(400, 20, score), 210, score});
  out.push_back({20, game_.Canvas.CentredX(400, 20, game_.Profile.PlayerName), 310,
                 game_.Profile.PlayerName});
  // What confirms the name, in the panel's room below the field (beside the send box when
  // there is one), with the keys in force or the controller's buttons.
  const bool server = game_.HasScoreServer();
  const auto pad = [](int button) { return platform::PadButtonName(button); };
  std::vector<std::string> hint;
  if (game_.Keys.PadLastUsed) {
    hint.push_back(pad(kPadStart) + " confirms the name, " + pad(kPadB) + " takes a letter back");
    hint.push_back(pad(kPadUp) + " / " + pad(kPadDown) + " turn the letter, " + pad(kPadA) +
                   " adds one");
    if (server) hint.push_back(pad(kPadX) + " ticks the box to send it online");
  } else {
    hint.push_back(game_.Keys.Bound.KeyText(Action::MenuPress, 1) + " confirms the name, " +
                   game_.Keys.Bound.KeyText(Action::MenuBack, 1) + " skips it");
    if (server) hint.push_back("Tab ticks the box to send it online");
  }
  const int centre = server ? 450 : 400;
  for (size_t i = 0; i < hint.size(); ++i)
    out.push_back({13, game_.Canvas.CentredX(centre, 13, hint[i]), 366 + 20 * int(i), hint[i],
                   Note::kHintColour});
  return out;
}

void GameOverScreen::Key(uint16_t key, platform::ShiftState shift) {
  using platform::vk::Back;
  using platform::vk::Escape;
  using platform::vk::Return;
  Game& g = game_;
  const bool qualifies = g.Profile.Qualifies(g.World.State().Score);
  if ((key == Escape || key == Return) && !qualifies && !g.ScreenTimer.Enabled()) {
    g.App.GetClock().Sleep(200);
    g.SetScreen(ssMainMenu);
  }
  // The name entry can be skipped: the score is then not entered.
  if (key == Escape && qualifies && g.Flags.NameEntryOpen) {
    g.SetScreen(ssMainMenu);
    return;
  }
  // Tab ticks the send box, so that the keyboard alone can send a score.
  if (key == platform::vk::Tab && g.Flags.NameEntryOpen) {
    game_.Overlay.Name.ToggleSend();
    g.PlaySound(MenuSound("button_down"));
    return;
  }
  if (key == Back && g.Flags.FieldTakesTyping) RemoveCharacter(g.Typing.NameTyped);
  if (g.Flags.FieldTakesTyping && g.Typing.NameTyped.size() < NameEntry::kMostLetters)
    TypeCharacter(g.Typing.NameTyped, key);
  if (key == Return && !shift.Alt && !g.Profile.PlayerName.empty() && qualifies) {
    g.InsertHighScore(g.Profile.PlayerName, g.World.State().Score);
    if (g.Flags.SendScoreTicked) g.SubmitScore();
    g.SetScreen(ssHighScore);
  }
}

bool GameOverScreen::PointerMove() {
  game_.Window.SetCursor(kNameField.Contains(game_.Menu.MouseX, game_.Menu.MouseY)
                             ? platform::PointerShape::crIBeam
                             : platform::PointerShape::crDefault);
  return false;
}

void GameOverScreen::PointerDown(platform::MouseButton button) {
  Game& g = game_;
  if (button != platform::MouseButton::Left || g.ScreenTimer.Enabled()) return;
  // A score without a place has no name to take: any click goes on, as Enter and Esc do.
  if (!g.Profile.Qualifies(g.World.State().Score)) {
    g.App.GetClock().Sleep(200);
    g.SetScreen(ssMainMenu);
    return;
  }
  if (!g.Typing.NameTyped.empty()) g.Flags.FieldTakesTyping = false;
  if (kNameField.Contains(g.Menu.MouseX, g.Menu.MouseY)) {
    g.Flags.FieldTakesTyping = true;
    g.PlaySound(MenuSound("button_down"));
  } else if (kSendBox.Contains(g.Menu.MouseX, g.Menu.MouseY)) {
    game_.Overlay.Name.ToggleSend();
    g.PlaySound(MenuSound("button_down"));
  }
}

bool GameOverScreen::PadButton(int button) {
  using platform::vk::Escape;
  using platform::vk::Return;
  if (!game_.Flags.NameEntryOpen) {
    if (button != kPadStart) return false;
    game_.MenuKey(Return);
    return true;
  }
  if (button == kPadUp || button == kPadDown)
    game_.Overlay.Name.TurnLetter(button == kPadUp ? 1 : -1);
  if (button == kPadA) game_.Overlay.Name.AddLetter();
  if (button == kPadX) {
    // X ticks the send box, so that the controller alone can send a score.
    game_.Overlay.Name.ToggleSend();
    game_.PlaySound(MenuSound("button_down"));
  }
  if (button == kPadStart) game_.MenuKey(Return);
  if (button == kPadB) {
    // B takes the last letter back; with none left it skips the entry.
    if (game_.Typing.NameTyped.empty()) {
      game_.MenuKey(Escape);
    } else {
      game_.Flags.FieldTakesTyping = true;
      game_.MenuKey(platform::vk::Back);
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
