// The help screen: three pages (the story, the controls, about the game) turned with the
// panel's foot buttons.
#include <string>
#include <vector>

#include "screens/menu_assets.h"
#include "screens/screens.h"
#include "version.h"

namespace krantovar {

namespace {

const char* const kStory[16] = {
    "One quiet night a swarm of meteorites fell on your home town.",
    "Nothing is left of it but ash, and the ground itself has split open:",
    "a river of red-hot lava is spreading from the crater.",
    "You got away in the last car that still runs. Your only hope is to",
    "reach the neighbouring city before the lava catches up with you.",
    "Keep moving: the lava crawls after you and swallows the slow.",
    "But the sky is not quiet yet. Meteorites are falling on other cities",
    "now, and the road between them is in ruins: uprooted trees,",
    "crooked posts and burnt-out wrecks of cars block the lanes.",
    "Steer around them - every crash costs your car its health.",
    "Along the way you will find bonuses left by those who fled before:",
    "extra lives, repair kits, nitro, brakes and bags of points.",
    "Some cars carry a machine gun. Pick one up, and you can shoot",
    "the scrap heaps out of your way instead of driving around them.",
    "Every city you reach is a level; each road is longer than the last.",
    "How far can you get before the lava wins?",
};

// The controls page: headings, then what each action is by keyboard, mouse and controller, with
// the keys and buttons in force.
struct ControlsLine {
  bool heading;
  std::string text;
};

std::vector<ControlsLine> ControlsLines(const Bindings& b) {
  const auto keys = [&b](Action a) { return b.KeyText(a, 2); };
  const auto pads = [&b](Action a) { return b.PadText(a, 2); };
  const auto both = [&](Action a) { return keys(a) + "; the controller's " + pads(a) + "."; };
  return {
      {true, "MENUS"},
      {false, "Move: " + keys(Action::MenuUp) + ", " + keys(Action::MenuDown) + ", " +
                  keys(Action::MenuLeft) + ", " + keys(Action::MenuRight) + ", or the mouse;"},
      {false, "the controller's " + pads(Action::MenuUp) + ", " + pads(Action::MenuDown) +
                  " or its stick."},
      {false, "Choose: " + keys(Action::MenuPress) + ", any mouse button, or the controller's " +
                  pads(Action::MenuPress) + "."},
      {false, "Change an option: " + keys(Action::MenuLeft) + " / " + keys(Action::MenuRight) +
                  ", a click on its word, or " + pads(Action::MenuPress) + "."},
      {false,
       "Back: " + keys(Action::MenuBack) + ", or the controller's " + pads(Action::MenuBack) + "."},
      {false, "Your own keys and buttons: OPTIONS, then CONTROLS."},
      {true, "RACE"},
      {false, "Drive: " + keys(Action::Accelerate) + ", " + keys(Action::Brake) + ", " +
                  keys(Action::SteerLeft) + ", " + keys(Action::SteerRight) + ";"},
      {false, "the controller's stick or " + pads(Action::Accelerate) + ", " + pads(Action::Brake) +
                  ", " + pads(Action::SteerLeft) + ", " + pads(Action::SteerRight) + "."},
      {false, "Hand brake: " + both(Action::HandBrake)},
      {false, "Stop at once [bonus]: " + both(Action::InstantStop)},
      {false, "Fire [bonus]: " + both(Action::Fire)},
      {false, "Pause and go on: " + both(Action::Pause)},
      {false, "Give the race up: " + both(Action::Leave)},
      {false, "Window / full screen: Alt+Enter."},
  };
}

constexpr int kLastPage = 3;

}  // namespace

void HelpScreen::Enter() {
  buttons_ = {
      {kFootLeft, MenuPicture("Help_Up"), 38, 523, 2, [this] { TurnPage(-1); }},
      {kFootMiddle, MenuPicture("Help_Back_p"), 187, 523, 2,
       [this] {
         screens_.SetScreen(ssMainMenu);
         PlayPressSound();
       }},
  };
  // NEXT lights up two pixels further than it takes clicks.
  if (Page < kLastPage)
    buttons_.push_back({kFootRightClick, MenuPicture("Help_Down"), 336, 523, 2,
                        [this] { TurnPage(1); }, ButtonHover::Lit, kFootRightLit});
  WarpPointerIntoPanel();
  logoMade_ = false;
  AddPanel();
  canvas_.AddPicture("Help_prev", 38, 523, 1);
  canvas_.AddPicture("Help_back_n", 186, 523, 1);
  // On the last page NEXT is dimmed and says so; it neither lights up nor takes the focus.
  canvas_.AddPicture(Page >= kLastPage ? MenuPicture("Help_last") : MenuPicture("Help_next"), 336,
                     523, 1);
  AddColumnAndBackdrop();
}

void HelpScreen::Frame(int) {
  canvas_.PanelFrameStart();
  // The About page shows the maker's logo, under the exit confirmation too.
  if (Page == 3 && !logoMade_) {
    canvas_.AddPicture("qzl_active", 100, 300, 15);
    logoMade_ = true;
  }
  canvas_.WriteTexts(Texts());
}

std::vector<ScreenText> HelpScreen::Texts() const {
  std::vector<ScreenText> out;
  // The exit confirmation covers the panel: only the title stays.
  if (!overlays_.ExitOpen()) {
    switch (Page) {
      case 1:
        out.push_back({16, 80, 162, "GAME OVERVIEW AND OBJECTIVES"});
        for (int i = 0; i < 16; ++i) out.push_back({11, 40, 190 + 20 * i, kStory[i]});
        break;
      case 2: {
        out.push_back({16, 197, 162, "CONTROLS"});
        // A heading takes 25 pixels, a line 19, and the second heading 6 more before it:
        // the last line ends well above the panel's buttons.
        int y = 190;
        for (const ControlsLine& line : ControlsLines(bound_)) {
          if (line.heading && y != 190) y += 6;
          out.push_back({line.heading ? 16 : 10, 40, y, line.text});
          y += line.heading ? 25 : 19;
        }
        break;
      }
      case 3:
        out.push_back({16, 224, 162, "ABOUT"});
        out.push_back({12, 231, 290, std::string("Krantovar, v.") + kVersion});
        out.push_back({10, 231, 310, "Made by the Krantovar team, 2026"});
        // The licences, as the LICENSE files and the package's metadata name them.
        out.push_back({10, 231, 330, "Code: GPL-3.0-or-later."});
        out.push_back({10, 231, 346, "Pictures, sounds and music:"});
        out.push_back({10, 231, 362, "CC-BY-SA-4.0."});
        out.push_back({10, 231, 378, "https://krantovar.org/"});
        out.push_back({10, 231, 408, "Page: krantovar.html (VISIT WEB SITE)"});
        break;
      default: break;
    }
  }
  out.push_back({20, 218, 120, "HELP"});
  return out;
}

void HelpScreen::TurnPage(int step) {
  // The first page has no previous one: no sound either.
  const int page = Page + step;
  if (page < 1 || page > kLastPage) return;
  Page = page;
  screens_.SetScreen(ssHelp);
  PlayPressSound();
}

}  // namespace krantovar
