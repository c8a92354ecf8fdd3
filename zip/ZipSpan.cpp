// The multi-volume writer: copies the open archive onto removable disks as a
// spanned set ("PKBACK# 001", ...), rewriting local headers (data
// descriptors folded in), the central directory and the end record with the
// disk numbers and offsets of the copy. A pure byte copy: no engine.
// Every volume is read back from its disk before the next disk is asked
// for (and the last one before the set is reported written): a set whose
// disk does not hold what was written to it is never taken for saved. A
// volume is written under a temporary name on its disk and takes the real
// name only then, so that a span that fails or is killed never leaves a
// partial volume under that name nor destroys an older file of it.
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/DriveType.h"
#include "platform/FaultPoint.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/DriveUtils.h"
#include "zip/Zip.h"
#include "zip/ZipFiles.h"
#include "zip/ZipMessages.h"

using namespace zipformat;
using zipfiles::closeQuietly;
using zipfiles::readSome;
using zipfiles::writeSome;

namespace {
constexpr int64_t kBufferSize = 32768;
constexpr int64_t kMinimumVolume = 262144;  // 256 KB

char labelDigit(int value) { return static_cast<char>('0' + value % 10); }

/// "PKBACK# " followed by the disk number in three digits.
std::string spanLabel(int32_t disk) {
  std::string label = kSpanLabelPrefix;
  label += labelDigit(disk / 100);
  label += labelDigit(disk / 10);
  label += labelDigit(disk);
  return label;
}
}  // namespace

/// Working state of one WriteSpan call. Budget is kept wide so that a
/// reserve larger than the disk cannot wrap it.
struct TZip::SpanJob {
  std::string Target;
  std::string Volume;  // the volume being written: a temporary name beside Target
  int64_t Room = 0;    // free bytes of the disk in the drive, beside an older file named Target
  int64_t Older = 0;   // bytes of that older file, still on the disk
  std::string Root;
  int32_t MaxVolumeSize = 0;
  int32_t FirstDiskReserve = 0;
  int32_t Disk = 0;
  int64_t Budget = 0;
  int64_t Shift = 0;
  std::unique_ptr<plat::File> source;
  std::unique_ptr<plat::File> target;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kBufferSize);
  // What went onto the volume now in the drive.
  int64_t volumeBytes = 0;
  uLong volumeCrc = crc32(0L, Z_NULL, 0);
  // The volumes finished so far, in disk order, as read back from their disks.
  std::vector<TSpanVolume> completed;

  ~SpanJob() {
    closeQuietly(target);
    closeQuietly(source);
    // A volume that was not completed never takes the real name, and an
    // older file of that name on the disk stays as it was.
    if (!Volume.empty()) (void)plat::fs().deleteFile(Volume);
  }

  /// Starts the next volume under a temporary name on the disk now in the
  /// drive.
  void openVolume() {
    Volume = plat::volumes().tempFileName(plat::extractFilePath(Target), "zsp");
    // Cannot be created: the same error as for the volume's own name.
    if (Volume.empty())
      throw std::runtime_error(zipmsg::format(zipmsg::kCreateError, Target, plat::lastError().message));
    target = zipfiles::openFile(Volume, plat::OpenMode::Create);
  }

  /// Writes to the volume, keeping its size and CRC; the number written.
  /// An older file of the volume's name stays on the disk until the volume
  /// needs its room: it is replaced by name anyway, but a span that fails
  /// before should leave it.
  int64_t write(const void* data, int64_t count) {
    if (Older > 0 && volumeBytes + count > Room) {
      (void)plat::fs().deleteFile(Target);
      Older = 0;
    }
    const int64_t written = writeSome(*target, data, count);
    volumeCrc = crc32(volumeCrc, static_cast<const Bytef*>(data), static_cast<uInt>(written));
    volumeBytes += written;
    return written;
  }

  /// The volume is complete: closed, read back from its disk, and only then
  /// under the real name; raises when it cannot be completed or does not
  /// hold what was written.
  void finishVolume(const char* closeError) {
    const bool closed = target->close();
    target.reset();
    if (!closed) throw ZipException(closeError);
    const auto onDisk = plat::fs().readBack(Volume);
    if (!onDisk || onDisk->size != volumeBytes || onDisk->crc32 != static_cast<uint32_t>(volumeCrc))
      throw ZipException(zipmsg::format(zipmsg::kVolumeReadBack, Target));
    if (!plat::fs().renameFile(Volume, Target, true)) throw ZipException(closeError);
    completed.push_back({Disk, plat::volumes().volumeLabel(Root).value_or(""), plat::volumes().volumeSerial(Root), Target, volumeBytes,
                       static_cast<uint32_t>(volumeCrc)});
    Volume.clear();
    volumeBytes = 0;
    volumeCrc = crc32(0L, Z_NULL, 0);
    plat::faultPoint("span-volume-finished");
  }

  /// Copies `count` bytes from the source's current position to the target
  /// in buffer-sized pieces; the number of bytes written.
  int64_t copyPieces(int64_t count) {
    int64_t done = 0;
    while (done < count) {
      int64_t k = std::min(count - done, kBufferSize);
      int64_t got = readSome(*source, buffer.data(), k);
      int64_t written = write(buffer.data(), got);
      done += written;
      if (got < k || written < got) break;
    }
    return done;
  }

  /// Writes a header: its fixed part from `raw`, then its `variable` bytes
  /// (name, extra field, comment, which may exceed the buffer) copied from
  /// the source in pieces, both counted against the budget. Raises `error`
  /// when either is written short.
  void writeHeader(const uint8_t* raw, int64_t fixedSize, int64_t variable, const char* error) {
    if (write(raw, fixedSize) < fixedSize) throw ZipException(error);
    Budget -= fixedSize;
    const int64_t written = copyPieces(variable);
    Budget -= written;
    if (written != variable) throw ZipException(error);
  }
};

