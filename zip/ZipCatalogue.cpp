// Opening an archive and reading its catalogue: the end record, the central
// directory, and the disk prompts of a multi-volume set.
#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/DriveUtils.h"
#include "zip/Zip.h"
#include "zip/ZipFiles.h"
#include "zip/ZipMessages.h"

using namespace zipformat;
using zipfiles::closeQuietly;
using zipfiles::openFile;
using zipfiles::readSome;

namespace {

/// The OEM rule of an archive, decided by its first central header.
bool madeWithOemNames(const CentralHeader& header) {
  return header.HostSystem == 0 || header.HostSystem == 6 ||
         (header.HostSystem == 11 && header.SpecVersion == 50);
}

/// A classic field either repeats the Zip64 value or holds the "see Zip64"
/// marker; anything else means the two records disagree.
bool agrees(uint64_t classic, uint64_t marker, uint64_t zip64) {
  return classic == marker || classic == zip64;
}

/// Takes the directory's place from the Zip64 end record when a locator
/// stands in front of the end record. Info-ZIP writes these records for an
/// archive packed from a stream even when every value fits the classic
/// fields; such archives are read, larger ones are refused.
void readZip64Records(plat::File& S, TEOCHInfo& record, const std::string& name) {
  const int64_t locatorPos = int64_t{record.EndRecordPos} - kZip64LocatorSize;
  uint8_t locator[kZip64LocatorSize];
  if (locatorPos < 0 || !S.seek(locatorPos) || readSome(S, locator, kZip64LocatorSize) < kZip64LocatorSize ||
      get32(locator) != kZip64LocatorSignature)
    return;
  // Zip64 records of a set would lie on other disks: only single archives.
  if (record.ThisDisk != 0 || get32(locator + 4) != 0 || get32(locator + 16) > 1)
    throw ZipException(zipmsg::format(zipmsg::kZip64Unsupported, name));
  const ZipException broken(zipmsg::format(zipmsg::kCentralMismatch, name));
  // The record ends where the locator begins. Its declared offset counts
  // from the start of the archive, short of any bytes in front: the record
  // is looked for right in front of the locator first.
  const uint64_t declared = get64(locator + 8);
  int64_t recordPos = -1;
  for (const uint64_t candidate : {uint64_t(locatorPos - kZip64EndSize), declared}) {
    if (locatorPos < kZip64EndSize || candidate > uint64_t(locatorPos - kZip64EndSize)) continue;
    uint8_t head[12];
    if (S.seek(int64_t(candidate)) && readSome(S, head, 12) == 12 && get32(head) == kZip64EndSignature &&
        candidate + 12 + get64(head + 4) == uint64_t(locatorPos)) {
      recordPos = int64_t(candidate);
      break;
    }
  }
  uint8_t raw[kZip64EndSize];
  if (recordPos < 0 || !S.seek(recordPos) || readSome(S, raw, kZip64EndSize) < kZip64EndSize) throw broken;
  if (get32(raw + 16) != 0 || get32(raw + 20) != 0)
    throw ZipException(zipmsg::format(zipmsg::kZip64Unsupported, name));
  const uint64_t onDisk = get64(raw + 24), total = get64(raw + 32);
  const uint64_t size = get64(raw + 40), offset = get64(raw + 48);
  if (total > 0xFFFF || size >= 0xFFFFFFFF || offset >= 0xFFFFFFFF)
    throw ZipException(zipmsg::format(zipmsg::kZip64Unsupported, name));
  if (onDisk != total || declared != offset + size || !agrees(record.TotalEntries, 0xFFFF, total) ||
      !agrees(record.EntriesOnDisk, 0xFFFF, onDisk) || !agrees(record.CentralSize, 0xFFFFFFFF, size) ||
      !agrees(record.CentralOffset, 0xFFFFFFFF, offset))
    throw broken;
  record.EntriesOnDisk = static_cast<uint16_t>(onDisk);
  record.TotalEntries = static_cast<uint16_t>(total);
  record.CentralSize = static_cast<uint32_t>(size);
  record.CentralOffset = static_cast<uint32_t>(offset);
  record.CentralEndPos = static_cast<int32_t>(recordPos);
}

/// Refuses a catalogue in which two entries' local records share bytes
/// (several central headers at one record, or a record running into the
/// next): every reader would inflate the same data once per entry. A
/// record is at least its fixed header, its name and its data; records are
/// compared on the disk where they start (a record that goes on on the
/// next disk is the last one starting on its own).
void refuseOverlaps(const std::vector<TFileInfo>& entries, const std::string& name) {
  std::vector<const TFileInfo*> byPlace;
  byPlace.reserve(entries.size());
  for (const auto& entry : entries) byPlace.push_back(&entry);
  auto place = [](const TFileInfo* e) { return std::pair(e->Header.DiskStart, e->Header.LocalHeaderOffset); };
  std::stable_sort(byPlace.begin(), byPlace.end(),
                   [&](const TFileInfo* a, const TFileInfo* b) { return place(a) < place(b); });
  for (size_t i = 1; i < byPlace.size(); ++i) {
    const CentralHeader& before = byPlace[i - 1]->Header;
    const CentralHeader& header = byPlace[i]->Header;
    if (before.DiskStart != header.DiskStart) continue;
    const uint64_t end = uint64_t{before.LocalHeaderOffset} + kLocalHeaderSize + before.NameLength +
                         before.CompressedSize;
    if (end > header.LocalHeaderOffset)
      throw ZipException(zipmsg::format(zipmsg::kDamagedArchive, name) +
                         zipmsg::format(zipmsg::kEntriesOverlap, byPlace[i]->FileName, byPlace[i - 1]->FileName));
  }
}

}  // namespace

