// Opening an archive and reading its catalogue: the end record, the central
// directory, and the disk prompts of a multi-volume set.
#include <algorithm>
#include <climits>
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
  // the last one.
  while ((position = FindEndRecord(*S)) < 0) {
    closeQuietly(S);
    int32_t n = SpanDiskNumber(zipFileName_);
    if (n == 0) throw ZipException(zipmsg::format(zipmsg::kNotZip, zipFileName_));
    int answer = plat::ui().messageBox(zipmsg::format(zipmsg::kInsertLastDisk, n),
                                       plat::ui().applicationTitle(),
                                       plat::MB_OKCANCEL | plat::MB_ICONINFORMATION);
    if (answer != plat::IDOK) return;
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

  if (EndRecord.CentralDisk != EndRecord.ThisDisk) {
    closeQuietly(S);
    if (!AskForDisk(zipFileName_, EndRecord.CentralDisk + 1)) return;
    S = openFile(zipFileName_, plat::OpenMode::Read);
  }
  bool read = false;
  try {
    read = ReadCentralDirectory(S);
  } catch (const ZipException&) {
    ClearCatalogue();
    throw;
  }
  if (!read) {
    ClearCatalogue();
    throw ZipException(zipmsg::kCentralRead);
  }
  closeQuietly(S);
}

bool TZip::ReadCentralDirectory(std::unique_ptr<plat::File>& S) {
  const ZipException mismatch(zipmsg::format(zipmsg::kCentralMismatch, zipFileName_));
  // A single archive's directory ends where the end records begin; bytes in
  // front of the archive (a self-extractor) put it later than declared,
  // never earlier.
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
  for (int i = 0; i < EndRecord.TotalEntries;) {
    if (bytes + kCentralHeaderSize > int64_t{EndRecord.CentralSize}) throw mismatch;
    uint8_t raw[kCentralHeaderSize];
    if (readSome(*S, raw, kCentralHeaderSize) < kCentralHeaderSize) {
      // The directory goes on on the next disk of the set.
      if (EndRecord.ThisDisk == 0) return false;
      int32_t n = SpanDiskNumber(zipFileName_);
      if (n == 0 || n > EndRecord.ThisDisk) return false;
      closeQuietly(S);
      if (!AskForDisk(zipFileName_, n + 1)) return false;
      S = openFile(zipFileName_, plat::OpenMode::Read);
      continue;
    }
    CentralHeader header = CentralHeader::load(raw);
    if (header.Signature != kCentralHeaderSignature) return false;
    bytes += kCentralHeaderSize + int64_t{header.variableLength()};
    if (bytes > int64_t{EndRecord.CentralSize}) throw mismatch;
    if (i == 0) OemNames = madeWithOemNames(header);

    TFileInfo info;
    info.Header = header;
    info.Encrypted = (header.Flags & kFlagEncrypted) != 0;
    std::string name(header.NameLength, '\0');
    std::string extra(header.ExtraLength, '\0');
    std::string comment(header.CommentLength, '\0');
    if (readSome(*S, name.data(), header.NameLength) < header.NameLength ||
        readSome(*S, extra.data(), header.ExtraLength) < header.ExtraLength ||
        readSome(*S, comment.data(), header.CommentLength) < header.CommentLength)
      return false;
    // Names flagged as UTF-8 (written by newer tools) are kept as they are.
    const bool utf8 = (header.Flags & kFlagUtf8) != 0 && plat::isValidUtf8(name);
    info.FileName = SlashesToBackslashes(utf8 ? name : OemToAnsiText(name));
    info.ExtraField = std::move(extra);
    info.FileComment = utf8 ? comment : OemToAnsiText(comment);
    Entries.push_back(std::move(info));
    ++i;
  }
  if (bytes != int64_t{EndRecord.CentralSize}) throw mismatch;
  return true;
}
