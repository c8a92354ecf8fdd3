#include "engine/ZipFormat.h"

namespace zipdll ZIPDLL_HIDDEN {

namespace {
uint16_t versionNeeded(const EntryFields& entry) {
  return entry.method == kMethodStored ? 10 : 20;
}
}  // namespace

std::string localHeader(const EntryFields& entry) {
  std::string out;
  out.reserve(kLocalHeaderSize + entry.name.size());
  put32(out, kLocalSignature);
  put16(out, versionNeeded(entry));
  put16(out, entry.flags);
  put16(out, entry.method);
  put32(out, entry.dosDateTime);  // time, then date
  put32(out, entry.crc);
  put32(out, entry.compressedSize);
  put32(out, entry.size);
  put16(out, uint16_t(entry.name.size()));
  put16(out, 0);  // extra field
  out += entry.name;
  return out;
}

std::string centralHeader(const EntryFields& entry) {
  std::string out;
  out.reserve(kCentralHeaderSize + entry.name.size());
  put32(out, kCentralSignature);
  out.push_back(char(kFormatVersion));
  out.push_back(char(entry.host));
  put16(out, versionNeeded(entry));
  put16(out, entry.flags);
  put16(out, entry.method);
  put32(out, entry.dosDateTime);
  put32(out, entry.crc);
  put32(out, entry.compressedSize);
  put32(out, entry.size);
  put16(out, uint16_t(entry.name.size()));
  put16(out, 0);  // extra field
  put16(out, 0);  // comment
  put16(out, 0);  // disk
  put16(out, 0);  // internal attributes
  put32(out, entry.externalAttributes);
  put32(out, entry.localOffset);
  out += entry.name;
  return out;
}

std::string endRecord(uint16_t entries, uint32_t centralSize, uint32_t centralOffset,
                      std::string_view comment) {
  std::string out;
  put32(out, kEndSignature);
  put16(out, 0);  // this disk
  put16(out, 0);  // disk of the central directory
  put16(out, entries);
  put16(out, entries);
  put32(out, centralSize);
  put32(out, centralOffset);
  put16(out, uint16_t(comment.size()));
  out += comment;
  return out;
}

}  // namespace zipdll
