#include "race/hud_painter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "race/race_assets.h"

namespace krantovar {

namespace {

// Plate pictures from small to large: three patterns each, the left end, a middle that is the
// same in every column (so it stretches to any width) and the right end.
constexpr std::array<const char*, 2> kPlatePictures = {RacePicture("hud_plate"),
                                                       RacePicture("hud_banner")};
// Room beside a text on its plate: a third of its height (banners get more room than the
// small figures). Above and below, the text's box has room of its own (the font's leading and
// descent).
int MarginX(const TextBox& b) { return b.H / 3; }

bool Touch(const PlateRect& a, const PlateRect& b) {
  return a.X <= b.X + b.W && b.X <= a.X + a.W && a.Y <= b.Y + b.H && b.Y <= a.Y + a.H;
}

PlateRect Union(const PlateRect& a, const PlateRect& b) {
  const int x = std::min(a.X, b.X), y = std::min(a.Y, b.Y);
  return {x, y, std::max(a.X + a.W, b.X + b.W) - x, std::max(a.Y + a.H, b.Y + b.H) - y};
}

// The plate around content: the smallest plate picture that holds it (else the largest,
// stretched), centred on it. The small plate's face is shorter than its picture (the rim and
// the shadow take the last rows), so it is made a third taller than its text: the tails of y,
// g and p then end on the face, not across the rim onto the road.
PlateRect Fitted(const PlateRect& content, const std::vector<int>& heights) {
  size_t size = 0;
  while (size + 1 < heights.size() && heights[size] < content.H) ++size;
  const int room = size == 0 ? content.H / 3 : 0;
  const int h = std::max(heights[size], content.H + room);
  return {content.X, content.Y + content.H / 2 - h / 2, content.W, h, static_cast<int>(size)};
}

// One plate of w x h made from a plate picture's three patterns: its two ends, and its middle
// repeated in between (every column of the middle is the same); a plate higher than the
// picture repeats its rows to scale.
std::unique_ptr<platform::Picture> ComposedPlate(const platform::Picture& strip, int w, int h) {
  const int end = strip.PatternWidth();
  w = std::max(w, 2 * end);
  std::vector<uint32_t> argb;
  argb.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const int sy = y * strip.PatternHeight() / h;
    for (int x = 0; x < w; ++x)
      argb.push_back(strip.PixelAt(x < end ? x : x >= w - end ? 3 * end - (w - x) : end, sy));
  }
  return std::make_unique<platform::Picture>(strip.Name(), w, h, 1,
                                             reinterpret_cast<const uint8_t*>(argb.data()), false);
}

}  // namespace

std::vector<PlateRect> PlatesUnder(const std::vector<TextBox>& boxes,
                                   const std::vector<int>& heights) {
  // The content each plate carries, margins included; merged until no two plates touch.
  std::vector<PlateRect> content;
  for (const TextBox& b : boxes)
    content.push_back({b.X - MarginX(b), b.Y, b.W + 2 * MarginX(b), b.H});
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < content.size() && !merged; ++i)
      for (size_t j = i + 1; j < content.size() && !merged; ++j)
        if (Touch(Fitted(content[i], heights), Fitted(content[j], heights))) {
          content[i] = Union(content[i], content[j]);
          content.erase(content.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
  }
  std::vector<PlateRect> plates;
  for (const PlateRect& c : content) plates.push_back(Fitted(c, heights));
  return plates;
}

void HudPainter::Paint(const std::vector<HudText>& texts, const std::string& face) {
  if (!painted_ || texts != texts_) {
    texts_ = texts;
    painted_ = true;
    Measure(face);
  }
  for (const Plate& plate : plates_) draw_.Draw(*plate.picture, 0, plate.x, plate.y);
  platform::Canvas& canvas = draw_.GetCanvas();
  canvas.Font.Name = face;
  for (const HudText& t : texts_) {
    canvas.Font.Size = t.Size;
    canvas.Font.Color = t.Color;
    canvas.TextOut(t.X, t.Y, t.Text);
  }
  canvas.Release();
}

void HudPainter::FindPlates() {
  if (platePictures_.empty())
    for (const char* name : kPlatePictures) platePictures_.push_back(&pictures_.FindImage(name));
}

void HudPainter::Measure(const std::string& face) {
  platform::Canvas& canvas = draw_.GetCanvas();
  canvas.Font.Name = face;
  std::vector<TextBox> boxes;
  for (const HudText& t : texts_) {
    canvas.Font.Size = t.Size;
    boxes.push_back({t.X, t.Y, canvas.TextWidth(t.Text), canvas.TextHeight(t.Text)});
  }
  canvas.Release();

  FindPlates();
  std::vector<int> heights;
  for (const platform::Picture* pic : platePictures_) heights.push_back(pic->PatternHeight());
  plates_.clear();
  for (const PlateRect& rect : PlatesUnder(boxes, heights)) {
    // Each plate is put together once and kept for the run: drawn as one picture it costs a
    // plain blit a frame, where a stretched middle cost a slow scaling blit; and a kept picture
    // never gives its address to another with other pixels, which the surface's check for an
    // unchanged frame relies on. A race meets a few dozen plate sizes.
    std::unique_ptr<platform::Picture>& composed = composed_[{rect.Picture, rect.W, rect.H}];
    if (!composed)
      composed = ComposedPlate(*platePictures_[static_cast<size_t>(rect.Picture)], rect.W, rect.H);
    plates_.push_back({rect.X, rect.Y, composed.get()});
  }

  if (!trace_.Enabled()) return;
  // The same lines as the menu screens write: scripts/contrast reads both alike.
  std::ostringstream traced;
  traced << "texts " << texts_.size();
  for (size_t i = 0; i < texts_.size(); ++i) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", unsigned(texts_[i].Color & 0xFFFFFF));
    traced << "\ntext " << boxes[i].X << " " << boxes[i].Y << " " << boxes[i].W << " " << boxes[i].H
           << " " << colour << " \"" << texts_[i].Text << "\"";
  }
  trace_.Line(traced.str());
}

}  // namespace krantovar
