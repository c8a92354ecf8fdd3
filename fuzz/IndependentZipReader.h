// A second reader of ZIP archives for the fuzzers, written from the
// published format alone and sharing no code with the engine or the
// archive component: it finds the end record as Python's zipfile and
// Info-ZIP do (the last signature in the file's tail), walks the central
// directory, and inflates every entry through zlib, checking its CRC-32
// and size. What the engine makes of an archive is compared with this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct ReadEntry {
  std::string centralRecord;  // header, name, extra field and comment as stored
  std::string name;           // bytes as stored
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  uint64_t localOffset = 0;   // in the file (bytes in front of the archive counted)
  std::string localRecord;    // local header, name, extra field and data
  bool intact = false;        // the data inflates to `size` bytes with `crc`
  std::string damage;         // why not, when not
};

struct ReadArchive {
  bool readable = false;
  std::string why;  // when not readable
  std::vector<ReadEntry> entries;
  std::string comment;
};

/// Reads an archive held in memory. Never throws.
ReadArchive readIndependently(std::string_view bytes);

}  // namespace fuzz
