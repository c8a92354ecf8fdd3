// The fixed-size records of the ZIP format (PKWARE APPNOTE) as this
// component reads and writes them.
//
// Every record is kept as named fields and converted from and to its stored
// little-endian bytes by load/store, which cover every byte: a record loaded
// and stored again is byte for byte what was read.
#pragma once

#include <cstdint>
#include <cstring>

namespace zipformat {

inline constexpr uint32_t kEndRecordSignature = 0x06054b50;     // PK 05 06
inline constexpr uint32_t kCentralHeaderSignature = 0x02014b50; // PK 01 02
inline constexpr uint32_t kLocalHeaderSignature = 0x04034b50;   // PK 03 04
inline constexpr uint32_t kSpanSignature = 0x08074b50;          // PK 07 08
inline constexpr uint32_t kZip64EndSignature = 0x06064b50;      // PK 06 06
inline constexpr uint32_t kZip64LocatorSignature = 0x07064b50;  // PK 06 07

inline constexpr int kEndRecordSize = 22;
inline constexpr int kCentralHeaderSize = 46;
inline constexpr int kLocalHeaderSize = 30;
inline constexpr int kZip64EndSize = 56;      // without its extensible data
inline constexpr int kZip64LocatorSize = 20;  // right in front of the end record
/// The end record and the longest comment its length field can state: the
/// end record lies within this many bytes of the end of the file.
inline constexpr int kMaxEndRecordSearch = kEndRecordSize + 0xFFFF;

/// General-purpose flag bits.
inline constexpr uint16_t kFlagEncrypted = 0x0001;
inline constexpr uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr uint16_t kFlagUtf8 = 0x0800;

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t get64(const uint8_t* p) {
  return get32(p) | (static_cast<uint64_t>(get32(p + 4)) << 32);
}
inline void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

/// Central-directory file header, 46 bytes (name, extra field and comment
/// follow it).
struct CentralHeader {
  uint32_t Signature = kCentralHeaderSignature;
  uint8_t SpecVersion = 0;  // version made by: ZIP format version (50 = 5.0)
  uint8_t HostSystem = 0;   // version made by: host (0 MS-DOS, 6 OS/2 HPFS, ...)
  uint16_t VersionNeeded = 0;
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint16_t ModTime = 0;
  uint16_t ModDate = 0;
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t NameLength = 0;
  uint16_t ExtraLength = 0;
  uint16_t CommentLength = 0;
  uint16_t DiskStart = 0;
  uint16_t InternalAttributes = 0;
  uint32_t ExternalAttributes = 0;
  uint32_t LocalHeaderOffset = 0;

  /// Bytes of the name, extra field and comment that follow the header.
  uint32_t variableLength() const {
    return uint32_t{NameLength} + ExtraLength + CommentLength;
  }

  static CentralHeader load(const uint8_t* p) {
    CentralHeader h;
    h.Signature = get32(p);
    h.SpecVersion = p[4];
    h.HostSystem = p[5];
    h.VersionNeeded = get16(p + 6);
    h.Flags = get16(p + 8);
    h.Method = get16(p + 10);
    h.ModTime = get16(p + 12);
    h.ModDate = get16(p + 14);
    h.Crc32 = get32(p + 16);
    h.CompressedSize = get32(p + 20);
    h.UncompressedSize = get32(p + 24);
    h.NameLength = get16(p + 28);
    h.ExtraLength = get16(p + 30);
    h.CommentLength = get16(p + 32);
    h.DiskStart = get16(p + 34);
    h.InternalAttributes = get16(p + 36);
    h.ExternalAttributes = get32(p + 38);
    h.LocalHeaderOffset = get32(p + 42);
    return h;
  }
  void store(uint8_t* p) const {
    put32(p, Signature);
    p[4] = SpecVersion;
    p[5] = HostSystem;
    put16(p + 6, VersionNeeded);
    put16(p + 8, Flags);
    put16(p + 10, Method);
    put16(p + 12, ModTime);
    put16(p + 14, ModDate);
    put32(p + 16, Crc32);
    put32(p + 20, CompressedSize);
    put32(p + 24, UncompressedSize);
    put16(p + 28, NameLength);
    put16(p + 30, ExtraLength);
    put16(p + 32, CommentLength);
    put16(p + 34, DiskStart);
    put16(p + 36, InternalAttributes);
    put32(p + 38, ExternalAttributes);
    put32(p + 42, LocalHeaderOffset);
  }
};

/// Local file header, 30 bytes (name and extra field follow it, then the
/// compressed data).
struct LocalHeader {
  uint32_t Signature = kLocalHeaderSignature;
  uint16_t VersionNeeded = 0;
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint16_t ModTime = 0;
  uint16_t ModDate = 0;
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t NameLength = 0;
  uint16_t ExtraLength = 0;

  static LocalHeader load(const uint8_t* p) {
    LocalHeader h;
    h.Signature = get32(p);
    h.VersionNeeded = get16(p + 4);
    h.Flags = get16(p + 6);
    h.Method = get16(p + 8);
    h.ModTime = get16(p + 10);
    h.ModDate = get16(p + 12);
    h.Crc32 = get32(p + 14);
    h.CompressedSize = get32(p + 18);
    h.UncompressedSize = get32(p + 22);
    h.NameLength = get16(p + 26);
    h.ExtraLength = get16(p + 28);
    return h;
  }
  void store(uint8_t* p) const {
    put32(p, Signature);
    put16(p + 4, VersionNeeded);
    put16(p + 6, Flags);
    put16(p + 8, Method);
    put16(p + 10, ModTime);
    put16(p + 12, ModDate);
    put32(p + 14, Crc32);
    put32(p + 18, CompressedSize);
    put32(p + 22, UncompressedSize);
    put16(p + 26, NameLength);
    put16(p + 28, ExtraLength);
  }
};

}  // namespace zipformat
