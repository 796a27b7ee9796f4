/*
 * Records outside readings of live play into a demo file and answers them back when a recording is
 * replayed, pass by pass. While recording, Reading, Arrival and Event each write a "PASS name
 * value" line and flush it, writing time and order only when they change. While replaying, Expect
 * fills one queue per reading kind, and Reading or Arrival takes the front entry whose pass equals
 * the current one. BeginPass must set the pass before that pass's readings are taken.
 */
#include "platform/tape.h"

#include <cinttypes>

namespace platform {

namespace {
// Listed in TapeReading's order: Name and FromName index this table by the enum's value.
constexpr std::array<const char*, size_t(TapeReading::Count)> kNames = {
    "time", "counter", "slept",   "order",    "exchange",
    "seed", "ticket",  "verdict", "best_run", "run_bytes"};
}  // namespace

Tape::~Tape() {
  if (file_) std::fclose(file_);
}

bool Tape::StartRecording(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return false;
  std::fprintf(file_, "# Krantovar recording of live play: replay it with --demo.\n0 %s\n",
               kHeader);
  return true;
}

const char* Tape::Name(TapeReading kind) { return kNames[size_t(kind)]; }

TapeReading Tape::FromName(const std::string& name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return TapeReading(i);
  return TapeReading::Count;
}

namespace {
// Readings that stay the same over many passes; the others are taken afresh every time.
bool Sticky(TapeReading kind) { return kind == TapeReading::Time || kind == TapeReading::Order; }
}  // namespace

uint64_t Tape::Reading(TapeReading kind, uint64_t value) {
  uint64_t& last = last_[size_t(kind)];
  if (file_) {
    if (Sticky(kind)) {
      // An unchanged time or order writes nothing; the replay keeps the last value instead.
      if (value == last) return value;
      last = value;
    }
    std::fprintf(file_, "%" PRIu64 " %s %" PRIu64 "\n", pass_, Name(kind), value);
    // Flushed at once: a recording of a crash is how a player reports it.
    std::fflush(file_);
    return value;
  }
  if (!replaying_) return value;
  auto& queue = expected_[size_t(kind)];
  // Entries from passes already over were never asked for: each is dropped and counted, e.g. a
  // queued pass 5 while pass_ is 7.
  while (!queue.empty() && queue.front().first < pass_) {
    queue.pop_front();
    ++mismatches_;
  }
  if (queue.empty() || queue.front().first != pass_) {
    // A sticky kind with no entry this pass repeats its last value; UINT64_MAX means none yet, so
    // the live value is used.
    if (Sticky(kind)) return last == UINT64_MAX ? value : last;
    ++mismatches_;
    return value;
  }
  last = queue.front().second;
  queue.pop_front();
  return last;
}

std::optional<uint64_t> Tape::Arrival(TapeReading kind, std::optional<uint64_t> live) {
  if (file_) {
    // Written through Reading, so the line format matches ordinary readings.
    if (live) Reading(kind, *live);
    return live;
  }
  if (!replaying_) return live;
  auto& queue = expected_[size_t(kind)];
  while (!queue.empty() && queue.front().first < pass_) {
    queue.pop_front();
    ++mismatches_;
  }
  // Replaying ignores `live`: only a recorded arrival in this pass counts.
  if (queue.empty() || queue.front().first != pass_) return std::nullopt;
  const uint64_t value = queue.front().second;
  queue.pop_front();
  return value;
}

void Tape::Event(const std::string& line) {
  if (!file_) return;
  std::fprintf(file_, "%" PRIu64 " %s\n", pass_, line.c_str());
  std::fflush(file_);
}

void Tape::Expect(uint64_t pass, TapeReading kind, uint64_t value) {
  replaying_ = true;
  expected_[size_t(kind)].emplace_back(pass, value);
}

}  // namespace platform
