#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace platform {

// What live play reads from outside that a handwritten demo does not carry: the clock's time
// at the start of each pass and after a sleep, the high-resolution counter behind every
// reseed, the music's order position (the sound thread moves it on in real time), and the
// outcome of work done off the game thread (the score exchange), in the pass it arrived, the
// seed of each race, whether a race started with a ticket from the score server, and the
// server's verdict on a run sent to it.
enum class TapeReading {
  Time,
  Counter,
  Slept,
  Order,
  Exchange,
  Seed,
  Ticket,
  Verdict,
  BestRun,   // what the fetch of the online table's best run came to
  RunBytes,  // a fetched run's length, then its bytes eight at a time
  Count
};

// A recording of live play in the demo format: one "PASS COMMAND ARGS" line per input event
// and per outside reading, PASS counting the loop's passes from 0. While recording, readings
// are written down as they are taken; while replaying, each reading is answered from the
// recording, so the replay takes every decision the live game took.
class Tape {
 public:
  Tape() { last_.fill(UINT64_MAX); }
  ~Tape();
  Tape(const Tape&) = delete;
  Tape& operator=(const Tape&) = delete;

  // Starts writing a recording; false when the file cannot be written.
  bool StartRecording(const std::string& path);
  bool Recording() const { return file_ != nullptr; }
  bool Replaying() const { return replaying_; }

  void BeginPass(uint64_t pass) { pass_ = pass; }
  uint64_t Pass() const { return pass_; }

  // Recording: writes the reading down and returns it. Replaying: returns the recorded value
  // for this pass. The time and the order position are written only when they change, so
  // where the recording has none of those, the last one holds.
  uint64_t Reading(TapeReading kind, uint64_t value);
  // An outcome that arrives in some pass rather than being asked for. Recording: writes down
  // `live` when there is one and returns it. Replaying: the recorded outcome when the
  // recording has one in this pass, else none, whatever `live` is. Otherwise: `live`.
  std::optional<uint64_t> Arrival(TapeReading kind, std::optional<uint64_t> live);
  // Recording: writes an input event line ("key_down 65 shift") for this pass.
  void Event(const std::string& line);

  // A handwritten demo's seed for every race it plays (its "seed" line), instead of the fixed
  // one of virtual time: a demo picks the road it shows.
  void SetDemoSeed(uint64_t seed) { demoSeed_ = seed; }
  std::optional<uint64_t> DemoSeed() const { return demoSeed_; }

  // Replaying: a reading line of the recording.
  void Expect(uint64_t pass, TapeReading kind, uint64_t value);
  // Readings the replay asked for in another pass than the recording had them: the replay
  // has gone its own way (a recording of another build, or an edited one).
  uint64_t Mismatches() const { return mismatches_; }

  static const char* Name(TapeReading kind);
  // The reading of a demo command name; Count when it is none.
  static TapeReading FromName(const std::string& name);
  // The first line of every recording: its time comes from the recording, not from steps.
  static constexpr const char* kHeader = "clock recorded";

 private:
  std::FILE* file_ = nullptr;
  bool replaying_ = false;
  uint64_t pass_ = 0;
  std::array<uint64_t, size_t(TapeReading::Count)> last_;
  uint64_t mismatches_ = 0;
  std::optional<uint64_t> demoSeed_;
  std::array<std::deque<std::pair<uint64_t, uint64_t>>, size_t(TapeReading::Count)> expected_;
};

}  // namespace platform
