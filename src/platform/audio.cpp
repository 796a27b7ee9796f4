#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <xmp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/byte_order.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/shared_library.h"
#include "platform/tape.h"
#include "platform/trace.h"
#include "platform/wave_format.h"

namespace platform {

namespace {

// SDL_mixer is opened with the sound device instead of being linked (see shared_library.h): it
// pulls in a dozen decoders the game never uses (FluidSynth with GLib, FLAC, Vorbis, Opus,
// mpg123, ModPlug), and a window opens its device only once its first frame is shown.
struct MixerApi {
  decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_HookMusic) HookMusic = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_FadeOutChannel) FadeOutChannel = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_Playing) Playing = nullptr;
  decltype(&::Mix_GetChunk) GetChunk = nullptr;
  bool loaded = false;
};

// Loaded once, when a device is first opened; the functions are used only while one is open.
const MixerApi& Mixer() {
  static const MixerApi api = [] {
    MixerApi m;
    void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return m;
    m.loaded =
        Bind(lib, "Mix_OpenAudioDevice", m.OpenAudioDevice) &&
        Bind(lib, "Mix_AllocateChannels", m.AllocateChannels) &&
        Bind(lib, "Mix_CloseAudio", m.CloseAudio) && Bind(lib, "Mix_HookMusic", m.HookMusic) &&
        Bind(lib, "Mix_LoadWAV_RW", m.LoadWAV_RW) && Bind(lib, "Mix_FreeChunk", m.FreeChunk) &&
        Bind(lib, "Mix_PlayChannelTimed", m.PlayChannelTimed) &&
        Bind(lib, "Mix_FadeOutChannel", m.FadeOutChannel) &&
        Bind(lib, "Mix_HaltChannel", m.HaltChannel) && Bind(lib, "Mix_Playing", m.Playing) &&
        Bind(lib, "Mix_GetChunk", m.GetChunk);
    return m;
  }();
  return api;
}

constexpr int kRate = 44100;
constexpr int kHeadlessRate = 22050;   // enough to follow the song's position in silence
constexpr uint32_t kLoopGraceMs = 50;  // a looped piece ends this long after its last request

// Length of a RIFF WAVE file's sound in ms; 0 when it is not one.
uint32_t WaveDurationMs(const uint8_t* d, size_t n) {
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return 0;
  uint32_t rate = 0, blockAlign = 0, dataBytes = 0;
  for (size_t p = 12; p + 8 <= n;) {
    const uint32_t size = Le32At(d + p + 4);
    if (std::memcmp(d + p, "fmt ", 4) == 0 && p + 8 + 16 <= n) {
      rate = Le32At(d + p + 12);
      blockAlign = uint32_t(d[p + 20] | d[p + 21] << 8);
    } else if (std::memcmp(d + p, "data", 4) == 0) {
      dataBytes = uint32_t(std::min<size_t>(size, n - p - 8));
    }
    p += 8 + size + (size & 1);
  }
  if (rate == 0 || blockAlign == 0) return 0;
  return uint32_t(uint64_t(dataBytes / blockAlign) * 1000 / rate);
}
}  // namespace

// ---- Device ----

AudioDevice::AudioDevice(bool headless) : headless_(headless) {}

void AudioDevice::Start() {
  if (started_) return;
  started_ = true;
  if (headless_) return;
  if (!Mixer().loaded) {
    std::fprintf(stderr, "krantovar: no SDL_mixer (libSDL2_mixer-2.0.so.0); playing silently\n");
    return;
  }
  // Signals are the game's own (QuitSignals); SDL must not take them over.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mixer().OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    std::fprintf(stderr, "krantovar: no sound device (%s); playing silently\n", SDL_GetError());
    return;
  }
  Mixer().AllocateChannels(32);
  open_ = true;
  // The mixer does not tell which device it opened; it is the only one open, and SDL numbers
  // the devices opened by name from 2 on.
  for (uint32_t id = 2; id < 2 + 16 && id_ == 0; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) id_ = id;
}

void AudioDevice::Rest() {
  if (!open_ || resting_ || id_ == 0 || Mixer().Playing(-1) != 0) return;
  SDL_PauseAudioDevice(id_, 1);
  resting_ = true;
}

