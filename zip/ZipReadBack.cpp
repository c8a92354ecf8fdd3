/*
 * Reads a written archive back: the file is first re-read from the medium, then its catalogue is
 * loaded and each entry's data goes through the entry reader. Exceptions from the catalogue or the
 * reader end as an unreadable result.
 */
#include "zip/ZipReadBack.h"

#include <algorithm>
#include <exception>

#include "platform/Ports.h"
#include "zip/Zip.h"
#include "zip/ZipEntryReader.h"

namespace {

std::string withSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

}  // namespace

const TReadBackEntry* TArchiveReadBack::intactEntry(const std::string& Name) const {
  const std::string wanted = withSlashes(Name);
  // A damaged entry is skipped, so a later intact one of the same name is still found. The pointer
  // is into Entries and lasts only while that vector is unchanged.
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
    // A single archive only: the entries of a set, whose disks are not asked
    // for here, are none of them intact.
    const bool set = zip.EndRecord.ThisDisk != 0;
    int64_t total = 0, done = 0;
    for (const auto& info : zip.Entries) total += info.Header.UncompressedSize;
    TEntryReader reader(zip);
    for (const auto& info : zip.Entries) {
      TReadBackEntry entry;
      entry.FileName = info.FileName;
      entry.Size = info.Header.UncompressedSize;
      entry.Crc32 = info.Header.Crc32;
      bool stopped = Callback && !Callback(info.FileName, done, total);
      if (!stopped && !set) {
        const TEntryRead read = reader.Read(info, [&](const uint8_t*, size_t size) {
          done += static_cast<int64_t>(size);
          // Bytes count as they are delivered: if an entry of 100 breaks off after 40, the next
          // starts at 40 and the run ends below the total.
          return !Callback || Callback(info.FileName, done, total);
        });
        entry.StoredName = read.LocalName;
        entry.DataIntact = read.Result == TEntryRead::Intact;
        stopped = read.Result == TEntryRead::Stopped || read.Result == TEntryRead::Cancelled;
      }
      if (stopped) {
        // A partial list is dropped, so entries already checked cannot be taken for the whole
        // archive.
        result.Entries.clear();
        result.Cancelled = true;
        return result;
      }
      result.Entries.push_back(std::move(entry));
    }
    // Set only after the loop, so an exception on the way leaves it false.
    result.Readable = true;
  } catch (const std::exception&) {
    result.Entries.clear();
  }
  return result;
}