void TZip::SetZipFileName(const std::string& P) {
  Password.clear();
  OemNames = false;
  EndRecord = TEOCHInfo{};
  EndRecord.Signature = kEndRecordSignature;
  EndRecord.EndRecordPos = -1;
  ClearCatalogue();
  zipFileName_ = P;

  if (!P.empty()) {
    std::string label;
    if (!VolumeLabelOf(plat::extractFileDrive(P), label)) throw ZipException(zipmsg::kNoDevice);
    // A missing archive is opened empty and written by the engine, aside
    // and renamed into place, once there is something in it: nothing under
    // its name may exist before it is complete (a killed or refused run
    // would leave an empty archive that the month's next run takes for
    // its own). A folder that is not there is known now, though.
    if (!plat::fs().fileExists(P)) {
      const std::string folder = plat::extractFilePath(P);
      if (!folder.empty() && !plat::fs().directoryExists(folder))
        throw ZipException(zipmsg::format(zipmsg::kCannotCreate, P));
    } else {
      ReadCatalogue();
    }
  }
  contentsChanged();
}

void TZip::OpenExistingArchive(const std::string& P) {
  std::string label;
  if (!VolumeLabelOf(plat::extractFileDrive(P), label)) throw ZipException(zipmsg::kNoDevice);
  if (!plat::fs().fileExists(P)) throw ZipException(zipmsg::format(zipmsg::kArchiveNotFound, P));
  SetZipFileName(P);
}

void TZip::ClearCatalogue() { Entries.clear(); }

int64_t TZip::FindEndRecord(plat::File& S) {
  const int64_t size = S.size();
  if (size < kEndRecordSize) return -1;
  uint8_t tail[kEndRecordSize];
  if (!S.seek(size - kEndRecordSize) || readSome(S, tail, kEndRecordSize) < kEndRecordSize)
    return -1;
  if (get32(tail) == kEndRecordSignature) return size - kEndRecordSize;

  // A comment follows the record: scan backwards over every place the
  // record can have, up to the longest comment its length field can state.
  const int64_t n = std::min<int64_t>(size, kMaxEndRecordSearch);
  std::vector<uint8_t> buffer(static_cast<size_t>(n));
  if (!S.seek(size - n) || readSome(S, buffer.data(), n) < n) return -1;
  for (int64_t i = n - kEndRecordSize; i >= 0; --i)
    if (get32(buffer.data() + i) == kEndRecordSignature) return size - n + i;
  return -1;
}