namespace {

/// The number of the set's own disk in the drive (labelled as one of the
/// disks finished and holding that volume as written), 0 when it is none:
/// the next volume written over it would leave the set without that disk.
/// A disk of another set is a used diskette: it is written over.
int32_t ownFinishedDisk(const std::string& Target, const std::vector<TSpanVolume>& finished) {
  const int32_t number = SpanDiskNumber(Target);
  if (number < 1 || number > static_cast<int32_t>(finished.size())) return 0;
  const TSpanVolume& written = finished[static_cast<size_t>(number - 1)];
  const auto serial = plat::volumes().volumeSerial(AddBackslash(plat::extractFileDrive(Target)));
  if (serial && written.Serial && *serial != *written.Serial) return 0;
  const auto onDisk = plat::fs().readBack(Target);
  return onDisk && onDisk->size == written.Size && onDisk->crc32 == written.Crc32 ? number : 0;
}

}  // namespace

bool TZip::PrepareDisk(SpanJob& job) {
  ++job.Disk;
  auto& ui = plat::ui();
  const unsigned flags = plat::MB_OKCANCEL | plat::MB_ICONINFORMATION;
  if (ui.messageBox(zipmsg::format(zipmsg::kInsertDisk, job.Disk), ui.applicationTitle(), flags) !=
      plat::IDOK)
    return false;
  // The label file takes room of its own: the budget is what is left once
  // the disk is labelled. An older file of the volume's name counts as room:
  // the volume replaces it.
  for (;;) {
    // The set's own disk, already written, is never written over.
    if (const int32_t own = ownFinishedDisk(job.Target, job.completed); own > 0) {
      if (ui.messageBox(zipmsg::format(zipmsg::kOwnDiskInDrive, std::to_string(own), std::to_string(job.Disk)),
                        ui.applicationTitle(), plat::MB_OKCANCEL | plat::MB_ICONWARNING) != plat::IDOK)
        return false;
      continue;
    }
    // Volumes left behind by a span that was killed on this disk go first.
    (void)plat::volumes().removeStaleTempFiles(plat::extractFilePath(job.Target));
    const int64_t older = std::max<int64_t>(0, plat::fs().fileSize(job.Target));
    if (FreeDiskSpace(job.Root) + older >= kMinimumVolume) {
      if (!plat::volumes().setVolumeLabel(job.Root, spanLabel(job.Disk))) throw ZipException(zipmsg::kLabel);
      job.Room = FreeDiskSpace(job.Root);
      job.Older = older;
      job.Budget = job.Room + older;
      if (job.Budget >= kMinimumVolume) return true;
    }
    if (ui.messageBox(zipmsg::kNoRoom, ui.applicationTitle(), flags) != plat::IDOK) return false;
  }
}

bool TZip::NextVolume(SpanJob& job) {
  // A disk whose file cannot be completed must not pass for a good volume.
  if (job.target) job.finishVolume(zipmsg::kDataWrite);
  if (!PrepareDisk(job)) return false;
  job.openVolume();
  if (job.MaxVolumeSize > 0) job.Budget = std::min<int64_t>(job.Budget, job.MaxVolumeSize);
  return true;
}

