/*
 * Serialises entry fields into ZIP headers and the end record, and reads the extended modification
 * time back out of a stored central record. The put calls append little-endian values, so their
 * order is the record layout and must not change. Both headers take the version and extra field
 * from the same helpers, which keeps them in agreement. Lengths are narrowed to 16 bits here, so
 * callers must keep within the format's limits beforehand.
 */
#include "engine/ZipFormat.h"

#include <cstdint>

namespace zipdll ZIPDLL_HIDDEN {

namespace {
uint16_t versionNeeded(const EntryFields& entry) {
  return entry.method == kMethodStored ? 10 : 20;
}

std::string extraField(const EntryFields& entry) {
  std::string out;
  if (!entry.modified) return out;
  put16(out, kExtendedTimestampTag);
  // The data size: one flag byte plus four bytes of time, making nine bytes with the tag and size.
  put16(out, 5);
  out.push_back(char(1));  // the modification time follows
  put32(out, uint32_t(*entry.modified));
  return out;
}
}  // namespace

// 2147483647 is still returned, 2147483648 gives nullopt, and the entry then goes without the
// field.
std::optional<int32_t> extendedTimeOf(int64_t unixTime) {
  if (unixTime < INT32_MIN || unixTime > INT32_MAX) return std::nullopt;
  return int32_t(unixTime);
}

std::optional<int32_t> extendedModificationTime(std::string_view central) {
  if (central.size() < kCentralHeaderSize) return std::nullopt;
  // Name length is at offset 28 and extra length at 30. A 12-byte name and a 9-byte extra field
  // give at = 58 and end = 67.
  size_t at = kCentralHeaderSize + get16(&central[28]);
  const size_t end = at + get16(&central[30]);
  if (end > central.size()) return std::nullopt;
  while (at + 4 <= end) {
    const uint16_t tag = get16(&central[at]);
    const size_t size = get16(&central[at + 2]);
    const size_t data = at + 4;
    // A field claiming more than the extra area holds ends the search, so nothing is read beyond
    // it.
    if (data + size > end) break;
    // Bit 0 says a modification time is present, directly after the flag byte; size 5 guarantees
    // its four bytes.
    if (tag == kExtendedTimestampTag && size >= 5 && (central[data] & 1))
      return int32_t(get32(&central[data + 1]));
    at = data + size;
  }
  return std::nullopt;
}

std::string localHeader(const EntryFields& entry) {
  std::string out;
  out.reserve(kLocalHeaderSize + entry.name.size());
  put32(out, kLocalSignature);
  put16(out, versionNeeded(entry));
  put16(out, entry.flags);
  put16(out, entry.method);
  put32(out, entry.dosDateTime);  // time, then date
  // The CRC-32 and the two sizes land at offsets 14, 18 and 22.
  put32(out, entry.crc);
  put32(out, entry.compressedSize);
  put32(out, entry.size);
  const std::string extra = extraField(entry);
  put16(out, uint16_t(entry.name.size()));
  put16(out, uint16_t(extra.size()));
  out += entry.name;
  out += extra;
  return out;
}

std::string centralHeader(const EntryFields& entry) {
  std::string out;
  out.reserve(kCentralHeaderSize + entry.name.size());
  put32(out, kCentralSignature);
  // The low byte goes first: version 20 with host 11 reads back as 0x0B14.
  out.push_back(char(kFormatVersion));
  out.push_back(char(entry.host));
  put16(out, versionNeeded(entry));
  put16(out, entry.flags);
  put16(out, entry.method);
  put32(out, entry.dosDateTime);
  put32(out, entry.crc);
  put32(out, entry.compressedSize);
  put32(out, entry.size);
  const std::string extra = extraField(entry);
  put16(out, uint16_t(entry.name.size()));
  put16(out, uint16_t(extra.size()));
  put16(out, 0);  // comment
  put16(out, 0);  // disk
  put16(out, 0);  // internal attributes
  put32(out, entry.externalAttributes);
  put32(out, entry.localOffset);
  out += entry.name;
  out += extra;
  return out;
}

std::string endRecord(uint16_t entries, uint32_t centralSize, uint32_t centralOffset,
                      std::string_view comment) {
  std::string out;
  put32(out, kEndSignature);
  put16(out, 0);  // this disk
  put16(out, 0);  // disk of the central directory
  // The count for this disk and the total are equal because the archive is a single volume.
  put16(out, entries);
  put16(out, entries);
  put32(out, centralSize);
  put32(out, centralOffset);
  put16(out, uint16_t(comment.size()));
  out += comment;
  return out;
}

}  // namespace zipdll
