/*
 * Finds the end record of a ZIP archive held in memory, walks the central directory backed up
 * against it, then visits each entry's local header and data. The first pass only collects entries
 * from the directory, and any fault there refuses the whole archive. The second pass needs all
 * offsets settled and marks faults on the single entry, so a readable archive can hold damaged
 * entries. Lengths are tested against the buffer before the bytes are read, because the small
 * readers below do no bounds checks.
 */
#include "fuzz/IndependentZipReader.h"

#include <zlib.h>

#include <algorithm>

namespace fuzz {

namespace {

constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kZip64EndSig = 0x06064b50;
constexpr uint32_t kZip64LocatorSig = 0x07064b50;
// The sizes count only the fixed part of each record; names, extra fields and comments follow it
// and are added from the record's own length fields.
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;

// Little-endian, so bytes 34 12 read as 0x1234. The caller must make sure at + 1 is inside the
// buffer. The uint8_t casts keep bytes from 0x80 up from being sign-extended.
uint16_t u16(std::string_view b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t u32(std::string_view b, size_t at) { return u16(b, at) | uint32_t(u16(b, at + 2)) << 16; }
uint64_t u64(std::string_view b, size_t at) { return u32(b, at) | uint64_t(u32(b, at + 4)) << 32; }

// Builds a new archive, so entries gathered before the refusal are dropped and readable stays
// false.
ReadArchive refused(std::string why) {
  ReadArchive archive;
  archive.why = std::move(why);
  return archive;
}

/// The end record as Python's zipfile finds it: the last 22 bytes when they
/// are one with no comment, else the last signature within reach of the
/// longest comment. npos when there is none.
size_t findEnd(std::string_view b) {
  if (b.size() < kEndSize) return std::string_view::npos;
  const size_t last = b.size() - kEndSize;
  if (u32(b, last) == kEndSig && u16(b, last + 20) == 0) return last;
  const size_t from = b.size() - std::min(b.size(), size_t{0xFFFF} + kEndSize);
  const size_t at = b.rfind(std::string_view("PK\x05\x06", 4));
  // A signature after `last` has fewer than 22 bytes left from its start, too few for the fixed
  // fields that the caller reads unchecked.
  if (at == std::string_view::npos || at < from || at > last) return std::string_view::npos;
  return at;
}

/// Inflates (or reads stored) the entry's data and checks it.
void checkData(std::string_view data, uint16_t flags, ReadEntry& entry) {
  if (flags & 0x1) {
    entry.damage = "encrypted";
    return;
  }
  uLong crc = crc32(0L, Z_NULL, 0);
  uint64_t produced = 0;
  if (entry.method == 0) {
    produced = data.size();
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
  } else if (entry.method == 8) {
    z_stream stream{};
    // Negative window bits select raw deflate: ZIP entries carry no zlib header or trailer, hence
    // the separate CRC here.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
      entry.damage = "inflate cannot start";
      return;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    unsigned char out[65536];
    int status = Z_OK;
    // Stops once past the stated size: a bomb is damage, not work.
    while (status == Z_OK && produced <= entry.size) {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      // The loop condition uses <=, so an entry whose output already equals its size gets one more
      // call to reach Z_STREAM_END. With 65536 stated bytes the first call can fill `out` and
      // still return Z_OK. An empty entry also gets its one call.
      status = inflate(&stream, Z_NO_FLUSH);
      const size_t got = sizeof out - stream.avail_out;
      crc = crc32(crc, out, uInt(got));
      produced += got;
      if (status == Z_BUF_ERROR && got == 0) break;
    }
    inflateEnd(&stream);
    // Covers cut-off input, corrupt data and output that passed the stated size while the stream
    // was still going.
    if (status != Z_STREAM_END) {
      entry.damage = "the deflate stream does not end within its data";
      return;
    }
  } else {
    entry.damage = "method " + std::to_string(entry.method);
    return;
  }
  if (produced != entry.size)
    entry.damage = "inflates to " + std::to_string(produced) + " bytes, not " + std::to_string(entry.size);
  else if (uint32_t(crc) != entry.crc)
    entry.damage = "CRC-32 differs";
  else
    entry.intact = true;
}

}  // namespace

ReadArchive readIndependently(std::string_view b) {
  const size_t end = findEnd(b);
  if (end == std::string_view::npos) return refused("no end record");
  if (u16(b, end + 4) != 0 || u16(b, end + 6) != 0) return refused("a disk of a set");
  ReadArchive archive;
  // substr clamps, so a comment length reaching past the file yields the bytes that are there.
  archive.comment = std::string(b.substr(end + kEndSize, u16(b, end + 20)));
  uint64_t count = u16(b, end + 10), dirSize = u32(b, end + 12), dirOffset = u32(b, end + 16);
  size_t dirEnd = end;
  // Zip64 end records right in front of the end record (as Info-ZIP writes
  // them when packing a stream) give the values instead.
  if (end >= kZip64LocatorSize && u32(b, end - kZip64LocatorSize) == kZip64LocatorSig) {
    const size_t locator = end - kZip64LocatorSize;
    if (u32(b, locator + 4) != 0 || u32(b, locator + 16) > 1) return refused("a Zip64 locator of a set");
    if (locator >= kZip64EndSize && u32(b, locator - kZip64EndSize) == kZip64EndSig) {
      const size_t record = locator - kZip64EndSize;
      if (u32(b, record + 16) != 0 || u32(b, record + 20) != 0) return refused("a Zip64 end record of a set");
      count = u64(b, record + 32);
      dirSize = u64(b, record + 40);
      dirOffset = u64(b, record + 48);
      dirEnd = record;
    }
  }
  if (dirSize > dirEnd) return refused("the directory is larger than what precedes it");
  // The start is counted back from the directory's end, not taken from the stored offset. With
  // dirEnd 1000, size 200 and offset 700, the directory starts at 800 and shift is 100, which is
  // then added to every local offset.
  const size_t dirStart = dirEnd - size_t(dirSize);
  if (dirOffset > dirStart) return refused("the directory starts before the file");
  const uint64_t shift = dirStart - dirOffset;  // bytes in front of the archive

  // Runs parallel to archive.entries, one element pushed per entry, so the second pass can look up
  // flags[i].
  std::vector<uint16_t> flags;
  for (size_t pos = dirStart; pos < dirEnd;) {
    if (pos + kCentralSize > dirEnd || u32(b, pos) != kCentralSig) return refused("a central header is damaged");
    const size_t nameLen = u16(b, pos + 28), extraLen = u16(b, pos + 30), commentLen = u16(b, pos + 32);
    const size_t length = kCentralSize + nameLen + extraLen + commentLen;
    if (pos + length > dirEnd) return refused("a central header runs past the directory");
    ReadEntry entry;
    entry.centralRecord = std::string(b.substr(pos, length));
    entry.name = std::string(b.substr(pos + kCentralSize, nameLen));
    entry.method = u16(b, pos + 10);
    entry.crc = u32(b, pos + 16);
    entry.compressedSize = u32(b, pos + 20);
    entry.size = u32(b, pos + 24);
    if (u16(b, pos + 34) != 0) return refused("an entry on another disk");
    // 0xFFFFFFFF means the real value is in a Zip64 extra field, which is not read here, so the
    // archive is refused.
    if (entry.compressedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF || u32(b, pos + 42) == 0xFFFFFFFF)
      return refused("Zip64 sizes");
    entry.localOffset = u32(b, pos + 42) + shift;
    flags.push_back(u16(b, pos + 8));
    archive.entries.push_back(std::move(entry));
    pos += length;
  }
  if (archive.entries.size() != count) return refused("the end record's count disagrees with the directory");

  for (size_t i = 0; i < archive.entries.size(); ++i) {
    ReadEntry& entry = archive.entries[i];
    const uint64_t at = entry.localOffset;
    // The sum is made in 64 bits: a 32-bit offset plus shift cannot wrap around and slip under the
    // file size.
    if (at + kLocalSize > b.size() || u32(b, size_t(at)) != kLocalSig) {
      entry.damage = "no local header at its offset";
      continue;
    }
    const size_t nameLen = u16(b, size_t(at) + 26), extraLen = u16(b, size_t(at) + 28);
    const uint64_t dataAt = at + kLocalSize + nameLen + extraLen;
    if (dataAt + entry.compressedSize > b.size()) {
      entry.damage = "its data runs past the file";
      continue;
    }
    if (b.substr(size_t(at) + kLocalSize, nameLen) != entry.name) {
      entry.damage = "the local header names another file";
      continue;
    }
    entry.localRecord = std::string(b.substr(size_t(at), size_t(dataAt - at) + entry.compressedSize));
    checkData(b.substr(size_t(dataAt), entry.compressedSize), flags[i], entry);
  }
  archive.readable = true;
  return archive;
}

}  // namespace fuzz
