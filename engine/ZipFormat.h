// ZIP records as the published format (PKWARE APPNOTE) defines them: local
// header, central header, end record. Classic (non-Zip64) archives only:
// every size and offset must stay below 0xFFFFFFFF, entries below 65535.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/EngineCommon.h"

namespace zipdll ZIPDLL_HIDDEN {

inline constexpr uint32_t kLocalSignature = 0x04034b50;
inline constexpr uint32_t kCentralSignature = 0x02014b50;
inline constexpr uint32_t kEndSignature = 0x06054b50;
inline constexpr uint32_t kDescriptorSignature = 0x08074b50;
inline constexpr size_t kLocalHeaderSize = 30;
inline constexpr size_t kCentralHeaderSize = 46;
inline constexpr size_t kEndRecordSize = 22;

/// Sizes and offsets must stay below this (0xFFFFFFFF means Zip64), and so
/// must the entry count (0xFFFF tells readers to look for Zip64 records).
inline constexpr uint64_t kClassicLimit = 0xFFFFFFFFull;
inline constexpr size_t kMaxEntries = 0xFFFE;
inline constexpr size_t kMaxComment = 0xFFFF;

/// Info-ZIP's extended timestamp extra field ("UT"): here the modification
/// time alone, a signed 32-bit count of seconds since 1970 (UTC), in the
/// local and the central header alike.
inline constexpr uint16_t kExtendedTimestampTag = 0x5455;

inline constexpr uint16_t kMethodStored = 0;
inline constexpr uint16_t kMethodDeflated = 8;

// "Version made by": host system in the high byte, format version in the low.
inline constexpr uint8_t kHostMsDos = 0;
inline constexpr uint8_t kHostHpfs = 6;
inline constexpr uint8_t kHostNtfs = 11;
inline constexpr uint8_t kFormatVersion = 20;

/// Whether names and comments of an archive whose first entry carries these
/// "version made by" bytes are read as OEM (CP866) text by the component.
constexpr bool namesAreOem(uint8_t formatVersion, uint8_t host) {
  return host == kHostMsDos || host == kHostHpfs || (host == kHostNtfs && formatVersion == 50);
}

/// The fields of one entry that its headers carry.
struct EntryFields {
  uint8_t host = kHostNtfs;
  uint16_t flags = 0;
  uint16_t method = kMethodDeflated;
  uint32_t dosDateTime = 0;  // date << 16 | time
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  uint32_t externalAttributes = 0;
  uint32_t localOffset = 0;
  std::string name;  // bytes as stored
  std::optional<int32_t> modified;  // the UT field's time, when the file's time fits it
};

inline void put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}
inline void put32(std::string& out, uint32_t v) {
  put16(out, uint16_t(v & 0xFFFF));
  put16(out, uint16_t(v >> 16));
}
inline uint16_t get16(const void* at) {
  auto p = static_cast<const unsigned char*>(at);
  return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t get32(const void* at) {
  auto p = static_cast<const unsigned char*>(at);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void set32(std::string& record, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) record[offset + i] = char((v >> (8 * i)) & 0xFF);
}

/// The UT field's modification time in a central record as stored (header,
/// name, extra field, comment); nullopt when it carries none.
std::optional<int32_t> extendedModificationTime(std::string_view centralRecord);

/// The time for the UT field: nullopt when it does not fit 32 bits.
std::optional<int32_t> extendedTimeOf(int64_t unixTime);

std::string localHeader(const EntryFields& entry);
std::string centralHeader(const EntryFields& entry);
std::string endRecord(uint16_t entries, uint32_t centralSize, uint32_t centralOffset,
                      std::string_view comment);

}  // namespace zipdll
