#include "zip/ZipEntryReader.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <numeric>

#include "platform/Ports.h"
#include "zip/DriveUtils.h"
#include "zip/Zip.h"
#include "zip/ZipFiles.h"
#include "zip/ZipMessages.h"

using namespace zipformat;

namespace {

constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr int64_t kChunk = 1 << 16;
// The largest entry read whole into memory (compressed, and inflated).
constexpr int64_t kWholeEntry = int64_t{32} << 20;

TEntryRead fault(const std::string& why) {
  TEntryRead read;
  read.Result = TEntryRead::Damaged;
  read.Fault = why;
  return read;
}

TEntryRead ended(TEntryRead::Outcome outcome) {
  TEntryRead read;
  read.Result = outcome;
  return read;
}

struct InflateEnd {
  z_stream* stream;
  bool active;
  ~InflateEnd() {
    if (active) inflateEnd(stream);
  }
};

}  // namespace

TEntryReader::TEntryReader(const TZip& Zip) : zip_(Zip) {}

TEntryReader::~TEntryReader() { Close(); }

void TEntryReader::Close() {
  zipfiles::closeQuietly(volume_);
  disk_ = -1;
}

bool TEntryReader::IsSet() const { return zip_.EndRecord.ThisDisk > 0; }

std::vector<size_t> TEntryReader::ReadingOrder() const {
  std::vector<size_t> order(zip_.Entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  auto place = [&](size_t i) {
    const CentralHeader& header = zip_.Entries[i].Header;
    return std::pair(header.DiskStart, header.LocalHeaderOffset);
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return place(a) < place(b); });
  return order;
}

bool TEntryReader::bringDisk(int32_t Disk) {
  if (volume_ && disk_ == Disk) return true;
  Close();
  const std::string& path = zip_.ZipFileName();
  if (!IsSet()) {
    volume_ = plat::fs().open(path, plat::OpenMode::Read);
    if (volume_) disk_ = 0;
    return true;  // a file that does not open shows as damage, not as a cancel
  }
  const std::string number = std::to_string(Disk + 1);
  for (;;) {
    if (!AskForDisk(path, Disk + 1)) return false;
    auto file = plat::fs().open(path, plat::OpenMode::Read);
    // The label names the disk; the records on it tell whether it is this
    // set's (a disk of another set with the same layout holds other names,
    // CRCs or sizes at those offsets).
    const std::string wrong = file ? zip_.DiskMismatch(*file, Disk) : plat::lastError().message;
    if (wrong.empty()) {
      volume_ = std::move(file);
      disk_ = Disk;
      return true;
    }
    zipfiles::closeQuietly(file);
    if (plat::ui().messageBox(zipmsg::format(zipmsg::kWrongSetDisk, number, path, wrong, number),
                              plat::ui().applicationTitle(), plat::MB_OKCANCEL | plat::MB_ICONWARNING) != plat::IDOK)
      return false;
  }
}

int64_t TEntryReader::readData(uint8_t* Buffer, int64_t Count) {
  int64_t done = 0;
  while (done < Count) {
    const int64_t n = volume_->read(Buffer + done, Count - done);
    if (n < 0) break;
    if (n > 0) {
      done += n;
      continue;
    }
    // The end of a volume: a set's data goes on at the start of the next disk.
    if (!IsSet() || disk_ >= zip_.EndRecord.ThisDisk) break;
    if (!bringDisk(disk_ + 1)) return -1;
    if (!volume_->seek(0)) break;
  }
  return done;
}

