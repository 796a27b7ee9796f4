/*
 * Turns a Run into file bytes and back. The header is the magic, a format version, length-prefixed
 * texts and little-endian numbers. The ticks follow as four byte columns compressed with zlib, and
 * each tick's time is stored as the gap since the tick before. DecodeRun reads the header through
 * Reader, which goes failed on any overrun, and checks the counts and sizes before allocating. It
 * then decompresses the ticks and checks each tick's bytes before rebuilding absolute times.
 * ReadRunFile and WriteRunFile only add the file reading and the atomic save.
 */
#include "race/run_file.h"

#include <zlib.h>

#include <array>
#include <cstring>

#include "persist/atomic_save.h"
#include "persist/file_reading.h"

namespace krantovar {

namespace {

constexpr std::string_view kMagic = "KRUN";
constexpr uint8_t kFormatVersion = 1;

// The ticks are kept in columns, one byte per tick in each: the time since the tick before,
// the driving states held, the presses, the move count. Each column changes little from tick
// to tick, which is what the compressor feeds on.
enum Column { kTimeStep, kHeld, kPresses, kMoves, kColumns };

// The presses' bits.
constexpr uint8_t kFire = 1 << 0;
constexpr uint8_t kPause = 1 << 1;
constexpr int kConfirmationShift = 2;  // two bits: None, Held, Resumed
constexpr uint8_t kInactive = 1 << 4;
// Bits 0 to 4 are fire, pause, the two confirmation bits and the inactive window; any bit above
// them is refused on reading.
constexpr uint8_t kKnownPressBits = 0x1F;
// One bit per driving state, state s at bit s.
constexpr uint8_t kKnownHeldBits = (1 << platform::isStateCount) - 1;

void PutNumber(std::string& out, uint64_t value, int bytes) {
  // Lowest byte first: 0x0102 in two bytes writes 0x02 then 0x01.
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

void PutText(std::string& out, std::string_view text) {
  // Longer text is cut to 64 bytes, so its length fits the one-byte prefix and the reader's limit.
  text = text.substr(0, kMaxRunTextBytes);
  out += char(text.size());
  out += text;
}

// Reads the header's fields in order; any read past the end leaves it failed.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Failed() const { return failed_; }
  size_t Left() const { return bytes_.size() - at_; }

  uint64_t Number(int bytes) {
    if (Left() < size_t(bytes)) return Fail();
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t(uint8_t(bytes_[at_ + i])) << (8 * i);
    at_ += size_t(bytes);
    return value;
  }
  std::string Text() {
    const size_t size = Number(1);
    // The comma runs Fail for its side effect and returns an empty text; the size limit mirrors
    // PutText's.
    if (failed_ || size > kMaxRunTextBytes || Left() < size) return Fail(), std::string();
    std::string text(bytes_.substr(at_, size));
    at_ += size;
    return text;
  }
  std::string_view Rest() {
    std::string_view rest = bytes_.substr(at_);
    at_ = bytes_.size();
    return rest;
  }
  std::string_view Bytes(size_t size) {
    if (Left() < size) return Fail(), std::string_view();
    std::string_view part = bytes_.substr(at_, size);
    at_ += size;
    return part;
  }

 private:
  // Moving to the end makes every later read fail too, so a caller may read a whole header and
  // test Failed once.
  uint64_t Fail() {
    failed_ = true;
    at_ = bytes_.size();
    return 0;
  }
  std::string_view bytes_;
  size_t at_ = 0;
  bool failed_ = false;
};

RunReading Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

RaceResult ResultOf(const RaceState& state) { return {state.Score, state.Level, state.Distance}; }

std::string EncodeRun(const Run& run) {
  const size_t count = run.ticks.size();
  // Column c of tick i sits at c * count + i. With 3 ticks, bytes 0-2 are the time steps, 3-5 the
  // held states, 6-8 the presses and 9-11 the move counts.
  std::string columns(count * kColumns, '\0');
  uint32_t time = 0;
  for (size_t i = 0; i < count; ++i) {
    const TickCommand& c = run.ticks[i];
    uint8_t held = 0;
    for (size_t s = 0; s < c.held.size(); ++s) held |= uint8_t(c.held[s]) << s;
    const uint8_t presses = (c.fire ? kFire : 0) | (c.pause ? kPause : 0) |
                            uint8_t(uint8_t(c.confirmation) << kConfirmationShift) |
                            (c.windowInactive ? kInactive : 0);
    // A gap, not a time: ticks at 16 and 33 ms store 16 and 17.
    columns[kTimeStep * count + i] = char(c.timeMs - time);
    columns[kHeld * count + i] = char(held);
    columns[kPresses * count + i] = char(presses);
    columns[kMoves * count + i] = char(c.moveCount);
    time = c.timeMs;
  }
  // Sized for zlib's worst case, then cut to what it wrote.
  uLongf packedSize = compressBound(uLong(columns.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(columns.data()), uLong(columns.size()),
            Z_BEST_COMPRESSION);
  packed.resize(packedSize);

  std::string out(kMagic);
  out += char(kFormatVersion);
  PutText(out, run.gameVersion);
  PutText(out, run.logicHash);
  PutNumber(out, run.seed, 8);
  PutText(out, run.name);
  PutText(out, run.country);
  // Signed values go out as their 32-bit pattern, and DecodeRun casts them back, so a negative
  // value survives the trip.
  PutNumber(out, uint32_t(run.claimed.score), 4);
  PutNumber(out, uint32_t(run.claimed.level), 4);
  PutNumber(out, uint32_t(run.claimed.distance), 4);
  PutNumber(out, count, 4);
  // The packed size lets the reader tell a cut file from one with bytes after the stream.
  PutNumber(out, packed.size(), 4);
  out += packed;
  return out;
}

RunReading DecodeRun(std::string_view bytes) {
  // Checked before anything else, so an oversized input is not parsed at all.
  if (bytes.size() > kMaxRunBytes) return Refuse("too large");
  if (!bytes.starts_with(kMagic)) return Refuse("not a run file");
  Reader in(bytes.substr(kMagic.size()));
  const uint64_t version = in.Number(1);
  if (in.Failed()) return Refuse("truncated");
  if (version != kFormatVersion) return Refuse("unknown format version " + std::to_string(version));
  Run run;
  run.gameVersion = in.Text();
  run.logicHash = in.Text();
  run.seed = in.Number(8);
  run.name = in.Text();
  run.country = in.Text();
  run.claimed.score = int32_t(uint32_t(in.Number(4)));
  run.claimed.level = int32_t(uint32_t(in.Number(4)));
  run.claimed.distance = int32_t(uint32_t(in.Number(4)));
  const uint64_t count = in.Number(4);
  const uint64_t packedSize = in.Number(4);
  if (in.Failed()) return Refuse("truncated");
  // Bounded before count * 4 bytes are allocated below.
  if (count > kMaxRunTicks) return Refuse("too many ticks");
  if (packedSize != in.Left())
    return Refuse(packedSize > in.Left() ? "truncated" : "trailing bytes");
  const std::string_view packed = in.Rest();

  std::string columns(size_t(count) * kColumns, '\0');
  uLongf size = uLongf(columns.size());
  // An empty output buffer is not one zlib writes to; a run without ticks still has its stream.
  std::array<Bytef, 1> none{};
  Bytef* const target = columns.empty() ? none.data() : reinterpret_cast<Bytef*>(columns.data());
  // The stream must fill the columns exactly; a shorter result is as much a refusal as a zlib
  // error.
  if (uncompress(target, &size, reinterpret_cast<const Bytef*>(packed.data()),
                 uLong(packed.size())) != Z_OK ||
      size != columns.size())
    return Refuse("damaged tick data");

  run.ticks.resize(size_t(count));
  uint32_t time = 0;
  for (size_t i = 0; i < count; ++i) {
    TickCommand& c = run.ticks[i];
    const uint8_t step = uint8_t(columns[kTimeStep * count + i]);
    const uint8_t held = uint8_t(columns[kHeld * count + i]);
    const uint8_t presses = uint8_t(columns[kPresses * count + i]);
    const uint8_t moves = uint8_t(columns[kMoves * count + i]);
    const std::string at = " at tick " + std::to_string(i);
    // Each tick is checked as it is read, so one bad tick refuses the whole run.
    if (step > kLongestTickGapMs)
      return Refuse("time jumps by " + std::to_string(step) + " ms" + at);
    if ((held & ~kKnownHeldBits) != 0 || (presses & ~kKnownPressBits) != 0)
      return Refuse("unknown command bit" + at);
    const uint8_t confirmation = (presses >> kConfirmationShift) & 3;
    // A value past Resumed is refused even though its bits are known ones.
    if (confirmation > uint8_t(Confirmation::Resumed)) return Refuse("unknown command bit" + at);
    if (moves > kMostMovesPerTick) return Refuse("too many moves" + at);
    // The gaps add back up: steps 16 and 17 give times 16 and 33.
    time += step;
    c.timeMs = time;
    for (size_t s = 0; s < c.held.size(); ++s) c.held[s] = (held >> s) & 1;
    c.fire = presses & kFire;
    c.pause = presses & kPause;
    c.confirmation = Confirmation(confirmation);
    c.windowInactive = presses & kInactive;
    c.moveCount = moves;
  }
  return {std::move(run), ""};
}

RunReading ReadRunFile(const std::string& path) {
  // One byte over the limit tells a file at the limit from a larger one.
  FileRead file = ReadRegularFile(path, kMaxRunBytes + 1);
  switch (file.Status) {
    case FileReadStatus::Read: return DecodeRun(file.Text);
    case FileReadStatus::Missing: return Refuse("no such file");
    default: return Refuse(file.Reason);
  }
}

bool WriteRunFile(const std::string& path, const Run& run) {
  // The file is saved with mode 0644, and an empty return from the save counts as success.
  return SaveFileAtomically(path, 0644, EncodeRun(run)).empty();
}

}  // namespace krantovar