void TZip::ReadCatalogue() {
  ClearCatalogue();
  if (zipFileName_.empty()) return;

  auto S = openFile(zipFileName_, plat::OpenMode::Read);
  int64_t position;
  // A file without an end record may be an earlier disk of a set: ask for
  // the last one. The same disk again after the prompt has no end record
  // either: it is the last one cut short (or the operator has no other),
  // and asking once more would never end.
  int32_t previous = 0;
  while ((position = FindEndRecord(*S)) < 0) {
    closeQuietly(S);
    int32_t n = SpanDiskNumber(zipFileName_);
    if (n == 0) throw ZipException(zipmsg::format(zipmsg::kNotZip, zipFileName_));
    if (n == previous)
      throw ZipException(zipmsg::format(zipmsg::kDiskWithoutEndRecord, std::to_string(n), zipFileName_));
    previous = n;
    int answer = plat::ui().messageBox(zipmsg::format(zipmsg::kInsertLastDisk, n),
                                       plat::ui().applicationTitle(),
                                       plat::MB_OKCANCEL | plat::MB_ICONINFORMATION);
    if (answer != plat::IDOK) throw ZipException(zipmsg::format(zipmsg::kLastDiskNotInserted, zipFileName_));
    S = openFile(zipFileName_, plat::OpenMode::Read);
  }
  if (position > INT32_MAX) throw ZipException(zipmsg::format(zipmsg::kNotZip, zipFileName_));

  uint8_t record[kEndRecordSize];
  if (!S->seek(position) || readSome(*S, record, kEndRecordSize) < kEndRecordSize)
    throw ZipException(zipmsg::format(zipmsg::kNotZip, zipFileName_));
  EndRecord = TEOCHInfo::load(record);
  EndRecord.EndRecordPos = static_cast<int32_t>(position);

  // A central directory cannot start on a later disk than the end record;
  // such a record is as broken as a disk number above 1000 (asking for that
  // disk would only prompt in vain).
  if (EndRecord.ThisDisk > 1000 || EndRecord.CentralDisk > 1000 ||
      EndRecord.CentralDisk > EndRecord.ThisDisk)
    throw ZipException(zipmsg::format(zipmsg::kNotZip, zipFileName_));

  std::string comment(EndRecord.CommentLength, '\0');
  if (readSome(*S, comment.data(), EndRecord.CommentLength) < EndRecord.CommentLength)
    comment.clear();
  // The flag is the one of the previous read: a fresh archive keeps its
  // comment bytes as ANSI, a re-read after an engine run follows its rule.
  EndRecord.Comment = OemToAnsiText(comment);

  EndRecord.CentralEndPos = EndRecord.EndRecordPos;
  readZip64Records(*S, EndRecord, zipFileName_);
  // A single archive holds all its headers; a disk of a set at most all.
  // An empty directory has no bytes: a count that wrapped to 0 past 65535
  // entries must not pass for an empty archive.
  if (EndRecord.ThisDisk == 0 ? EndRecord.EntriesOnDisk != EndRecord.TotalEntries
                              : EndRecord.EntriesOnDisk > EndRecord.TotalEntries)
    throw ZipException(zipmsg::format(zipmsg::kCentralMismatch, zipFileName_));
  if (EndRecord.TotalEntries == 0) {
    if (EndRecord.CentralSize != 0)
      throw ZipException(zipmsg::format(zipmsg::kCentralMismatch, zipFileName_));
    return;
  }

  try {
    if (EndRecord.CentralDisk != EndRecord.ThisDisk) {
      readSetDirectory(S);
    } else if (!ReadCentralDirectory(S)) {
      throw ZipException(EndRecord.ThisDisk == 0
                             ? zipmsg::format(zipmsg::kCentralUnreadable, zipFileName_)
                             : zipmsg::format(zipmsg::kSetDiskDamaged, std::to_string(EndRecord.ThisDisk + 1),
                                              zipFileName_, zipmsg::kCentralUnreadableOnDisk));
    } else if (EndRecord.ThisDisk != 0) {
      // The last disk defines the set: the records it holds must be the
      // ones its directory describes.
      const std::string wrong = localMismatch(*S, EndRecord.ThisDisk, Entries);
      if (!wrong.empty())
        throw ZipException(zipmsg::format(zipmsg::kSetDiskDamaged, std::to_string(EndRecord.ThisDisk + 1),
                                          zipFileName_, wrong));
    }
    closeQuietly(S);
    for (auto& info : Entries) decodeTexts(info);
    refuseOverlaps(Entries, zipFileName_);
  } catch (const ZipException&) {
    ClearCatalogue();
    throw;
  }
}

void TZip::decodeTexts(TFileInfo& info) const {
  info.StoredName = info.FileName;
  // Names flagged as UTF-8 (written by newer tools) are kept as they are.
  const bool utf8 = (info.Header.Flags & kFlagUtf8) != 0 && plat::isValidUtf8(info.FileName);
  info.FileName = SlashesToBackslashes(utf8 ? info.FileName : OemToAnsiText(info.FileName));
  if (!utf8) info.FileComment = OemToAnsiText(info.FileComment);
}

