/*
 * Sprites move, collide and draw through an engine that owns them in insertion order, each stamped
 * with a rising serial. Kill flags a sprite as dying. CollectDead moves every dying sprite into a
 * graveyard, ClearAll moves every sprite there, and both flag the moved sprites as removed. The
 * graveyard is emptied only while busy_ is zero, so sprites removed during DrawAll outlive that
 * pass. ImageSprite draws one pattern of a picture stretched to its size; BackgroundSprite draws a
 * grid of pattern cells, optionally repeated over the surface.
 */
#include "platform/sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/pictures.h"
#include "platform/surface.h"

namespace platform {

Sprite::Sprite(SpriteEngine& engine) : engine_(engine) {}

Rect Sprite::GetBounds() const {
  // The casts truncate toward zero, so X = -0.7 gives a left edge of 0, not -1; Right and Bottom
  // are the left and top plus Width and Height.
  const int x = static_cast<int>(X), y = static_cast<int>(Y);
  return Rect{x, y, x + Width, y + Height};
}

int Sprite::CheckHits() {
  // A sprite that cannot collide, is dying or was removed neither tests nor counts hits.
  if (!Collidable || dying_ || removed_) return 0;
  int hits = 0;
  bool done = false;
  engine_.Walk([&](Sprite& other) {
    if (&other == this || !other.Collidable) return true;
    if (!GetBounds().Overlaps(other.GetBounds())) return true;
    if (!HitTest(other) || !other.HitTest(*this)) return true;
    ++hits;
    OnHit(other, done);
    // Returns false once OnHit has set done, or once this sprite has died, been removed or stopped
    // colliding; true otherwise.
    return !(done || !Collidable || dying_ || removed_);
  });
  return hits;
}

void Sprite::Kill() {
  // Only the first call marks the sprite and queues it; later calls, and calls after removal, do
  // nothing.
  if (dying_ || removed_) return;
  dying_ = true;
  engine_.Queue(this);
}

ImageSprite::ImageSprite(SpriteEngine& engine, Picture& image) : Sprite(engine) { SetImage(image); }

ImageSprite* SpriteEngine::AddPicture(Picture& picture, double x, double y, int z) {
  auto* s = Add<ImageSprite>(picture);
  s->X = x;
  s->Y = y;
  s->Z = z;
  return s;
}

void ImageSprite::SetImage(Picture& image) {
  Image = &image;
  Width = image.PatternWidth();
  Height = image.PatternHeight();
}

void ImageSprite::OnMove(int moveCount) {
  FramePos += FrameSpeed * moveCount;
  if (FrameLoop) {
    // Wraps into 0 .. FrameCount, negatives too: with FrameCount 4, 5.5 becomes 1.5 and -1 becomes
    // 3.
    if (FrameCount > 0)
      FramePos -= std::floor(FramePos / FrameCount) * FrameCount;
    else
      FramePos = 0;
  } else {
    // Without looping the position clamps to the last or first frame and the animation stops; with
    // FrameCount 0 both checks run, ending at 0.
    if (FramePos >= FrameCount) {
      FramePos = FrameCount - 1;
      FrameSpeed = 0;
    }
    if (FramePos < 0) {
      FramePos = 0;
      FrameSpeed = 0;
    }
  }
}

void ImageSprite::OnDraw(Display& draw) {
  if (!Image) return;
  const Rect b = GetBounds();
  draw.StretchDraw(*Image, Pattern(), b.Left, b.Top, Width, Height);
}

bool ImageSprite::CoversScreen() const {
  const Rect b = GetBounds();
  return Visible && Image && Image->Opaque() && Pattern() >= 0 &&
         Pattern() < Image->PatternCount() && b.Left <= 0 && b.Top <= 0 &&
         b.Right >= Display::kWidth && b.Bottom >= Display::kHeight;
}

BackgroundSprite::BackgroundSprite(SpriteEngine& engine) : Sprite(engine) { Collidable = false; }

void BackgroundSprite::SetMapSize(int w, int h) {
  // Negative sizes become 0, every cell is reset to pattern 0, and the cached coverage check is
  // forgotten.
  mapW_ = std::max(0, w);
  mapH_ = std::max(0, h);
  cells_.assign(size_t(mapW_) * size_t(mapH_), 0);
  cellsCheckedFor_ = nullptr;
}

void BackgroundSprite::SetCell(int x, int y, int pattern) {
  if (x < 0 || y < 0 || x >= mapW_ || y >= mapH_) return;
  cells_[size_t(y) * mapW_ + x] = pattern;
  cellsCheckedFor_ = nullptr;
}

int BackgroundSprite::Cell(int x, int y) const {
  if (x < 0 || y < 0 || x >= mapW_ || y >= mapH_) return 0;
  return cells_[size_t(y) * mapW_ + x];
}

Rect BackgroundSprite::GetBounds() const {
  if (Tiled) return Rect{0, 0, Display::kWidth, Display::kHeight};
  const int x = static_cast<int>(X), y = static_cast<int>(Y);
  const int cw = Image ? Image->PatternWidth() : 0, ch = Image ? Image->PatternHeight() : 0;
  return Rect{x, y, x + cw * mapW_, y + ch * mapH_};
}

namespace {

// a / b rounded down, b > 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void BackgroundSprite::DrawMap(Display& draw, int x, int y) const {
  const int cw = Image->PatternWidth(), ch = Image->PatternHeight();
  // Cells wholly off the surface draw nothing: the road's map is 200 x 10 cells for one
  // screen's worth of them.
  const int firstX = std::max(0, FloorDiv(-x, cw)), firstY = std::max(0, FloorDiv(-y, ch));
  // For example, cw 32 and x = -40 give firstX 1, since cell 0 spans -40 .. -8; endX is the first
  // cell starting at or past the right edge.
  const int endX = std::min(mapW_, FloorDiv(Display::kWidth - x + cw - 1, cw));
  const int endY = std::min(mapH_, FloorDiv(Display::kHeight - y + ch - 1, ch));
  for (int my = firstY; my < endY; ++my)
    for (int mx = firstX; mx < endX; ++mx)
      draw.Draw(*Image, cells_[size_t(my) * mapW_ + mx], x + mx * cw, y + my * ch);
}

void BackgroundSprite::OnDraw(Display& draw) {
  if (!Image || mapW_ == 0 || mapH_ == 0) return;
  const int cw = Image->PatternWidth(), ch = Image->PatternHeight();
  const int ox = static_cast<int>(X), oy = static_cast<int>(Y);
  if (!Tiled) {
    DrawMap(draw, ox, oy);
    return;
  }
  const int totalW = cw * mapW_, totalH = ch * mapH_;
  // First map position at or left of / above the surface's corner.
  auto firstStart = [](int offset, int period) {
    // The % operator keeps the offset's sign, so a positive remainder is moved one period back and
    // the first copy starts at or left of 0: period 6400 with offset 100 gives -6300.
    int m = offset % period;
    if (m > 0) m -= period;
    return m;
  };
  const int startX = firstStart(ox, totalW), startY = firstStart(oy, totalH);
  for (int y = startY; y < Display::kHeight; y += totalH)
    for (int x = startX; x < Display::kWidth; x += totalW) DrawMap(draw, x, y);
}

bool BackgroundSprite::CoversScreen() const {
  if (!Visible || !Image || !Image->Opaque() || mapW_ == 0 || mapH_ == 0) return false;
  // Every cell must show a pattern the picture has, or it leaves a hole.
  if (cellsCheckedFor_ != Image) {
    const int patterns = Image->PatternCount();
    cellsComplete_ = std::all_of(cells_.begin(), cells_.end(),
                                 [patterns](int c) { return c >= 0 && c < patterns; });
    cellsCheckedFor_ = Image;
  }
  if (!cellsComplete_) return false;
  if (Tiled) return true;
  const Rect b = GetBounds();
  return b.Left <= 0 && b.Top <= 0 && b.Right >= Display::kWidth && b.Bottom >= Display::kHeight;
}

SpriteEngine::~SpriteEngine() {
  sprites_.clear();
  graveyard_.clear();
}

void SpriteEngine::Insert(std::unique_ptr<Sprite> sprite) {
  // Serials only rise, and removals keep the rest in order through stable_partition, so sprites_
  // stays sorted by serial, as NextAfter's binary search needs.
  sprite->serial_ = nextSerial_++;
  sprites_.push_back(std::move(sprite));
}

std::vector<Sprite*> SpriteEngine::Sprites() const {
  std::vector<Sprite*> v;
  v.reserve(sprites_.size());
  for (const auto& s : sprites_) v.push_back(s.get());
  return v;
}

void SpriteEngine::MoveAll(int moveCount) {
  Walk([moveCount](Sprite& s) {
    if (s.Movable) s.OnMove(moveCount);
    return true;
  });
}

// Index of the first sprite with a larger serial: with serials 3, 5, 9, serial 5 gives 2 and
// serial 4 gives 1, so a removed sprite's serial still finds its successor.
size_t SpriteEngine::NextAfter(uint64_t serial) const {
  return size_t(std::upper_bound(
                    sprites_.begin(), sprites_.end(), serial,
                    [](uint64_t v, const std::unique_ptr<Sprite>& s) { return v < s->serial_; }) -
                sprites_.begin());
}

std::vector<Sprite*> SpriteEngine::DrawOrder() const {
  std::vector<Sprite*> order;
  order.reserve(sprites_.size());
  const Rect screen{0, 0, Display::kWidth, Display::kHeight};
  for (const auto& s : sprites_)
    if (s->Visible && s->GetBounds().Overlaps(screen)) order.push_back(s.get());
  // Ascending Z; among equal Z the later-inserted sprite is drawn first, below the others.
  std::stable_sort(order.begin(), order.end(), [](const Sprite* a, const Sprite* b) {
    if (a->Z != b->Z) return a->Z < b->Z;
    return a->serial_ > b->serial_;
  });
  return order;
}

void SpriteEngine::DrawAll() {
  const std::vector<Sprite*> order = DrawOrder();
  // While busy_ is raised, sprites removed by a draw stay in the graveyard, so the pointers in
  // order stay valid and removed_ skips them.
  ++busy_;
  for (Sprite* s : order)
    if (!s->removed_) s->OnDraw(draw_);
  --busy_;
  FreeGraveyard();
}

bool SpriteEngine::DrawingCoversScreen() const {
  const std::vector<Sprite*> order = DrawOrder();
  return std::any_of(order.begin(), order.end(), [](const Sprite* s) { return s->CoversScreen(); });
}

void SpriteEngine::CollectDead() {
  if (dead_.empty()) return;
  dead_.clear();
  // Every dying sprite still in the scene was queued by Kill.
  auto firstDead =
      std::stable_partition(sprites_.begin(), sprites_.end(),
                            [](const std::unique_ptr<Sprite>& s) { return !s->dying_; });
  for (auto it = firstDead; it != sprites_.end(); ++it) {
    (*it)->removed_ = true;
    graveyard_.push_back(std::move(*it));
  }
  sprites_.erase(firstDead, sprites_.end());
  ++removals_;
  FreeGraveyard();
}

void SpriteEngine::ClearAll() {
  for (auto& s : sprites_) {
    s->removed_ = true;
    graveyard_.push_back(std::move(s));
  }
  sprites_.clear();
  ++removals_;
  dead_.clear();
  FreeGraveyard();
}

void SpriteEngine::FreeGraveyard() {
  // Does nothing while busy_ is nonzero; the graveyard then empties at the next call made outside
  // such a pass.
  if (busy_ == 0) graveyard_.clear();
}

}  // namespace platform
