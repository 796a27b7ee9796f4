// The game's own messages (the score exchange's outcome, a failed save, a settings file that
// cannot be used): a note laid over whatever screen is showing. The game goes on under it; any
// key, controller button or click puts it away, and that press does nothing else.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "screens/screen_text.h"

namespace platform {
class Display;
class Trace;
}  // namespace platform

namespace krantovar {

class ScreenCanvas;

class Note {
 public:
  // `canvas`: where the note is drawn; `trace`: where its text, its closing and its words go.
  Note(ScreenCanvas& canvas, platform::Trace& trace) : canvas_(canvas), trace_(trace) {}

  // Shows `text` (after the notes already waiting), writes it to standard error and to the
  // trace. The same text already showing or waiting is not repeated.
  void Show(const std::string& text);
  bool Open() const { return !waiting_.empty(); }
  // The text showing now ("" with none).
  const std::string& Text() const;
  // Puts the note away (the next one waiting shows); `how` names the press in the trace.
  // False when no note was showing: the press is the screen's.
  bool Close(const char* how);
  // Draws the note over the frame drawn so far (after the screen's own drawing).
  void Draw();
  // The note's words as drawn: the text wrapped on its plate and the line saying how to go on.
  std::vector<ScreenText> Texts() const;

  // The plate: dark, with a light rim, in the middle of the surface.
  static constexpr int kWidth = 520;
  static constexpr int kTextSize = 18, kHintSize = 14;
  static constexpr int kLineHeight = 26, kMargin = 20;
  static constexpr size_t kMostLines = 14;
  static constexpr uint32_t kPlateColour = 0x1A2130, kRimColour = 0xE0E4EC;
  static constexpr uint32_t kTextColour = 0xFFFFFF, kHintColour = 0xC8D0DC;
  static constexpr const char* kHint = "Press any key or button, or click, to go on";
  static constexpr int kRim = 2;

  // A plate like a note's (the hints, the watch caption, the unranked race's note): the box
  // at x, y, w, h in the plate's colour inside a rim of kRim.
  static void DrawPlate(platform::Display& display, int x, int y, int w, int h);

 private:
  // The plate's rectangle for `lines` lines of text.
  struct Plate {
    int x, y, w, h;
  };
  Plate PlateFor(size_t lines) const;
  std::vector<std::string> Wrapped(const std::string& text) const;

  ScreenCanvas& canvas_;
  platform::Trace& trace_;
  std::deque<std::string> waiting_;
  // The texts block last written to the trace while the note showed.
  std::string lastTraced_;
  std::string screenTexts_;
};

}  // namespace krantovar
