#pragma once
// The picture collection file (.dxg), written by the packer (tools/dxgpack) and read by the
// game: the one place that knows its bytes. No SDL here, so that the packer links it alone.
//
// Layout, little-endian: "DXG2", u32 picture count, then per picture: u16 name length, the
// name's bytes, u32 pattern width, u32 pattern height, u32 pattern count, u8 1 when every pixel
// is opaque (0 otherwise), zero bytes up to the next multiple of 64 from the file's start, and
// the strip's pixels as straight-alpha 32-bit ARGB words (bytes B, G, R, A), row by row:
// pattern width x count pixels a row, pattern height rows. The game maps the file and draws
// the pixels where they are.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace platform {

// One picture of a collection: a strip of equally sized patterns laid left to right.
struct PictureRecord {
  std::string name;
  uint32_t patternWidth = 0, patternHeight = 0, patternCount = 0;
  bool opaque = false;
  // PixelBytes() bytes of pixels, in the file's order; they belong to whoever holds the bytes
  // the record was read from (or is written from).
  const uint8_t* argb = nullptr;

  std::size_t PixelBytes() const {
    return std::size_t(patternWidth) * patternCount * patternHeight * 4;
  }
};

// Why the game would refuse a picture of this pattern size and count, "" when it takes it. The
// packer asks too, so that it never writes a collection the game cannot load.
std::string PatternSizeProblem(uint32_t patternWidth, uint32_t patternHeight,
                               uint32_t patternCount);

// The start of a collection of `count` pictures; the records follow it in order.
void WritePictureCollectionHeader(std::ostream& out, uint32_t count);
// One picture's record, into a stream that holds the collection from its start. Throws
// std::invalid_argument for a record the game would refuse (see PatternSizeProblem), a name
// longer than 65535 bytes or a stream that does not know its place.
void WritePictureRecord(std::ostream& out, const PictureRecord& record);

// The pictures of a collection, their pixels pointing into `data` (aligned for 32-bit words
// when `data` is). Throws DataError naming
// `file` when the bytes are no picture collection or are damaged (cut short, or a picture of a
// size the game refuses).
std::vector<PictureRecord> ParsePictureCollection(std::span<const uint8_t> data,
                                                  const std::string& file);

}  // namespace platform