void AudioDevice::Wake() {
  if (!resting_) return;
  SDL_PauseAudioDevice(id_, 0);
  resting_ = false;
}

AudioDevice::~AudioDevice() {
  if (!open_) return;
  Mixer().HookMusic(nullptr, nullptr);
  Mixer().HaltChannel(-1);
  Mixer().CloseAudio();
}

// ---- Waves ----

SoundEffects::SoundEffects(AudioDevice& device, const Clock& clock, Trace& trace)
    : device_(device), clock_(clock), trace_(trace) {}

SoundEffects::~SoundEffects() { FreeAll(); }

void SoundEffects::FreeAll() {
  if (device_.Open()) Mixer().HaltChannel(-1);
  for (auto& [name, w] : waves_)
    if (w.chunk) Mixer().FreeChunk(w.chunk);
  waves_.clear();
}

void SoundEffects::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError("Cannot open the sound collection \"" + path + "\"");
  // One read of the whole file: it is read before the game's first frame.
  in.seekg(0, std::ios::end);
  std::vector<uint8_t> d(size_t(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(d.data()), std::streamsize(d.size())))
    throw DataError("Cannot read the sound collection \"" + path + "\"");
  const auto damaged = [&] {
    return DataError("The sound collection \"" + path + "\" is damaged");
  };
  std::map<std::string, Wave> waves;
  // A damaged wave frees the ones made before it.
  const auto freeMade = [&] {
    for (auto& [n, made] : waves)
      if (made.chunk) Mixer().FreeChunk(made.chunk);
  };
  for (const WaveRecord& record : ParseWaveCollection(d, path)) {
    Wave w;
    w.durationMs = WaveDurationMs(record.wav.data(), record.wav.size());
    if (w.durationMs == 0) {
      freeMade();
      throw damaged();
    }
    auto mc = maxCopies_.find(record.name);
    if (mc != maxCopies_.end()) w.maxCopies = mc->second;
    if (device_.Open()) {
      w.chunk =
          Mixer().LoadWAV_RW(SDL_RWFromConstMem(record.wav.data(), int(record.wav.size())), 1);
      // The collection was read whole and the wave's header is sound: a wave the device will
      // not take (its kind of samples, or memory) stays silent, and the game goes on.
      if (!w.chunk)
        std::fprintf(stderr,
                     "krantovar: the sound device does not take the wave \"%s\" (%s); "
                     "it stays silent\n",
                     record.name.c_str(), SDL_GetError());
    }
    // A name given twice keeps its last wave, as it always did; the first one's sound goes.
    if (auto old = waves.find(record.name); old != waves.end() && old->second.chunk)
      Mixer().FreeChunk(old->second.chunk);
    waves[record.name] = w;
  }
  FreeAll();
  waves_ = std::move(waves);
  file_ = path;
  trace_.Line("waves " + std::to_string(waves_.size()) + " loaded");
}

SoundEffects::Wave& SoundEffects::Find(const std::string& name) {
  auto it = waves_.find(name);
  if (it == waves_.end())
    throw DataError("The sound \"" + name + "\" is missing from \"" + file_ + "\"");
  return it->second;
}

void SoundEffects::Prune(Wave& w) {
  const uint32_t now = clock_.Milliseconds();
  w.endsAt.erase(std::remove_if(w.endsAt.begin(), w.endsAt.end(),
                                [now](uint32_t end) { return int32_t(end - now) <= 0; }),
                 w.endsAt.end());
}

void SoundEffects::Play(const std::string& name) {
  Wave& w = Find(name);
  const uint32_t now = clock_.Milliseconds();
  if (w.maxCopies == 1) {
    w.wantedUntil = now + kLoopGraceMs;
    if (w.loopChannel != -1) return;  // sounding: the request keeps it going
    device_.Wake();
    w.loopChannel = device_.Open() ? Mixer().PlayChannelTimed(-1, w.chunk, -1, -1) : 0;
    if (w.loopChannel == -1) return;  // no free channel
    trace_.Line("wave play " + name);
    return;
  }
  Prune(w);
  if (int(w.endsAt.size()) >= w.maxCopies) return;
  device_.Wake();
  if (device_.Open() && Mixer().PlayChannelTimed(-1, w.chunk, 0, -1) == -1) return;
  w.endsAt.push_back(now + w.durationMs);
  trace_.Line("wave play " + name);
}

