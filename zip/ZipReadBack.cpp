#include "zip/ZipReadBack.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/Ports.h"
#include "zip/Zip.h"
#include "zip/ZipFiles.h"

using namespace zipformat;
using zipfiles::readSome;

namespace {

constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr int64_t kChunk = 1 << 16;

std::string withSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

/// The read-back's progress across entries; `stopped` once the callback
/// said so.
struct Progress {
  const TReadBackProgress& callback;
  const std::string* fileName = nullptr;
  int64_t done = 0;
  int64_t total = 0;
  bool stopped = false;
  bool report(int64_t more) {
    done += more;
    if (callback && !stopped && !callback(*fileName, done, total)) stopped = true;
    return !stopped;
  }
};

// Feeds `compressed` bytes of the file through the entry's method and
// answers whether they give exactly the stated size and CRC.
bool dataMatches(plat::File& file, const CentralHeader& header, Progress& progress) {
  const bool deflated = header.Method == kDeflated;
  if (!deflated && header.Method != kStored) return false;
  z_stream stream{};
  if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  struct StreamEnd {
    z_stream* stream;
    bool active;
    ~StreamEnd() {
      if (active) inflateEnd(stream);
    }
  } streamEnd{&stream, deflated};

  std::vector<unsigned char> in(kChunk), out(kChunk);
  uLong crc = crc32(0L, Z_NULL, 0);
  int64_t produced = 0;
  int64_t left = header.CompressedSize;
  bool ended = !deflated;
  while (left > 0) {
    const int64_t n = readSome(file, in.data(), std::min(left, kChunk));
    if (n <= 0) return false;
    left -= n;
    if (!deflated) {
      crc = crc32(crc, in.data(), static_cast<uInt>(n));
      produced += n;
      if (!progress.report(n)) return false;
      continue;
    }
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(n);
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      const int status = inflate(&stream, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return false;
      const size_t got = out.size() - stream.avail_out;
      crc = crc32(crc, out.data(), static_cast<uInt>(got));
      produced += static_cast<int64_t>(got);
      if (produced > int64_t{header.UncompressedSize}) return false;
      ended = status == Z_STREAM_END;
      if (!progress.report(static_cast<int64_t>(got))) return false;
    } while (!ended && stream.avail_out == 0);
    if (ended && (stream.avail_in > 0 || left > 0)) return false;  // bytes after the stream's end
  }
  return ended && produced == int64_t{header.UncompressedSize} && static_cast<uint32_t>(crc) == header.Crc32;
}

// Finds the entry's data after its local header, reads the stored name
// there, and checks the data.
void checkEntry(plat::File& file, const TFileInfo& info, TReadBackEntry& entry, Progress& progress) {
  const CentralHeader& header = info.Header;
  if (info.Encrypted || header.CompressedSize == kZip64Marker || header.UncompressedSize == kZip64Marker ||
      header.DiskStart != 0)
    return;
  uint8_t raw[kLocalHeaderSize];
  if (!file.seek(header.LocalHeaderOffset) || readSome(file, raw, kLocalHeaderSize) < kLocalHeaderSize) return;
  const LocalHeader local = LocalHeader::load(raw);
  if (local.Signature != kLocalHeaderSignature || local.Method != header.Method) return;
  std::string name(local.NameLength, '\0');
  if (readSome(file, name.data(), local.NameLength) < local.NameLength) return;
  entry.StoredName = name;
  if (!file.seek(int64_t{header.LocalHeaderOffset} + kLocalHeaderSize + local.NameLength + local.ExtraLength))
    return;
  entry.DataIntact = dataMatches(file, header, progress);
}

}  // namespace

const TReadBackEntry* TArchiveReadBack::intactEntry(const std::string& Name) const {
  const std::string wanted = withSlashes(Name);
  for (const auto& entry : Entries)
    if (entry.DataIntact && (withSlashes(entry.FileName) == wanted || entry.StoredName == wanted)) return &entry;
  return nullptr;
}

TArchiveReadBack ReadBackArchive(const std::string& Path, const TReadBackProgress& Callback) {
  TArchiveReadBack result;
  // What follows reads pages that came from the device.
  if (!plat::fs().readBack(Path)) return result;
  try {
    TZip zip;
    zip.SetZipFileName(Path);
    auto file = zipfiles::openFile(Path, plat::OpenMode::Read);
    Progress progress{Callback};
    for (const auto& info : zip.Entries) progress.total += info.Header.UncompressedSize;
    for (const auto& info : zip.Entries) {
      TReadBackEntry entry;
      entry.FileName = info.FileName;
      entry.Size = info.Header.UncompressedSize;
      entry.Crc32 = info.Header.Crc32;
      progress.fileName = &info.FileName;
      if (progress.report(0)) checkEntry(*file, info, entry, progress);
      if (progress.stopped) {
        zipfiles::closeQuietly(file);
        result.Entries.clear();
        result.Cancelled = true;
        return result;
      }
      result.Entries.push_back(std::move(entry));
    }
    zipfiles::closeQuietly(file);
    result.Readable = true;
  } catch (const std::exception&) {
    result.Entries.clear();
  }
  return result;
}
