#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

class Clock;
class Tape;
class Trace;

// The sound device. Headless runs have none; waves and songs then keep all their logic
// (what sounds when, the song's order position) against the run's clock, in silence. Until
// it is started a window's device is not open either.
class AudioDevice {
 public:
  explicit AudioDevice(bool headless);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  // Opens the device unless headless, once; a machine without sound goes on silently. Waves
  // loaded before keep no sound: load them after.
  void Start();
  bool Started() const { return started_; }
  bool Open() const { return open_; }
  // A device that plays nothing costs nothing: Rest pauses it when no channel sounds (the
  // caller knows that no music plays), Wake lets it play again before a sound or a song.
  void Rest();
  void Wake();

 private:
  bool headless_;
  bool started_ = false;
  bool open_ = false;
  bool resting_ = false;
  uint32_t id_ = 0;  // SDL's number of the device the mixer opened (0: not known)
};

// The wave list: the named waves of a .dxw collection. Waves play asynchronously and may
// overlap, up to a bound per wave; a request while the wave has its maximum sounding is
// dropped. A wave whose bound is one is an engine loop piece: while it keeps being requested
// it plays on seamlessly, and it stops once the requests stop.
class SoundEffects {
 public:
  SoundEffects(AudioDevice& device, const Clock& clock, Trace& trace);
  ~SoundEffects();
  SoundEffects(const SoundEffects&) = delete;
  SoundEffects& operator=(const SoundEffects&) = delete;

  // Replaces the collection; throws DataError naming the file when missing or damaged.
  void LoadFromFile(const std::string& path);
  // Throws DataError naming the wave when the collection lacks it.
  void Play(const std::string& name);
  void Stop(const std::string& name);
  void StopAll();
  // Ends looped pieces that are no longer requested; called once per frame.
  void Update();
  // A looped piece sounds: Update still has to end it.
  bool LoopSounding() const;

  bool Has(const std::string& name) const { return waves_.count(name) != 0; }
  size_t Count() const { return waves_.size(); }
  // Copies of a wave sounding now.
  int Sounding(const std::string& name);
  // How many copies of a wave may sound at once (4 unless set). A wave of one copy is a piece
  // that is asked for on every frame: it plays on, looped, for as long as it is asked for.
  void SetMaxCopies(const std::string& name, int copies);
  uint32_t DurationMs(const std::string& name) const;

 private:
  struct Wave {
    Mix_Chunk* chunk = nullptr;
    uint32_t durationMs = 0;
    int maxCopies = 4;
    std::vector<uint32_t> endsAt;  // clock times when the copies now sounding end
    int loopChannel = -1;          // looped piece: its channel, while it sounds
    uint32_t wantedUntil = 0;      // looped piece: requested recently enough to go on
  };
  Wave& Find(const std::string& name);
  void Prune(Wave& w);
  void FreeAll();

  AudioDevice& device_;
  const Clock& clock_;
  Trace& trace_;
  std::map<std::string, Wave> waves_;
  std::map<std::string, int> maxCopies_;
  std::string file_;
};

// The module player: loads .xm songs with libxmp and reports the order position playing now.
// With a device the song is mixed into the sound stream; without one it is rendered against
// the run's clock, so the order position moves on just the same.
class ModulePlayer {
 public:
  ModulePlayer(AudioDevice& device, const Clock& clock, Trace& trace);
  ~ModulePlayer();
  ModulePlayer(const ModulePlayer&) = delete;
  ModulePlayer& operator=(const ModulePlayer&) = delete;

  // 0 when the file cannot be loaded (no message). A file read before (ahead by KeepSong, or
  // by a song freed since) is not read nor parsed again.
  int32_t SongLoadFromFile(const std::string& path);
  // Reads and parses a song file ahead and keeps it: starting its song later (at a screen
  // change, in the middle of a key press) then only starts the player. Silent either way.
  void KeepSong(const std::string& path);
  void SongPlay(int32_t handle);
  void SongFree(int32_t handle);
  int32_t SongGetOrder(int32_t handle);
  int32_t LoopCount(int32_t handle);
  // The order position read by the game is an outside reading: recorded and replayed.
  void SetTape(Tape* tape) { tape_ = tape; }

 private:
  struct Song;
  static void Mix(void* self, uint8_t* stream, int len);
  void RenderTo(Song& s, uint32_t now);

  AudioDevice& device_;
  const Clock& clock_;
  Trace& trace_;
  std::mutex mutex_;  // the sound thread mixes the playing song
  std::map<int32_t, std::unique_ptr<Song>> songs_;
  // Parsed songs not in use, by file (libxmp contexts with their module loaded).
  std::map<std::string, void*> kept_;
  Song* playing_ = nullptr;
  int32_t nextHandle_ = 1;
  bool hooked_ = false;  // mixed into the device's stream
  std::map<int32_t, int32_t> lastReported_;
  Tape* tape_ = nullptr;
};

}  // namespace platform
