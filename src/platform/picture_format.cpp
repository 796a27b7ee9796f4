#include "platform/picture_format.h"

#include <ostream>
#include <stdexcept>

#include "platform/error.h"

namespace platform {

namespace {

constexpr char kMagic[4] = {'D', 'X', 'G', '1'};

// Pattern sizes beyond these are no picture of ours but damage: they would ask for gigabytes.
constexpr uint32_t kMaxPatternSide = 8192;
constexpr uint32_t kMaxPatternCount = 256;
constexpr uint32_t kMaxStripWidth = 16384;

void PutU16(std::ostream& out, uint16_t v) {
  const char b[2] = {char(v & 0xff), char(v >> 8)};
  out.write(b, 2);
}

void PutU32(std::ostream& out, uint32_t v) {
  const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
  out.write(b, 4);
}

// Reads the collection's bytes front to back; anything past their end is damage.
class Cursor {
 public:
  Cursor(std::span<const uint8_t> d, const std::string& file) : d_(d), file_(file) {}
  uint32_t U32() {
    const uint8_t* b = Take(4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  uint16_t U16() {
    const uint8_t* b = Take(2);
    return uint16_t(b[0] | b[1] << 8);
  }
  uint8_t U8() { return *Take(1); }
  std::string Bytes(std::size_t n) {
    return std::string(reinterpret_cast<const char*>(Take(n)), n);
  }
  // The next n bytes, left in place.
  const uint8_t* Take(std::size_t n) {
    if (n > d_.size() - p_) Damaged();
    const uint8_t* b = d_.data() + p_;
    p_ += n;
    return b;
  }
  [[noreturn]] void Damaged() const {
    throw DataError("The picture collection \"" + file_ + "\" is damaged");
  }

 private:
  std::span<const uint8_t> d_;
  const std::string& file_;
  std::size_t p_ = 0;
};

}  // namespace

std::string PatternSizeProblem(uint32_t pw, uint32_t ph, uint32_t pc) {
  if (pw == 0 || ph == 0 || pc == 0) return "a picture needs at least one pattern of 1 x 1";
  if (pw > kMaxPatternSide || ph > kMaxPatternSide)
    return "a pattern is at most " + std::to_string(kMaxPatternSide) + " pixels a side";
  if (pc > kMaxPatternCount)
    return "a picture has at most " + std::to_string(kMaxPatternCount) + " patterns";
  if (pw * pc > kMaxStripWidth)
    return "a picture's strip is at most " + std::to_string(kMaxStripWidth) + " pixels wide";
  return "";
}

void WritePictureCollectionHeader(std::ostream& out, uint32_t count) {
  out.write(kMagic, sizeof kMagic);
  PutU32(out, count);
}

void WritePictureRecord(std::ostream& out, const PictureRecord& r) {
  if (r.name.size() > 0xffff)
    throw std::invalid_argument("the picture name \"" + r.name.substr(0, 40) + "...\" is too long");
  if (std::string why = PatternSizeProblem(r.patternWidth, r.patternHeight, r.patternCount);
      !why.empty())
    throw std::invalid_argument("picture \"" + r.name + "\": " + why);
  PutU16(out, uint16_t(r.name.size()));
  out.write(r.name.data(), std::streamsize(r.name.size()));
  PutU32(out, r.patternWidth);
  PutU32(out, r.patternHeight);
  PutU32(out, r.patternCount);
  out.put(r.opaque ? 1 : 0);
  out.write(reinterpret_cast<const char*>(r.argb), std::streamsize(r.PixelBytes()));
}

std::vector<PictureRecord> ParsePictureCollection(std::span<const uint8_t> data,
                                                  const std::string& file) {
  Cursor c(data, file);
  if (c.Bytes(sizeof kMagic) != std::string(kMagic, sizeof kMagic))
    throw DataError("\"" + file + "\" is not a picture collection");
  const uint32_t count = c.U32();
  std::vector<PictureRecord> records;
  for (uint32_t i = 0; i < count; ++i) {
    PictureRecord r;
    r.name = c.Bytes(c.U16());
    r.patternWidth = c.U32();
    r.patternHeight = c.U32();
    r.patternCount = c.U32();
    if (!PatternSizeProblem(r.patternWidth, r.patternHeight, r.patternCount).empty()) c.Damaged();
    r.opaque = c.U8() == 1;
    r.argb = c.Take(r.PixelBytes());
    records.push_back(std::move(r));
  }
  return records;
}

}  // namespace platform
