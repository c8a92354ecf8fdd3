// The catalogue of the archive a run adds to: its entries in central
// directory order, kept as raw records so they can be copied unchanged.
//
// readExistingArchive throws EngineError for anything this engine cannot
// carry over faithfully (damaged records, an end record that disagrees with
// the directory it describes, an entry whose local header or data
// descriptor disagrees with its central header, entries whose local
// records overlap, multi-volume archives, Zip64 values beyond the classic
// limits); the run then stops before writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineCommon.h"
#include "platform/FileSystem.h"

namespace zipdll ZIPDLL_HIDDEN {

struct ExistingEntry {
  std::string centralRecord;  // header, name, extra field and comment as stored
  std::string rawName;        // name bytes as stored
  std::string name;           // UTF-8, '/' between folders
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t dosDateTime = 0;   // date << 16 | time
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;          // uncompressed
  uint32_t localOffset = 0;   // in the file (corrected for bytes in front)
  uint64_t recordLength = 0;  // of the local record, checked against its headers
};

struct ExistingArchive {
  std::vector<ExistingEntry> entries;
  /// The component reads names and comments as OEM text (first entry's
  /// host byte); new names follow the same convention.
  bool oemNames = false;
  /// File position of the central directory: every local record ends by it.
  uint64_t directoryStart = 0;
};

/// Reads the catalogue of an open archive file, every entry's local record
/// checked (recordLength), no two records sharing a byte, and every local
/// header naming its entry's file.
ExistingArchive readExistingArchive(plat::File& file);

/// The length of an entry's local record (header, name, extra field, data and
/// data descriptor), read from its local header. EngineError naming the
/// entry when the local header (name length, method, CRC-32, sizes) or the
/// data descriptor disagrees with the central header: copying the record
/// by the central sizes would cut or overrun its data.
uint64_t localRecordLength(plat::File& file, const ExistingArchive& archive, const ExistingEntry& entry);

/// Decodes stored name bytes to UTF-8 with '/' separators.
std::string decodeStoredName(const std::string& raw, bool oem, uint16_t flags);

}  // namespace zipdll