bool TZip::WriteSpan(const std::string& Target, int32_t MaxVolumeSize, int32_t FirstDiskReserve) {
  LastSpanVolumes.clear();
  if (zipFileName_.empty() || Target.empty()) return false;
  // A set holds what the archive holds: of a missing or empty archive it
  // would be an empty set, replacing an older one on the disk.
  if (!plat::fs().fileExists(zipFileName_)) throw ZipException(zipmsg::format(zipmsg::kArchiveNotFound, zipFileName_));
  if (EndRecord.TotalEntries == 0) throw ZipException(zipmsg::format(zipmsg::kSpanEmptyArchive, zipFileName_));

  SpanJob job;
  job.Target = Target;
  job.Root = AddBackslash(plat::extractFileDrive(Target));
  job.MaxVolumeSize = MaxVolumeSize;
  job.FirstDiskReserve = FirstDiskReserve;
  if (plat::driveTypeOf(job.Root) != plat::DRIVE_REMOVABLE) throw ZipException(zipmsg::kSpanOnlyRemovable);
  if (plat::driveTypeOf(zipFileName_) == plat::DRIVE_REMOVABLE || EndRecord.ThisDisk > 0)
    throw ZipException(zipmsg::kSourceOnRemovable);
  if (MaxVolumeSize > 0) {
    if (MaxVolumeSize < kMinimumVolume) throw ZipException(zipmsg::kVolumeTooSmall);
    if (int64_t{MaxVolumeSize} - FirstDiskReserve < kMinimumVolume)
      throw ZipException(zipmsg::kVolumeMinusReserveTooSmall);
  }

  if (!PrepareDisk(job)) return false;
  if (MaxVolumeSize > 0) job.Budget = std::min<int64_t>(job.Budget, MaxVolumeSize);
  job.Budget -= FirstDiskReserve;

  job.source = zipfiles::openFile(zipFileName_, plat::OpenMode::Read);
  job.openVolume();

  const int64_t sourceSize = job.source->size();
  if (sourceSize >= 0 && sourceSize < job.Budget) {
    // It fits: a plain archive on an unlabelled disk.
    if (!plat::volumes().setVolumeLabel(job.Root, "")) throw ZipException(zipmsg::kLabel);
    if (job.copyPieces(sourceSize) != sourceSize) throw ZipException(zipmsg::kDataWrite);
  } else {
    if (!writeSpanSet(job)) return false;
  }
  job.finishVolume(zipmsg::kEndWrite);
  LastSpanVolumes = std::move(job.completed);
  return true;
}

bool TZip::writeSpanSet(SpanJob& job) {
  uint8_t signature[4];
  put32(signature, kSpanSignature);
  if (job.write(signature, 4) != 4) throw ZipException(zipmsg::kLocalWrite);
  job.Budget -= 4;
  job.Shift = int64_t{EndRecord.CentralEndPos} -
              (int64_t{EndRecord.CentralOffset} + int64_t{EndRecord.CentralSize});
  const int64_t sourceSize = job.source->size();

  // The catalogue must describe every central header (it does unless a disk
  // prompt was cancelled while reading it).
  if (Entries.size() < EndRecord.TotalEntries) throw ZipException(zipmsg::format(zipmsg::kCentralUnreadable, zipFileName_));

  for (int i = 0; i < EndRecord.TotalEntries; ++i)
    if (!writeSpanEntry(job, Entries[i], sourceSize)) return false;
  TEOCHInfo record = EndRecord;
  if (!writeSpanCentral(job, record)) return false;
  writeSpanEnd(job, record);
  return true;
}

bool TZip::writeSpanEntry(SpanJob& job, TFileInfo& entry, int64_t sourceSize) {
  plat::File& source = *job.source;
  uint8_t raw[kLocalHeaderSize];
  if (!source.seek(int64_t{entry.Header.LocalHeaderOffset} + job.Shift) ||
      readSome(source, raw, kLocalHeaderSize) < kLocalHeaderSize)
    throw ZipException(zipmsg::kLocalRead);
  LocalHeader header = LocalHeader::load(raw);
  if (header.Signature != kLocalHeaderSignature) throw ZipException(zipmsg::kLocalRead);

  const int64_t variable = int64_t{header.NameLength} + header.ExtraLength;
  // The data's length is the central header's: a local header may leave
  // its sizes to a data descriptor or to a Zip64 field (Info-ZIP packing
  // a stream). Sizes it does state must agree, and the record must end
  // before the central directory.
  const int64_t total = entry.Header.CompressedSize;
  const bool sizesElsewhere = (header.Flags & kFlagDataDescriptor) != 0 ||
                              header.CompressedSize == 0xFFFFFFFF || header.UncompressedSize == 0xFFFFFFFF;
  if (!sizesElsewhere && header.CompressedSize != entry.Header.CompressedSize)
    throw ZipException(zipmsg::kLocalRead);
  if (int64_t{entry.Header.LocalHeaderOffset} + kLocalHeaderSize + variable + total >
      int64_t{EndRecord.CentralOffset})
    throw ZipException(zipmsg::kLocalRead);
  if (kLocalHeaderSize + variable > job.Budget && !NextVolume(job)) return false;
  entry.SpanDisk = job.Disk - 1;
  entry.SpanOffset = static_cast<int32_t>(job.target->position());

  // The copy is written sequentially: sizes and CRC go into the header.
  if (header.Flags & kFlagDataDescriptor) {
    header.Flags &= static_cast<uint16_t>(~kFlagDataDescriptor);
    header.Crc32 = entry.Header.Crc32;
    header.CompressedSize = entry.Header.CompressedSize;
    header.UncompressedSize = entry.Header.UncompressedSize;
  }
  header.store(raw);
  job.writeHeader(raw, kLocalHeaderSize, variable, zipmsg::kLocalWrite);
  // A data descriptor after the data is not copied.
  return writeSpanData(job, total, sourceSize);
}

