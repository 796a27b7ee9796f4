// The main window: the shell around the game. It owns the frame timer's hookup, the sound
// device with the sounds and the music, and the game with its screens; it starts the game,
// answers the window's own events and hands the rest to the current screen.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "app/still_scene.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/timers.h"
#include "screens/game.h"

namespace krantovar {

class MainWindow final : public SoundRequests, public platform::EventSink {
 public:
  MainWindow(platform::Application& app, GamePaths paths);
  ~MainWindow();

  // The game: its parts, its screens and the race.
  Game TheGame;

  // ---- Components the shell keeps to itself ----
  platform::FrameTimer& FrameTimer;
  platform::AudioDevice SoundDevice;
  platform::SoundEffects SoundEffects;
  platform::ModulePlayer Music;
  bool ResizePending = false;
  // In a window what the first frame does not need waits until it is shown: the sound device,
  // the waves, the music and the first save of the settings. A recording keeps them before
  // it, as its headless replay has them.
  const bool LateStart;
  uint64_t TickNumber = 0;

  // ---- Start-up and window events ----
  void Create();
  // Shows the window's surface for the first time (the form's show).
  void Show();
  void CloseRequested();
  void WindowResized();
  void DisplayInitializing();
  void DisplayInitialized();
  void DisplayFinalizing();
  void ShowActive();
  void ShowInactive();
  // The frame tick: input, the score exchange, the text cursor, the screen's frame, the flip,
  // the sounds and the music's keep-alive, the trace.
  void FrameTick(int moveCount);
  // How long the next frame ticks would change nothing (the loop's LoopWaitInputs::stillFor):
  // UINT32_MAX after a tick that found nothing going on, until an event or a timer comes.
  uint32_t StillFor() const;

  // ---- Audio (SoundRequests) ----
  void PlaySound(const std::string& name) override;
  void StopAllSounds() override;
  void StopHoverSound() override;
  void PlayMusic(MusicGroup music) override;
  void StopMusic() override;
  int32_t SongGetOrder(int32_t handle);
  int32_t SongHandle = 0;
  int32_t LastSongOrder = 0;
  // Song files that failed to load, each reported once.
  std::set<std::string> BrokenSongs;
  // Loads the wave collection (at every initialization of the surface, once audio started).
  void LoadWaves();
  // Opens the sound device, loads the waves, parses the songs ahead (a screen change then
  // only starts one) and plays the music asked for meanwhile.
  void StartAudio();
  void KeepSongs();
  // The music asked for before audio started.
  MusicGroup PendingMusic = MusicGroup::None;

  // ---- Settings ----
  // Reads Config.cfg and applies it; a file that is there but cannot be used is reported and
  // the defaults stand.
  void LoadSettings();
  // Throws DataError naming every picture and sound the game uses that its collections lack
  // (after the waves are loaded).
  void CheckAssets();

  // ---- EventSink: the platform's events, routed to the handlers above ----
  void KeyDown(uint16_t key, platform::ShiftState shift, uint32_t agoMs = 0) override;
  void KeyUp(uint16_t key, platform::ShiftState shift) override;
  void MouseMove(int x, int y) override;
  void MouseDown(platform::MouseButton button, int x, int y) override;
  void CloseRequest() override;
  void Resized() override;
  void ActiveChanged(bool active) override;
  void PadAxis(int axis, int value) override;
  void PadButton(int button, bool down) override;
  // A signal ends the game: a waiting score enters the table, settings and scores are saved.
  void EndRequest() override;

 private:
  void TraceTick(int moveCount);
  // Whether the tick just played leaves nothing to change by itself (see StillFor).
  bool TickLeavesAllStill();
  bool still_ = false;
  // The loop's passes with a timer due when still_ was set: a timer since may have changed
  // anything.
  uint64_t timerPassesWhenStill_ = 0;
  // The scene at the end of the last tick (nothing when a sprite may change by itself).
  std::optional<std::vector<SpriteLook>> lastScene_;
};

}  // namespace krantovar