void SoundEffects::Update() {
  const uint32_t now = clock_.Milliseconds();
  for (auto& [name, w] : waves_) {
    if (w.loopChannel == -1 || int32_t(now - w.wantedUntil) <= 0) continue;
    if (device_.Open()) Mixer().FadeOutChannel(w.loopChannel, 20);
    w.loopChannel = -1;
  }
}

bool SoundEffects::LoopSounding() const {
  return std::any_of(waves_.begin(), waves_.end(),
                     [](const auto& named) { return named.second.loopChannel != -1; });
}

void SoundEffects::Stop(const std::string& name) {
  Wave& w = Find(name);
  if (device_.Open()) {
    for (int ch = 0; ch < Mixer().AllocateChannels(-1); ++ch)
      if (Mixer().Playing(ch) && Mixer().GetChunk(ch) == w.chunk) Mixer().HaltChannel(ch);
  }
  w.endsAt.clear();
  w.loopChannel = -1;
  trace_.Line("wave stop " + name);
}

void SoundEffects::StopAll() {
  if (device_.Open()) Mixer().HaltChannel(-1);
  for (auto& [name, w] : waves_) {
    w.endsAt.clear();
    w.loopChannel = -1;
  }
  trace_.Line("wave stop all");
}

int SoundEffects::Sounding(const std::string& name) {
  Wave& w = Find(name);
  if (w.maxCopies == 1) return w.loopChannel != -1 ? 1 : 0;
  Prune(w);
  return int(w.endsAt.size());
}

void SoundEffects::SetMaxCopies(const std::string& name, int copies) {
  maxCopies_[name] = copies;
  if (auto it = waves_.find(name); it != waves_.end()) it->second.maxCopies = copies;
}

uint32_t SoundEffects::DurationMs(const std::string& name) const {
  auto it = waves_.find(name);
  return it == waves_.end() ? 0 : it->second.durationMs;
}

// ---- Module music ----

struct ModulePlayer::Song {
  xmp_context ctx = nullptr;
  std::string path;
  bool started = false;
  int rate = kRate;
  uint32_t startMs = 0;
  uint64_t renderedFrames = 0;
  std::atomic<int> pos{0};
  std::atomic<int> loops{0};
};

ModulePlayer::ModulePlayer(AudioDevice& device, const Clock& clock, Trace& trace)
    : device_(device), clock_(clock), trace_(trace) {}

ModulePlayer::~ModulePlayer() {
  if (hooked_) Mixer().HookMusic(nullptr, nullptr);
  std::lock_guard<std::mutex> lock(mutex_);
  playing_ = nullptr;
  for (auto& [h, s] : songs_) {
    if (s->started) xmp_end_player(s->ctx);
    xmp_release_module(s->ctx);
    xmp_free_context(s->ctx);
  }
  songs_.clear();
  for (auto& [path, ctx] : kept_) {
    xmp_release_module(static_cast<xmp_context>(ctx));
    xmp_free_context(static_cast<xmp_context>(ctx));
  }
}

namespace {
// A libxmp context with the song of `path` loaded; null when it cannot be loaded.
xmp_context LoadedSong(const std::string& path) {
  xmp_context ctx = xmp_create_context();
  if (!ctx) return nullptr;
  if (xmp_load_module(ctx, path.c_str()) != 0) {
    xmp_free_context(ctx);
    return nullptr;
  }
  return ctx;
}
}  // namespace

void ModulePlayer::KeepSong(const std::string& path) {
  if (kept_.count(path) != 0) return;
  if (xmp_context ctx = LoadedSong(path)) kept_[path] = ctx;
}

int32_t ModulePlayer::SongLoadFromFile(const std::string& path) {
  auto song = std::make_unique<Song>();
  if (auto kept = kept_.find(path); kept != kept_.end()) {
    song->ctx = static_cast<xmp_context>(kept->second);
    kept_.erase(kept);
  } else {
    song->ctx = LoadedSong(path);
  }
  if (!song->ctx) {
    trace_.Line("song load " + std::filesystem::path(path).filename().string() + " failed");
    return 0;
  }
  song->path = path;
  const int32_t handle = nextHandle_++;
  std::lock_guard<std::mutex> lock(mutex_);
  songs_[handle] = std::move(song);
  trace_.Line("song load " + std::filesystem::path(path).filename().string() + " = " +
              std::to_string(handle));
  return handle;
}

