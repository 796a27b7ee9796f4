#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Display;
class Picture;
class SpriteEngine;

struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom exclusive
  bool Overlaps(const Rect& o) const {
    return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;
  }
};

// A visible object. Every sprite belongs to the engine that made it and ends through Kill and
// CollectDead, or ClearAll.
class Sprite {
 public:
  explicit Sprite(SpriteEngine& engine);
  virtual ~Sprite() = default;
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  double X = 0, Y = 0;
  int Z = 0;
  int Width = 0, Height = 0;
  bool Collidable = true, Movable = true, Visible = true;

  bool Dying() const { return dying_; }
  SpriteEngine& Engine() const { return engine_; }

  virtual void OnHit(Sprite& /*other*/, bool& /*done*/) {}
  virtual void OnDraw(Display& /*draw*/) {}
  virtual void OnMove(int /*moveCount*/) {}
  virtual Rect GetBounds() const;
  virtual bool HitTest(Sprite& /*other*/) { return true; }
  // True when drawing this sprite overwrites every pixel of the surface (an opaque picture
  // over all of it), so that nothing drawn before it can be seen.
  virtual bool CoversScreen() const { return false; }

  // Tests this sprite against every other collidable sprite in creation order and calls
  // OnHit for each overlap; stops once `done` is set or this sprite is killed or stops being
  // collidable. Returns the number of hits.
  int CheckHits();
  // Marks the sprite dying (once) and queues it for CollectDead.
  void Kill();

 private:
  friend class SpriteEngine;
  SpriteEngine& engine_;
  bool dying_ = false;
  bool removed_ = false;  // cleared out by ClearAll; no longer part of the scene
  uint64_t serial_ = 0;
};

// A sprite that shows one pattern of a picture, stretched into its bounds, with the
// animation step.
class ImageSprite : public Sprite {
 public:
  explicit ImageSprite(SpriteEngine& engine) : Sprite(engine) {}
  ImageSprite(SpriteEngine& engine, Picture& image);

  Picture* Image = nullptr;
  int FrameStart = 0;
  int FrameCount = 0;
  double FramePos = 0;
  double FrameSpeed = 0;
  bool FrameLoop = false;

  // Sets Image and takes its pattern size as the sprite's size.
  void SetImage(Picture& image);
  // Advances the animation; game sprites call this first in their own OnMove.
  void OnMove(int moveCount) override;
  void OnDraw(Display& draw) override;
  bool CoversScreen() const override;
  int Pattern() const { return static_cast<int>(FramePos) + FrameStart; }
};

// Paints a map of cells, each one pattern of its picture; tiled, it repeats endlessly and
// covers the whole surface, shifted by X and Y.
class BackgroundSprite : public Sprite {
 public:
  explicit BackgroundSprite(SpriteEngine& engine);

  Picture* Image = nullptr;
  bool Tiled = false;

  void SetMapSize(int w, int h);
  void SetCell(int x, int y, int pattern);
  int Cell(int x, int y) const;
  Rect GetBounds() const override;
  void OnDraw(Display& draw) override;
  bool CoversScreen() const override;

 private:
  // Draws the map with its top-left corner at (x, y): only the cells that reach the surface.
  void DrawMap(Display& draw, int x, int y) const;
  int mapW_ = 0, mapH_ = 0;
  std::vector<int> cells_;
  // Whether every cell shows a pattern of the picture the cells were last checked against
  // (asked on every race frame; the cells seldom change). Null: not checked since a change.
  mutable const Picture* cellsCheckedFor_ = nullptr;
  mutable bool cellsComplete_ = false;
};

class SpriteEngine {
 public:
  explicit SpriteEngine(Display& draw) : draw_(draw) {}
  ~SpriteEngine();
  SpriteEngine(const SpriteEngine&) = delete;
  SpriteEngine& operator=(const SpriteEngine&) = delete;

  // Makes a sprite owned by the engine.
  template <class T, class... Args>
  T* Add(Args&&... args) {
    auto owned = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T* raw = owned.get();
    Insert(std::move(owned));
    return raw;
  }

  // A still picture at a place, drawn at depth z: the panels and backdrops of every screen.
  ImageSprite* AddPicture(Picture& picture, double x, double y, int z);

  void MoveAll(int moveCount);
  void DrawAll();
  // True when DrawAll would overwrite the whole surface: what was drawn before it is hidden.
  bool DrawingCoversScreen() const;
  void CollectDead();
  void ClearAll();

  size_t Count() const { return sprites_.size(); }
  Sprite* At(size_t i) const { return sprites_[i].get(); }
  // The sprites in creation order (a copy: safe to use while sprites are made or cleared).
  std::vector<Sprite*> Sprites() const;
  Display& Draw() const { return draw_; }

 private:
  friend class Sprite;
  void Insert(std::unique_ptr<Sprite> sprite);
  void Queue(Sprite* s) { dead_.push_back(s); }
  void FreeGraveyard();
  // The visible sprites on the surface, in drawing order.
  std::vector<Sprite*> DrawOrder() const;
  // Calls `each` for every sprite that was in the scene when the walk began and is still in
  // it, in creation order, without copying the list: a hook may add sprites (not visited),
  // kill them, collect the dead or clear the scene while the walk runs.
  template <class Each>
  void Walk(Each each) {
    ++busy_;
    const uint64_t end = nextSerial_;
    size_t i = 0;
    uint64_t removals = removals_;
    while (i < sprites_.size() && sprites_[i]->serial_ < end) {
      Sprite* s = sprites_[i].get();
      const uint64_t serial = s->serial_;
      const bool stop = !s->removed_ && !each(*s);
      if (stop) break;
      if (removals != removals_) {
        // The list lost sprites: go on after this one's place (sprites stay in serial order).
        removals = removals_;
        i = NextAfter(serial);
      } else {
        ++i;
      }
    }
    --busy_;
    FreeGraveyard();
  }
  // The index of the first sprite made after the one with this serial.
  size_t NextAfter(uint64_t serial) const;

  Display& draw_;
  std::vector<std::unique_ptr<Sprite>> sprites_;
  std::vector<Sprite*> dead_;
  // Sprites cleared while a move or a hit scan was running: freed when it is over, so that
  // a hook may rebuild the scene without pulling the sprite it runs on from under itself.
  std::vector<std::unique_ptr<Sprite>> graveyard_;
  int busy_ = 0;
  uint64_t nextSerial_ = 0;
  uint64_t removals_ = 0;  // counts the times sprites left the list
};

}  // namespace platform
