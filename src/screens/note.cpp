#include "screens/note.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/trace.h"
#include "screens/caption.h"
#include "screens/screen_canvas.h"

namespace krantovar {

void Note::Show(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kCaption, text.c_str());
  trace_.Line("message " + text);
  if (std::find(waiting_.begin(), waiting_.end(), text) != waiting_.end()) return;
  waiting_.push_back(text);
}

const std::string& Note::Text() const {
  static const std::string none;
  return waiting_.empty() ? none : waiting_.front();
}

bool Note::Close(const char* how) {
  if (waiting_.empty()) return false;
  waiting_.pop_front();
  trace_.Line(std::string("note closed by ") + how);
  // What the screen shows comes back into view: its texts are traced again.
  lastTraced_.clear();
  canvas_.LastTracedTexts.clear();
  return true;
}

std::vector<std::string> Note::Wrapped(const std::string& text) const {
  platform::Canvas& canvas = canvas_.Display.GetCanvas();
  canvas.Font.Name = canvas_.FontFace;
  canvas.Font.Size = kTextSize;
  const int room = kWidth - 2 * kMargin;
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string line;
  for (std::string word; words >> word;) {
    // A word wider than the plate (a long path) is cut where it reaches the rim.
    while (canvas.TextWidth(word) > room && word.size() > 1) {
      size_t fits = 1;
      while (fits < word.size() && canvas.TextWidth(word.substr(0, fits + 1)) <= room) ++fits;
      if (!line.empty()) lines.push_back(line);
      lines.push_back(word.substr(0, fits));
      line.clear();
      word.erase(0, fits);
    }
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && canvas.TextWidth(longer) > room) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  // However long the text, the plate stays on the surface.
  if (lines.size() > kMostLines) {
    lines.resize(kMostLines);
    lines.back() += " ...";
  }
  canvas.Release();
  return lines;
}

Note::Plate Note::PlateFor(size_t lines) const {
  const int h = 2 * kMargin + int(lines) * kLineHeight + kLineHeight;
  return {(platform::Display::kWidth - kWidth) / 2, (platform::Display::kHeight - h) / 2, kWidth,
          h};
}

std::vector<ScreenText> Note::Texts() const {
  std::vector<ScreenText> out;
  if (!Open()) return out;
  const std::vector<std::string> lines = Wrapped(Text());
  const Plate plate = PlateFor(lines.size());
  const int centre = platform::Display::kWidth / 2;
  int y = plate.y + kMargin;
  for (const std::string& line : lines) {
    out.push_back({kTextSize, canvas_.CentredX(centre, kTextSize, line), y, line, kTextColour});
    y += kLineHeight;
  }
  out.push_back({kHintSize, canvas_.CentredX(centre, kHintSize, kHint), y + 4, kHint, kHintColour});
  return out;
}

void Note::Draw() {
  if (!Open()) return;
  const std::vector<ScreenText> texts = Texts();
  const Plate plate = PlateFor(texts.size() - 1);
  DrawPlate(canvas_.Display, plate.x, plate.y, plate.w, plate.h);
  canvas_.DrawTexts(texts);
  if (!trace_.Enabled()) return;
  // Written after the screen's own texts whenever either changes, so that the texts measured
  // against a picture of the note are the note's: the screen's lie partly under the plate.
  const std::string block = canvas_.TracedTexts(texts);
  if (block == lastTraced_ && canvas_.LastTracedTexts == screenTexts_) return;
  lastTraced_ = block;
  screenTexts_ = canvas_.LastTracedTexts;
  std::string lines = block;
  lines.pop_back();
  trace_.Line(lines);
}

void Note::DrawPlate(platform::Display& display, int x, int y, int w, int h) {
  display.FillBox(x - kRim, y - kRim, w + 2 * kRim, h + 2 * kRim, kRimColour);
  display.FillBox(x, y, w, h, kPlateColour);
}

}  // namespace krantovar