void ModulePlayer::SongPlay(int32_t handle) {
  // Hooked into the stream by the first song played on an open device (the device may open
  // after the player is made). Not under the lock: the sound thread mixes holding SDL's audio
  // lock and then takes this one.
  device_.Wake();
  if (device_.Open() && !hooked_) {
    Mixer().HookMusic(&ModulePlayer::Mix, this);
    hooked_ = true;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = songs_.find(handle);
  if (it == songs_.end()) return;
  Song& s = *it->second;
  s.rate = device_.Open() ? kRate : kHeadlessRate;
  if (!s.started) {
    if (xmp_start_player(s.ctx, s.rate, 0) != 0) return;
    // Without a device nothing is heard: the song plays at no volume, which leaves its mixing
    // out (most of the cost of following it) while its position moves on just the same.
    if (!device_.Open()) xmp_set_player(s.ctx, XMP_PLAYER_VOLUME, 0);
  }
  s.started = true;
  s.startMs = clock_.Milliseconds();
  s.renderedFrames = 0;
  playing_ = &s;
  trace_.Line("song play " + std::to_string(handle));
}

void ModulePlayer::SongFree(int32_t handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = songs_.find(handle);
  if (it == songs_.end()) return;
  Song& s = *it->second;
  if (playing_ == &s) playing_ = nullptr;
  if (s.started) xmp_end_player(s.ctx);
  // Kept for the next time the song is asked for: a screen change plays it again.
  if (kept_.count(s.path) == 0) {
    kept_[s.path] = s.ctx;
  } else {
    xmp_release_module(s.ctx);
    xmp_free_context(s.ctx);
  }
  songs_.erase(it);
  lastReported_.erase(handle);
  trace_.Line("song free " + std::to_string(handle));
}

void ModulePlayer::RenderTo(Song& s, uint32_t now) {
  const uint64_t target = uint64_t(now - s.startMs) * uint64_t(s.rate) / 1000;
  static thread_local std::vector<int16_t> scratch(4096 * 2);
  while (s.renderedFrames < target) {
    const uint64_t frames = std::min<uint64_t>(4096, target - s.renderedFrames);
    xmp_play_buffer(s.ctx, scratch.data(), int(frames * 4), 0);
    s.renderedFrames += frames;
    xmp_frame_info fi;
    xmp_get_frame_info(s.ctx, &fi);
    s.pos = fi.pos;
    s.loops = fi.loop_count;
  }
}

int32_t ModulePlayer::SongGetOrder(int32_t handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = songs_.find(handle);
  if (it == songs_.end()) return 0;
  Song& s = *it->second;
  if (!device_.Open() && playing_ == &s) RenderTo(s, clock_.Milliseconds());
  int32_t pos = s.pos;
  if (tape_) pos = int32_t(tape_->Reading(TapeReading::Order, uint64_t(uint32_t(pos))));
  auto [last, fresh] = lastReported_.try_emplace(handle, -1);
  if (last->second != pos) {
    last->second = pos;
    trace_.Line("song order " + std::to_string(handle) + " " + std::to_string(pos));
  }
  return pos;
}

int32_t ModulePlayer::LoopCount(int32_t handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = songs_.find(handle);
  return it == songs_.end() ? 0 : int32_t(it->second->loops);
}

void ModulePlayer::Mix(void* self, uint8_t* stream, int len) {
  auto* player = static_cast<ModulePlayer*>(self);
  std::lock_guard<std::mutex> lock(player->mutex_);
  Song* s = player->playing_;
  if (!s) {
    std::memset(stream, 0, size_t(len));
    return;
  }
  xmp_play_buffer(s->ctx, stream, len, 0);
  xmp_frame_info fi;
  xmp_get_frame_info(s->ctx, &fi);
  s->pos = fi.pos;
  s->loops = fi.loop_count;
}

}  // namespace platform