bool TZip::readDirectoryPart(plat::File& S, int64_t start, int64_t end, std::vector<TFileInfo>& part) const {
  if (start < 0 || end < start || !S.seek(start)) return false;
  int64_t at = start;
  while (at < end) {
    uint8_t raw[kCentralHeaderSize];
    if (end - at < kCentralHeaderSize || readSome(S, raw, kCentralHeaderSize) < kCentralHeaderSize) return false;
    TFileInfo info;
    info.Header = CentralHeader::load(raw);
    const CentralHeader& header = info.Header;
    if (header.Signature != kCentralHeaderSignature) return false;
    at += kCentralHeaderSize + int64_t{header.variableLength()};
    if (at > end) return false;
    info.Encrypted = (header.Flags & kFlagEncrypted) != 0;
    // Stored bytes until the whole directory is read: its first header
    // decides the code page (decodeTexts).
    info.FileName.resize(header.NameLength);
    info.ExtraField.resize(header.ExtraLength);
    info.FileComment.resize(header.CommentLength);
    if (readSome(S, info.FileName.data(), header.NameLength) < header.NameLength ||
        readSome(S, info.ExtraField.data(), header.ExtraLength) < header.ExtraLength ||
        readSome(S, info.FileComment.data(), header.CommentLength) < header.CommentLength)
      return false;
    part.push_back(std::move(info));
  }
  return true;
}

std::string TZip::localMismatch(plat::File& S, int32_t Disk, const std::vector<TFileInfo>& Headers) const {
  for (const TFileInfo& info : Headers) {
    const CentralHeader& header = info.Header;
    if (header.DiskStart != Disk) continue;
    const std::string name = zipmsg::format(zipmsg::kEntryNamed, SlashesToBackslashes(OemToAnsiText(info.FileName)));
    uint8_t raw[kLocalHeaderSize];
    if (!S.seek(header.LocalHeaderOffset) || readSome(S, raw, kLocalHeaderSize) < kLocalHeaderSize)
      return zipmsg::format(zipmsg::kNoLocalHeader, name);
    const LocalHeader local = LocalHeader::load(raw);
    std::string stored(local.NameLength, '\0');
    if (local.Signature != kLocalHeaderSignature ||
        readSome(S, stored.data(), local.NameLength) < local.NameLength)
      return zipmsg::format(zipmsg::kNoLocalHeader, name);
    if (stored != info.FileName) return zipmsg::format(zipmsg::kOtherLocalHeader, name);
    // A header that leaves its CRC and sizes to a data descriptor states
    // nothing to compare; a spanned copy states them.
    const bool described = ((local.Flags | header.Flags) & kFlagDataDescriptor) != 0;
    if (!described && (local.Crc32 != header.Crc32 || local.CompressedSize != header.CompressedSize ||
                       local.UncompressedSize != header.UncompressedSize))
      return zipmsg::format(zipmsg::kLocalHeaderDiffers, name);
  }
  return {};
}

std::string TZip::DiskMismatch(plat::File& S, int32_t Disk) const {
  // The catalogue's names are text by now; the records hold the stored bytes.
  std::vector<TFileInfo> onDisk;
  for (const TFileInfo& info : Entries)
    if (info.Header.DiskStart == Disk) {
      onDisk.push_back(info);
      onDisk.back().FileName = info.StoredName;
    }
  return localMismatch(S, Disk, onDisk);
}

