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

/// An empty archive: the end record alone.
void createEmptyArchive(const std::string& path) {
  uint8_t record[kEndRecordSize] = {};
  put32(record, kEndRecordSignature);
  auto file = plat::fs().open(path, plat::OpenMode::CreateNew);
  bool ok = file && file->write(record, kEndRecordSize) == kEndRecordSize;
  if (file) ok = file->close() && ok;
  if (!ok) throw ZipException(zipmsg::format(zipmsg::kCannotCreate, path));
}

/// The OEM rule of an archive, decided by its first central header.
bool madeWithOemNames(const CentralHeader& header) {
  return header.HostSystem == 0 || header.HostSystem == 6 ||
         (header.HostSystem == 11 && header.SpecVersion == 50);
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
    if (!plat::fs().fileExists(P)) createEmptyArchive(P);
    ReadCatalogue();
  }
  contentsChanged();
}

void TZip::ClearCatalogue() { Entries.clear(); }

int64_t TZip::FindEndRecord(plat::File& S) {
  const int64_t size = S.size();
  if (size < kEndRecordSize) return -1;
  uint8_t tail[kEndRecordSize];
  if (!S.seek(size - kEndRecordSize) || readSome(S, tail, kEndRecordSize) < kEndRecordSize)
    return -1;
  if (get32(tail) == kEndRecordSignature) return size - kEndRecordSize;

  // A comment follows the record: scan the last 65535 bytes backwards.
  const int64_t n = std::min<int64_t>(size, 65535);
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

  if (EndRecord.TotalEntries == 0) return;

  if (EndRecord.CentralDisk != EndRecord.ThisDisk) {
    closeQuietly(S);
    if (!AskForDisk(zipFileName_, EndRecord.CentralDisk + 1)) return;
    S = openFile(zipFileName_, plat::OpenMode::Read);
  }
  if (!ReadCentralDirectory(S)) {
    ClearCatalogue();
    throw ZipException(zipmsg::kCentralRead);
  }
  closeQuietly(S);
}

bool TZip::ReadCentralDirectory(std::unique_ptr<plat::File>& S) {
  int64_t start = EndRecord.ThisDisk != 0
                      ? int64_t{EndRecord.CentralOffset}
                      : int64_t{EndRecord.EndRecordPos} - int64_t{EndRecord.CentralSize};
  if (start < 0 || !S->seek(start)) return false;

  for (int i = 0; i < EndRecord.TotalEntries;) {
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
  return true;
}
