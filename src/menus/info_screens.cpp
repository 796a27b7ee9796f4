// The help, options and high-score screens (a panel left of the main menu's column) and the
// texts of the game-over screen. Each screen builds its pictures when entered; its frame moves
// and draws them and writes the texts on top.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/version.h"
#include "platform/numbers.h"

namespace krantovar {

namespace {

// A screen chosen in the main-menu column leaves the pointer over the column, where its next
// move would return to the main menu at once; so it is moved into the panel first.
void WarpPointerIntoPanel(TMainForm& form) {
  if (form.MouseX > 512) form.Window.WarpPointer(255, 320);
}

// The panel with the screen's title and contents; the column and the logo stay on the right.
void AddPanel(TMainForm& form) { form.AddPicture("menuPodmenu", 17, 117, 0); }

// Added after every other picture of Z 0, so it is drawn below all of them.
void AddColumnAndBackdrop(TMainForm& form) {
  form.AddMenuColumn();
  form.AddBackdrop("menu");
}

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

const char* const kControls[15] = {
    "MENU NAVIGATIONS",
    "Use the cursor keys or mouse to move the menu cursor up and down",
    "Press the \"Enter\" key or any mouse button to enter menu options.",
    "Press the \"Left Arrow\", \"Right Arrow\" keys or any mouse button",
    "to change a menu option.",
    "Press \"Escape\" to back from the submenu to Main Menu.",
    "GAME NAVIGATIONS",
    "Use the keys \"Up Arrow\",\"Down Arrow\",\"Left Arrow\" and \"Right Arrow\"",
    "to drive a car.",
    "Use the key \"Space\" to brake.",
    "Use the key \"Enter\" to immediately brake. [bonus]",
    "Use the key \"Control\" to fire with guns. [bonus]",
    "Use the keys \"P\" to pause or resume the game.",
    "Use \"Escape\" key to quit the game to Main Menu.",
    "Use \"Alt\"+\"Enter\" keys to change window/full screen modes.",
};

}  // namespace

// ---- Enter routines ----

void TMainForm::EnterHelp() {
  WarpPointerIntoPanel(*this);
  HelpLogoMade = false;
  AddPanel(*this);
  AddPicture("Help_prev", 38, 523, 1);
  AddPicture("Help_back_n", 186, 523, 1);
  AddPicture("Help_next", 336, 523, 1);
  AddColumnAndBackdrop(*this);
}

void TMainForm::EnterOptions() {
  WarpPointerIntoPanel(*this);
  AddPanel(*this);
  AddColumnAndBackdrop(*this);
  AddPicture("Options_Country", 266, 340, 1);
  AddPicture("Options_Back_n", 187, 523, 1);
  CursorBlinkTicks = 30;
  // With no country yet, typing starts at once and the cursor blinks in the empty field.
  Flags.GamegoEdit = Edit1.empty();
}

void TMainForm::EnterHighScore() {
  WarpPointerIntoPanel(*this);
  if (MenuMusicPending) PlayMusic("1");
  MenuMusicPending = false;
  AddPanel(*this);
  AddPicture("HighScore_head", 42, 168, 1);
  AddPicture("HighScore_Clear_n", 38, 523, 2);
  AddPicture("HighScore_View_n", 336, 523, 2);
  AddPicture("HighScore_Back_n", 187, 523, 2);
  for (int i = 0; i < 10; ++i) AddPicture("HighScore_Table_row", 42, 198 + 30 * i, 1);
  AddColumnAndBackdrop(*this);
}

// ---- Frames ----

void TMainForm::PanelFrameStart() {
  SpriteEngine.MoveAll(16);
  SpriteEngine.CollectDead();
  DXDraw.Fill(platform::clBlack);
  SpriteEngine.DrawAll();
}

void TMainForm::WriteTexts(const std::vector<ScreenText>& texts) {
  platform::Canvas& canvas = DXDraw.GetCanvas();
  platform::Trace& trace = App.GetTrace();
  // Each text's box and colour go to the trace when the screen's texts change, so that
  // scripts/contrast can measure them against a screenshot; unchanged frames add nothing.
  // Measuring is left out when nothing is traced: it costs more than the drawing itself.
  std::ostringstream traced;
  traced << "texts " << texts.size() << "\n";
  for (const ScreenText& t : texts) {
    canvas.Font.Name = FontFace;
    canvas.Font.Size = t.size;
    canvas.Font.Color = t.color;
    canvas.TextOut(t.x, t.y, t.text);
    if (!trace.Enabled()) continue;
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", unsigned(t.color & 0xFFFFFF));
    traced << "text " << t.x << " " << t.y << " " << canvas.TextWidth(t.text) << " "
           << canvas.TextHeight(t.text) << " " << colour << " \"" << t.text << "\"\n";
  }
  canvas.Release();
  if (!trace.Enabled() || traced.str() == LastTracedTexts) return;
  LastTracedTexts = traced.str();
  std::string lines = LastTracedTexts;
  lines.pop_back();
  trace.Line(lines);
}

int TMainForm::CentredX(int centre, int size, const std::string& text) {
  platform::Canvas& canvas = DXDraw.GetCanvas();
  canvas.Font.Name = FontFace;
  canvas.Font.Size = size;
  const int w = canvas.TextWidth(text);
  canvas.Release();
  return centre - int(platform::Round(w / 2.0));
}

void TMainForm::HelpFrame() {
  PanelFrameStart();
  // The About page shows the maker's logo, under the exit confirmation too.
  if (HelpPage == 3 && !HelpLogoMade) {
    AddPicture("qzl_active", 100, 300, 15);
    HelpLogoMade = true;
  }
  WriteTexts(HelpTexts());
}

std::vector<TMainForm::ScreenText> TMainForm::HelpTexts() {
  std::vector<ScreenText> out;
  // The exit confirmation covers the panel: only the title stays.
  if (!Flags.GameMainExit) {
    switch (HelpPage) {
      case 1:
        out.push_back({16, 80, 162, "GAME OVERVIEW AND OBJECTIVES"});
        for (int i = 0; i < 16; ++i) out.push_back({11, 40, 190 + 20 * i, kStory[i]});
        break;
      case 2: {
        out.push_back({16, 197, 162, "CONTROLS"});
        const int ys[] = {190, 220, 240, 260, 280, 300, 330, 360,
                          380, 400, 420, 440, 460, 480, 500};
        for (int i = 0; i < 15; ++i) {
          const bool heading = i == 0 || i == 6;
          out.push_back({heading ? 16 : 10, 40, ys[i], kControls[i]});
        }
        break;
      }
      case 3:
        out.push_back({16, 224, 162, "ABOUT"});
        out.push_back({12, 231, 290, std::string("Krantovar, v.") + kVersion});
        out.push_back({10, 231, 310, "Made by the Krantovar team, 2026"});
        out.push_back({10, 231, 330, "Free game, shared by its makers"});
        out.push_back({10, 231, 360, "krantovar.example.org"});
        break;
      default: break;
    }
  }
  out.push_back({20, 218, 120, "HELP"});
  return out;
}

void TMainForm::OptionsFrame() {
  PanelFrameStart();
  Country = Edit1;
  WriteTexts(OptionsTexts());
}

std::vector<TMainForm::ScreenText> TMainForm::OptionsTexts() {
  std::vector<ScreenText> out;
  if (!Flags.GameMainExit) out.push_back({18, 269, 343, Country});
  out.push_back({20, 195, 120, "OPTIONS"});
  if (Flags.GameMainExit) return out;
  // Each label in black, then the word of the value in force in white over the same word.
  out.push_back({18, 62, 255, "DISPLAY: WINDOW \\ FULL SCREEN"});
  if (Flags.GameFullScreen)
    out.push_back({18, 301, 255, "FULL SCREEN", platform::clWhite});
  else
    out.push_back({18, 175, 255, "WINDOW", platform::clWhite});
  out.push_back({18, 62, 285, "MUSIC: ON \\ OFF"});
  if (Flags.GameMusic)
    out.push_back({18, 151, 285, "ON", platform::clWhite});
  else
    out.push_back({18, 208, 285, "OFF", platform::clWhite});
  out.push_back({18, 62, 315, "SOUND: ON \\ OFF"});
  if (Flags.GameSound)
    out.push_back({18, 162, 315, "ON", platform::clWhite});
  else
    out.push_back({18, 219, 315, "OFF", platform::clWhite});
  out.push_back({18, 62, 345, "YOUR COUNTRY:"});
  return out;
}

void TMainForm::HighScoreFrame() {
  PanelFrameStart();
  WriteTexts(HighScoreTexts());
}

std::vector<TMainForm::ScreenText> TMainForm::HighScoreTexts() {
  std::vector<ScreenText> out;
  if (Flags.GameClearHighScore) return out;
  out.push_back({20, 170, 120, "HIGH SCORE"});
  if (Flags.GameMainExit) return out;
  for (int p = 1; p <= 10; ++p) {
    const int y = 198 + 30 * (p - 1);
    const TLocal_HighScores& entry = HighScores[p - 1];
    out.push_back({19, 85, y, std::to_string(p)});
    out.push_back({19, 160, y, entry.Name});
    out.push_back({19, 362, y, std::to_string(entry.Points)});
  }
  return out;
}

void TMainForm::GameOverFrame() {
  PanelFrameStart();
  if (Flags.GameEnterName) PlayerName = Edit2;
  WriteTexts(GameOverTexts());
}

std::vector<TMainForm::ScreenText> TMainForm::GameOverTexts() {
  std::vector<ScreenText> out;
  if (!Flags.GameEnterName) return out;
  const std::string score = std::to_string(World.Score);
  out.push_back({20, CentredX(400, 20, score), 210, score});
  out.push_back({20, CentredX(400, 20, PlayerName), 310, PlayerName});
  return out;
}

}  // namespace krantovar
