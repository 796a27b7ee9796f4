#include "platform/sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/pictures.h"
#include "platform/surface.h"

namespace platform {

TSprite::TSprite(SpriteEngine& engine) : engine_(engine) {}

Rect TSprite::GetBounds() const {
  const int x = static_cast<int>(X), y = static_cast<int>(Y);
  return Rect{x, y, x + Width, y + Height};
}

int TSprite::CheckHits() {
  if (!Collidable || dying_ || removed_) return 0;
  int hits = 0;
  bool done = false;
  ++engine_.busy_;
  for (TSprite* other : engine_.Sprites()) {
    if (other == this || other->removed_ || !other->Collidable) continue;
    if (!GetBounds().Overlaps(other->GetBounds())) continue;
    if (!HitTest(*other) || !other->HitTest(*this)) continue;
    ++hits;
    OnHit(*other, done);
    if (done || !Collidable || dying_ || removed_) break;
  }
  --engine_.busy_;
  engine_.FreeGraveyard();
  return hits;
}

void TSprite::Kill() {
  if (dying_ || removed_) return;
  dying_ = true;
  engine_.Queue(this);
}

TImageSprite::TImageSprite(SpriteEngine& engine, Picture& image) : TSprite(engine) {
  SetImage(image);
}

TImageSprite* SpriteEngine::AddPicture(Picture& picture, double x, double y, int z) {
  auto* s = Add<TImageSprite>(picture);
  s->X = x;
  s->Y = y;
  s->Z = z;
  return s;
}

void TImageSprite::SetImage(Picture& image) {
  Image = &image;
  Width = image.PatternWidth();
  Height = image.PatternHeight();
}

void TImageSprite::OnMove(int moveCount) {
  FramePos += FrameSpeed * moveCount;
  if (FrameLoop) {
    if (FrameCount > 0)
      FramePos -= std::floor(FramePos / FrameCount) * FrameCount;
    else
      FramePos = 0;
  } else {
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

void TImageSprite::OnDraw(DXDraw& draw) {
  if (!Image) return;
  const Rect b = GetBounds();
  draw.StretchDraw(*Image, Pattern(), b.Left, b.Top, Width, Height);
}

TBackgroundSprite::TBackgroundSprite(SpriteEngine& engine) : TSprite(engine) { Collidable = false; }

void TBackgroundSprite::SetMapSize(int w, int h) {
  mapW_ = std::max(0, w);
  mapH_ = std::max(0, h);
  cells_.assign(size_t(mapW_) * size_t(mapH_), 0);
}

void TBackgroundSprite::SetCell(int x, int y, int pattern) {
  if (x >= 0 && y >= 0 && x < mapW_ && y < mapH_) cells_[size_t(y) * mapW_ + x] = pattern;
}

int TBackgroundSprite::Cell(int x, int y) const {
  if (x < 0 || y < 0 || x >= mapW_ || y >= mapH_) return 0;
  return cells_[size_t(y) * mapW_ + x];
}

Rect TBackgroundSprite::GetBounds() const {
  if (Tiled) return Rect{0, 0, DXDraw::kWidth, DXDraw::kHeight};
  const int x = static_cast<int>(X), y = static_cast<int>(Y);
  const int cw = Image ? Image->PatternWidth() : 0, ch = Image ? Image->PatternHeight() : 0;
  return Rect{x, y, x + cw * mapW_, y + ch * mapH_};
}

void TBackgroundSprite::OnDraw(DXDraw& draw) {
  if (!Image || mapW_ == 0 || mapH_ == 0) return;
  const int cw = Image->PatternWidth(), ch = Image->PatternHeight();
  const int ox = static_cast<int>(X), oy = static_cast<int>(Y);
  if (!Tiled) {
    for (int my = 0; my < mapH_; ++my)
      for (int mx = 0; mx < mapW_; ++mx)
        draw.Draw(*Image, Cell(mx, my), ox + mx * cw, oy + my * ch);
    return;
  }
  const int totalW = cw * mapW_, totalH = ch * mapH_;
  // First map position at or left of / above the surface's corner.
  auto firstStart = [](int offset, int period) {
    int m = offset % period;
    if (m > 0) m -= period;
    return m;
  };
  const int startX = firstStart(ox, totalW), startY = firstStart(oy, totalH);
  for (int y = startY; y < DXDraw::kHeight; y += totalH)
    for (int x = startX; x < DXDraw::kWidth; x += totalW)
      for (int my = 0; my < mapH_; ++my)
        for (int mx = 0; mx < mapW_; ++mx)
          draw.Draw(*Image, Cell(mx, my), x + mx * cw, y + my * ch);
}

SpriteEngine::~SpriteEngine() {
  sprites_.clear();
  graveyard_.clear();
}

void SpriteEngine::Insert(std::unique_ptr<TSprite> sprite) {
  sprite->serial_ = nextSerial_++;
  sprites_.push_back(std::move(sprite));
}

std::vector<TSprite*> SpriteEngine::Sprites() const {
  std::vector<TSprite*> v;
  v.reserve(sprites_.size());
  for (const auto& s : sprites_) v.push_back(s.get());
  return v;
}

void SpriteEngine::MoveAll(int moveCount) {
  ++busy_;
  for (TSprite* s : Sprites())
    if (!s->removed_ && s->Movable) s->OnMove(moveCount);
  --busy_;
  FreeGraveyard();
}

void SpriteEngine::DrawAll() {
  std::vector<TSprite*> order;
  order.reserve(sprites_.size());
  const Rect screen{0, 0, DXDraw::kWidth, DXDraw::kHeight};
  for (const auto& s : sprites_)
    if (s->Visible && s->GetBounds().Overlaps(screen)) order.push_back(s.get());
  // Ascending Z; among equal Z the later-inserted sprite is drawn first, below the others.
  std::stable_sort(order.begin(), order.end(), [](const TSprite* a, const TSprite* b) {
    if (a->Z != b->Z) return a->Z < b->Z;
    return a->serial_ > b->serial_;
  });
  ++busy_;
  for (TSprite* s : order)
    if (!s->removed_) s->OnDraw(draw_);
  --busy_;
  FreeGraveyard();
}

void SpriteEngine::CollectDead() {
  if (dead_.empty()) return;
  dead_.clear();
  // Every dying sprite still in the scene was queued by Kill.
  auto firstDead =
      std::stable_partition(sprites_.begin(), sprites_.end(),
                            [](const std::unique_ptr<TSprite>& s) { return !s->dying_; });
  for (auto it = firstDead; it != sprites_.end(); ++it) {
    (*it)->removed_ = true;
    graveyard_.push_back(std::move(*it));
  }
  sprites_.erase(firstDead, sprites_.end());
  FreeGraveyard();
}

void SpriteEngine::ClearAll() {
  for (auto& s : sprites_) {
    s->removed_ = true;
    graveyard_.push_back(std::move(s));
  }
  sprites_.clear();
  dead_.clear();
  FreeGraveyard();
}

void SpriteEngine::FreeGraveyard() {
  if (busy_ == 0) graveyard_.clear();
}

}  // namespace platform