void TZip::readSetDirectory(std::unique_ptr<plat::File>& S) {
  const std::string lastDisk = std::to_string(EndRecord.ThisDisk + 1);
  // The directory starts on an earlier disk, so its part on the last disk
  // fills the volume from its start to the end records.
  std::vector<TFileInfo> lastPart;
  if (!readDirectoryPart(*S, 0, EndRecord.CentralEndPos, lastPart) ||
      lastPart.size() != EndRecord.EntriesOnDisk)
    throw ZipException(
        zipmsg::format(zipmsg::kSetDiskDamaged, lastDisk, zipFileName_, zipmsg::kCentralUnreadableOnDisk));
  if (!lastPart.empty()) OemNames = madeWithOemNames(lastPart.front().Header);
  if (const std::string wrong = localMismatch(*S, EndRecord.ThisDisk, lastPart); !wrong.empty())
    throw ZipException(zipmsg::format(zipmsg::kSetDiskDamaged, lastDisk, zipFileName_, wrong));

  // Each earlier disk of the directory is this set's own when the records
  // it holds are the ones the directory read so far (the last disk's part
  // included) and its own part describe: a disk of another set with the
  // same layout holds other names, CRCs or sizes at those offsets.
  std::vector<TFileInfo> earlier;
  for (int32_t d = EndRecord.CentralDisk; d < EndRecord.ThisDisk; ++d) {
    const std::string number = std::to_string(d + 1);
    for (;;) {
      closeQuietly(S);
      if (!AskForDisk(zipFileName_, d + 1))
        throw ZipException(zipmsg::format(zipmsg::kDiskNotInserted, number, zipFileName_));
      S = openFile(zipFileName_, plat::OpenMode::Read);
      std::vector<TFileInfo> part;
      const int64_t start = d == EndRecord.CentralDisk ? int64_t{EndRecord.CentralOffset} : 0;
      std::string wrong;
      if (!readDirectoryPart(*S, start, S->size(), part)) {
        wrong = zipmsg::kCentralUnreadableOnDisk;
      } else {
        if (d == EndRecord.CentralDisk && !part.empty()) OemNames = madeWithOemNames(part.front().Header);
        wrong = localMismatch(*S, d, part);
        if (wrong.empty()) wrong = localMismatch(*S, d, earlier);
        if (wrong.empty()) wrong = localMismatch(*S, d, lastPart);
      }
      if (wrong.empty()) {
        std::move(part.begin(), part.end(), std::back_inserter(earlier));
        break;
      }
      closeQuietly(S);
      if (plat::ui().messageBox(zipmsg::format(zipmsg::kWrongSetDisk, number, zipFileName_, wrong, number),
                                plat::ui().applicationTitle(),
                                plat::MB_OKCANCEL | plat::MB_ICONWARNING) != plat::IDOK)
        throw ZipException(zipmsg::format(zipmsg::kDiskNotInserted, number, zipFileName_));
    }
  }
  std::move(lastPart.begin(), lastPart.end(), std::back_inserter(earlier));
  int64_t bytes = 0;
  for (const auto& info : earlier) bytes += kCentralHeaderSize + int64_t{info.Header.variableLength()};
  if (earlier.size() != EndRecord.TotalEntries || bytes != int64_t{EndRecord.CentralSize})
    throw ZipException(zipmsg::format(zipmsg::kCentralMismatch, zipFileName_));
  OemNames = madeWithOemNames(earlier.front().Header);
  Entries = std::move(earlier);
}

bool TZip::ReadCentralDirectory(std::unique_ptr<plat::File>& S) {
  const ZipException mismatch(zipmsg::format(zipmsg::kCentralMismatch, zipFileName_));
  // A single archive's directory ends where the end records begin; bytes in
  // front of the archive (a self-extractor) put it later than declared,
  // never earlier. On the last disk of a set it starts where declared.
  int64_t start = EndRecord.ThisDisk != 0
                      ? int64_t{EndRecord.CentralOffset}
                      : int64_t{EndRecord.CentralEndPos} - int64_t{EndRecord.CentralSize};
  if (start < 0) throw mismatch;
  if (EndRecord.ThisDisk == 0 && start < int64_t{EndRecord.CentralOffset}) throw mismatch;
  if (!S->seek(start)) return false;

  // Every header must lie inside the declared size and together fill it: a
  // count that disagrees (damage, or one that wrapped past 65535) would
  // otherwise hide entries from every later update.
  int64_t bytes = 0;
  for (int i = 0; i < EndRecord.TotalEntries; ++i) {
    if (bytes + kCentralHeaderSize > int64_t{EndRecord.CentralSize}) throw mismatch;
    uint8_t raw[kCentralHeaderSize];
    if (readSome(*S, raw, kCentralHeaderSize) < kCentralHeaderSize) return false;
    CentralHeader header = CentralHeader::load(raw);
    if (header.Signature != kCentralHeaderSignature) return false;
    bytes += kCentralHeaderSize + int64_t{header.variableLength()};
    if (bytes > int64_t{EndRecord.CentralSize}) throw mismatch;
    if (i == 0) OemNames = madeWithOemNames(header);

    TFileInfo info;
    info.Header = header;
    info.Encrypted = (header.Flags & kFlagEncrypted) != 0;
    // Stored bytes; decodeTexts turns them into text once all are read.
    info.FileName.resize(header.NameLength);
    info.ExtraField.resize(header.ExtraLength);
    info.FileComment.resize(header.CommentLength);
    if (readSome(*S, info.FileName.data(), header.NameLength) < header.NameLength ||
        readSome(*S, info.ExtraField.data(), header.ExtraLength) < header.ExtraLength ||
        readSome(*S, info.FileComment.data(), header.CommentLength) < header.CommentLength)
      return false;
    Entries.push_back(std::move(info));
  }
  if (bytes != int64_t{EndRecord.CentralSize}) throw mismatch;
  return true;
}