TEntryRead TEntryReader::Read(const TFileInfo& Info, const TEntrySink& Sink) {
  const CentralHeader& header = Info.Header;
  if (Info.Encrypted) return fault(zipmsg::kEntryEncrypted);
  if (header.CompressedSize == kZip64Marker || header.UncompressedSize == kZip64Marker)
    return fault(zipmsg::kEntryZip64);
  if (header.Method != kStored && header.Method != kDeflated)
    return fault(zipmsg::format(zipmsg::kEntryMethod, std::to_string(header.Method)));
  // A disk the set does not have would be asked for in vain.
  if (header.DiskStart > zip_.EndRecord.ThisDisk) return fault(zipmsg::kEntryOnOtherDisk);
  if (!bringDisk(header.DiskStart)) return ended(TEntryRead::Cancelled);
  if (!volume_)
    return fault(zipmsg::format(zipmsg::kArchiveUnreadable, plat::lastError().message));

  TEntryRead result;
  plat::File& file = *volume_;
  uint8_t raw[kLocalHeaderSize];
  if (!file.seek(header.LocalHeaderOffset) || zipfiles::readSome(file, raw, kLocalHeaderSize) < kLocalHeaderSize)
    return fault(zipmsg::kEntryNoLocalHeader);
  const LocalHeader local = LocalHeader::load(raw);
  if (local.Signature != kLocalHeaderSignature) return fault(zipmsg::kEntryNoLocalHeader);
  result.LocalName.resize(local.NameLength);
  if (zipfiles::readSome(file, result.LocalName.data(), local.NameLength) < local.NameLength)
    return fault(zipmsg::kEntryNoLocalHeader);
  // From here on the answer names the local record it read.
  auto damaged = [&result](const std::string& why) {
    result.Result = TEntryRead::Damaged;
    result.Fault = why;
    return result;
  };
  auto stopped = [&result](TEntryRead::Outcome outcome) {
    result.Result = outcome;
    return result;
  };
  if (result.LocalName != Info.StoredName) return damaged(zipmsg::kEntryOtherLocalHeader);
  if (local.Method != header.Method) return damaged(zipmsg::kEntryLocalMethod);
  // A set's header, name and extra field lie on one disk; its data may
  // begin on the next.
  if (!file.seek(int64_t{header.LocalHeaderOffset} + kLocalHeaderSize + local.NameLength + local.ExtraLength))
    return damaged(zipmsg::kEntryNoLocalHeader);

  const bool deflated = header.Method == kDeflated;
  const int64_t expected = header.UncompressedSize;
  int64_t left = header.CompressedSize;
  // An entry of ordinary size is read whole and inflated in one call, which
  // is several times faster than inflating it piece by piece. Whatever does
  // not inflate cleanly that way is inflated again piece by piece from the
  // bytes read, so that it ends exactly as it would have (same pieces given,
  // same fault named).
  std::vector<uint8_t> whole;
  bool fromWhole = false;
  if (deflated && left <= kWholeEntry && expected <= kWholeEntry) {
    whole.resize(static_cast<size_t>(left));
    const int64_t got = readData(whole.data(), left);
    if (got < 0) return stopped(TEntryRead::Cancelled);
    whole.resize(static_cast<size_t>(got));
    fromWhole = true;
    if (got == left)
      if (const std::optional<bool> given = inflateWhole(whole, expected, header.Crc32, Sink)) {
        result.Result = *given ? TEntryRead::Intact : TEntryRead::Stopped;
        return result;
      }
  }
  // The entry's next bytes: from those read whole, else from the volume.
  size_t wholeAt = 0;
  auto nextData = [&](uint8_t* buffer, int64_t count) -> int64_t {
    if (!fromWhole) return readData(buffer, count);
    const size_t n = std::min(static_cast<size_t>(count), whole.size() - wholeAt);
    std::copy_n(whole.data() + wholeAt, n, buffer);
    wholeAt += n;
    return static_cast<int64_t>(n);
  };

  z_stream stream{};
  if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) return damaged(zipmsg::kEntryNotInflating);
  InflateEnd streamEnd{&stream, deflated};

  std::vector<uint8_t> in(kChunk), out(kChunk);
  uint32_t crc = 0;
  int64_t produced = 0;
  bool streamEnded = !deflated;
  auto give = [&](const uint8_t* data, size_t size) {
    crc = libdeflate_crc32(crc, data, size);
    produced += static_cast<int64_t>(size);
    return produced <= expected && (!Sink || Sink(data, size));
  };
  while (left > 0) {
    const int64_t n = nextData(in.data(), std::min(left, kChunk));
    if (n < 0) return stopped(TEntryRead::Cancelled);
    if (n == 0) return damaged(zipmsg::kEntryCutShort);
    left -= n;
    if (!deflated) {
      if (!give(in.data(), static_cast<size_t>(n)))
        return produced > expected ? damaged(zipmsg::kEntrySizeDiffers) : stopped(TEntryRead::Stopped);
      continue;
    }
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(n);
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      const int status = inflate(&stream, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return damaged(zipmsg::kEntryNotInflating);
      const size_t got = out.size() - stream.avail_out;
      streamEnded = status == Z_STREAM_END;
      if (got > 0 && !give(out.data(), got))
        return produced > expected ? damaged(zipmsg::kEntrySizeDiffers) : stopped(TEntryRead::Stopped);
    } while (!streamEnded && stream.avail_out == 0);
    // Bytes after the stream's end are no part of this entry.
    if (streamEnded && (stream.avail_in > 0 || left > 0)) return damaged(zipmsg::kEntryNotInflating);
  }
  if (!streamEnded) return damaged(zipmsg::kEntryCutShort);
  if (produced != expected) return damaged(zipmsg::kEntrySizeDiffers);
  if (crc != header.Crc32) return damaged(zipmsg::kEntryCrcDiffers);
  result.Result = TEntryRead::Intact;
  return result;
}

std::optional<bool> TEntryReader::inflateWhole(const std::vector<uint8_t>& Data, int64_t Size, uint32_t Crc32,
                                               const TEntrySink& Sink) {
  if (!whole_) whole_.reset(libdeflate_alloc_decompressor());
  if (!whole_) return std::nullopt;
  std::vector<uint8_t> out(static_cast<size_t>(Size));
  size_t used = 0, made = 0;
  if (libdeflate_deflate_decompress_ex(whole_.get(), Data.data(), Data.size(), out.data(), out.size(), &used, &made) !=
          LIBDEFLATE_SUCCESS ||
      used != Data.size() || made != out.size() || libdeflate_crc32(0, out.data(), out.size()) != Crc32)
    return std::nullopt;
  // Given in the pieces the piecewise inflate gives.
  for (size_t at = 0; at < out.size(); at += kChunk)
    if (Sink && !Sink(out.data() + at, std::min(out.size() - at, static_cast<size_t>(kChunk)))) return false;
  return true;
}

void TEntryReader::DecompressorFree::operator()(libdeflate_decompressor* Decompressor) const {
  libdeflate_free_decompressor(Decompressor);
}