bool TZip::writeSpanData(SpanJob& job, int64_t total, int64_t sourceSize) {
  plat::File& source = *job.source;
  // Split at any byte where a disk is full.
  int64_t done = 0;
  while (done < total) {
    if (job.Budget <= 0 && !NextVolume(job)) return false;
    int64_t k = std::min({total - done, kBufferSize, job.Budget});
    int64_t got = readSome(source, job.buffer.data(), k);
    int64_t chunk = job.write(job.buffer.data(), got);
    // A chunk that writes nothing, or less than was read, would lose data.
    if (chunk == 0 || chunk != got) throw ZipException(zipmsg::kDataWrite);
    done += chunk;
    job.Budget -= chunk;
    plat::faultPoint("span-data-written");
    if (OnSpanProgress)
      OnSpanProgress(*this, job.Target, static_cast<int32_t>(source.position()),
                     static_cast<int32_t>(sourceSize));
    plat::ui().processMessages();
  }
  return true;
}

bool TZip::writeSpanCentral(SpanJob& job, TEOCHInfo& record) {
  plat::File& source = *job.source;
  // The copy's disk numbers and offsets; the end record counts the headers
  // on its own disk and points at the first one.
  record.EntriesOnDisk = 0;
  if (EndRecord.TotalEntries == 0) {
    record.CentralDisk = static_cast<uint16_t>(job.Disk - 1);
    record.CentralOffset = static_cast<uint32_t>(job.target->position());
  }
  if (!source.seek(int64_t{EndRecord.CentralOffset} + job.Shift))
    throw ZipException(zipmsg::format(zipmsg::kCentralUnreadable, zipFileName_));
  for (int i = 0; i < EndRecord.TotalEntries; ++i) {
    uint8_t raw[kCentralHeaderSize];
    if (readSome(source, raw, kCentralHeaderSize) < kCentralHeaderSize)
      throw ZipException(zipmsg::format(zipmsg::kCentralUnreadable, zipFileName_));
    CentralHeader header = CentralHeader::load(raw);
    if (header.Signature != kCentralHeaderSignature) throw ZipException(zipmsg::format(zipmsg::kCentralUnreadable, zipFileName_));

    const int64_t variable = header.variableLength();
    if (job.Budget < kCentralHeaderSize + variable + kEndRecordSize) {
      if (!NextVolume(job)) return false;
      record.EntriesOnDisk = 0;
    }
    ++record.EntriesOnDisk;
    if (i == 0) {
      record.CentralDisk = static_cast<uint16_t>(job.Disk - 1);
      record.CentralOffset = static_cast<uint32_t>(job.target->position());
    }
    // No data descriptor follows any entry of the copy: the central header
    // must not announce one either (readers that trust it look for it).
    header.Flags &= static_cast<uint16_t>(~kFlagDataDescriptor);
    header.DiskStart = static_cast<uint16_t>(Entries[i].SpanDisk);
    header.LocalHeaderOffset = static_cast<uint32_t>(Entries[i].SpanOffset);
    header.store(raw);
    job.writeHeader(raw, kCentralHeaderSize, variable, zipmsg::kCentralWrite);
  }
  return true;
}

void TZip::writeSpanEnd(SpanJob& job, TEOCHInfo& record) {
  plat::File& source = *job.source;
  record.ThisDisk = static_cast<uint16_t>(job.Disk - 1);
  uint8_t raw[kEndRecordSize];
  record.store(raw);
  if (job.write(raw, kEndRecordSize) < kEndRecordSize)
    throw ZipException(zipmsg::kEndWrite);

  if (EndRecord.CommentLength > 0) {
    // The stored comment bytes follow the source's end record.
    if (!source.seek(int64_t{EndRecord.EndRecordPos} + kEndRecordSize))
      throw ZipException(zipmsg::kCommentRead);
    int64_t left = EndRecord.CommentLength;
    while (left > 0) {
      int64_t k = std::min(left, kBufferSize);
      if (readSome(source, job.buffer.data(), k) < k) throw ZipException(zipmsg::kCommentRead);
      if (job.write(job.buffer.data(), k) < k)
        throw ZipException(zipmsg::kCommentWrite);
      left -= k;
    }
  }
}
