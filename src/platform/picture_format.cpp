/*
 * The writer and the parser share PaddingAt and PatternSizeProblem. A record written here
 * therefore puts its pixels on the same 64-byte boundary the parser skips to, and sizes the parser
 * refuses are never written. The parser copies no pixels: each record's argb points into the span
 * it was given.
 */
#include "platform/picture_format.h"

#include <ostream>
#include <stdexcept>

#include "platform/byte_order.h"
#include "platform/error.h"

namespace platform {

namespace {

constexpr char kMagic[4] = {'D', 'X', 'G', '2'};
// A picture's pixels start at a multiple of this from the file's start, so that the file
// mapped is drawn from as it is, a word at a time.
constexpr std::size_t kPixelAlignment = 64;

std::size_t PaddingAt(std::size_t position) {
  // The bytes up to the next multiple of 64: position 100 gives 28, and position 128 gives 0
  // thanks to the outer modulo.
  return (kPixelAlignment - position % kPixelAlignment) % kPixelAlignment;
}

// Pattern sizes beyond these are no picture of ours but damage: they would ask for gigabytes.
constexpr uint32_t kMaxPatternSide = 8192;
constexpr uint32_t kMaxPatternCount = 256;
constexpr uint32_t kMaxStripWidth = 16384;

}  // namespace

std::string PatternSizeProblem(uint32_t pw, uint32_t ph, uint32_t pc) {
  if (pw == 0 || ph == 0 || pc == 0) return "a picture needs at least one pattern of 1 x 1";
  if (pw > kMaxPatternSide || ph > kMaxPatternSide)
    return "a pattern is at most " + std::to_string(kMaxPatternSide) + " pixels a side";
  if (pc > kMaxPatternCount)
    return "a picture has at most " + std::to_string(kMaxPatternCount) + " patterns";
  // With at most 256 patterns of at most 8192 pixels, pw * pc is at most 2^21 and cannot overflow
  // uint32. This check keeps a row to 16384 pixels.
  if (pw * pc > kMaxStripWidth)
    return "a picture's strip is at most " + std::to_string(kMaxStripWidth) + " pixels wide";
  return "";
}

void WritePictureCollectionHeader(std::ostream& out, uint32_t count) {
  out.write(kMagic, sizeof kMagic);
  out.write(Le32Bytes(count).data(), 4);
}

void WritePictureRecord(std::ostream& out, const PictureRecord& r) {
  if (r.name.size() > 0xffff)
    throw std::invalid_argument("the picture name \"" + r.name.substr(0, 40) + "...\" is too long");
  if (std::string why = PatternSizeProblem(r.patternWidth, r.patternHeight, r.patternCount);
      !why.empty())
    throw std::invalid_argument("picture \"" + r.name + "\": " + why);
  out.write(Le16Bytes(uint16_t(r.name.size())).data(), 2);
  out.write(r.name.data(), std::streamsize(r.name.size()));
  for (const uint32_t v : {r.patternWidth, r.patternHeight, r.patternCount})
    out.write(Le32Bytes(v).data(), 4);
  out.put(r.opaque ? 1 : 0);
  // The padding depends on the absolute position, so the stream must start at the collection's
  // start and report tellp.
  const std::streamoff at = out.tellp();
  if (at < 0)
    throw std::invalid_argument("a picture collection needs a stream that knows its place");
  for (std::size_t pad = PaddingAt(std::size_t(at)); pad > 0; --pad) out.put(0);
  out.write(reinterpret_cast<const char*>(r.argb), std::streamsize(r.PixelBytes()));
}

std::vector<PictureRecord> ParsePictureCollection(std::span<const uint8_t> data,
                                                  const std::string& file) {
  ByteCursor c(data, "The picture collection \"" + file + "\" is damaged");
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
    // Checked before the pixels are taken, so a damaged size is refused before PixelBytes is used.
    if (!PatternSizeProblem(r.patternWidth, r.patternHeight, r.patternCount).empty()) c.Damaged();
    r.opaque = c.U8() == 1;
    // Skips the writer's zero padding, measured from the start of the data.
    c.Take(PaddingAt(c.Position()));
    r.argb = c.Take(r.PixelBytes());
    records.push_back(std::move(r));
  }
  return records;
}

}  // namespace platform
