#pragma once
// The wave collection file (.dxw), written by the wave synthesizer (tools/wavegen) and read by
// the game: the one place that knows its bytes. No SDL here, so that the tool links it alone.
//
// Layout, little-endian: "DXW1", u32 wave count, then per wave: u16 name length, the name's
// bytes, u32 byte length of the wave file, and the wave file (RIFF WAVE) itself.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct WaveRecord {
  std::string name;
  // The RIFF WAVE file's bytes; they belong to whoever holds the bytes the record was read
  // from (or is written from).
  std::span<const uint8_t> wav;
};

// The whole collection. Throws std::invalid_argument for a wave whose name is empty or longer
// than 65535 bytes, or one larger than 4 GiB.
std::vector<uint8_t> EncodeWaveCollection(const std::vector<WaveRecord>& waves);

// The waves of a collection, pointing into `data`. Throws DataError naming `file` when the
// bytes are no wave collection or are cut short.
std::vector<WaveRecord> ParseWaveCollection(std::span<const uint8_t> data, const std::string& file);

}  // namespace platform
