#include "zip/ZipExtract.h"

#include <set>
#include <stdexcept>

#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/Zip.h"
#include "zip/ZipEntryReader.h"
#include "zip/ZipFiles.h"
#include "zip/ZipMessages.h"

using namespace zipformat;

namespace {

constexpr uint16_t kExtendedTimestampId = 0x5455;  // "UT"

/// Why the name (backslash separators; a folder's ends in one) cannot be
/// extracted below the destination; empty when it can.
std::string nameFault(const std::string& name) {
  std::string body = name;
  if (!body.empty() && body.back() == '\\') body.pop_back();
  if (body.empty()) return zipmsg::kNameNotForWindows;
  size_t start = 0;
  for (;;) {
    const size_t end = body.find('\\', start);
    const std::string part = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty part is a name from the root ("\X", "A\\B"); "." and ".."
    // would climb out of the destination.
    if (part.empty() || part == "." || part == "..") return zipmsg::kNameLeavesFolder;
    for (const unsigned char c : part)
      if (c < 0x20 || std::string_view("<>:\"|?*/").find(static_cast<char>(c)) != std::string_view::npos)
        return c == ':' ? zipmsg::kNameLeavesFolder : zipmsg::kNameNotForWindows;
    if (end == std::string::npos) return {};
    start = end + 1;
  }
}

/// A temporary file of the extraction, removed unless it was put in place.
struct TempFile {
  std::string path;
  ~TempFile() {
    if (!path.empty()) (void)plat::fs().deleteFile(path);
  }
};

/// NAME.~1, NAME.~2, ...: the first such name not taken, as the deletions'
/// put-back names a file whose place was taken.
std::string besideName(const std::string& path) {
  for (int n = 1;; ++n) {
    const std::string candidate = path + ".~" + std::to_string(n);
    if (!plat::fs().fileExists(candidate) && !plat::fs().directoryExists(candidate)) return candidate;
  }
}

struct Run {
  Run(const TZip& Zip, const TExtractOptions& Options) : options(Options), reader(Zip) {}
  const TExtractOptions& options;
  TEntryReader reader;
  TExtractResult result;
  int64_t done = 0;
  int64_t total = 0;
  std::set<std::string> swept;  // folders cleared of an earlier run's leftovers

  bool progress(const std::string& name) {
    return !options.Progress || options.Progress(name, done, total);
  }

  /// Extracts one file entry into e.Path; false when the run ends here.
  bool extractFile(const TFileInfo& info, TExtractedEntry& e) {
    auto& fs = plat::fs();
    auto failed = [&](const std::string& why) {
      e.Outcome = TExtractOutcome::Failed;
      e.Reason = why;
      return true;
    };
    if (fs.directoryExists(e.Path)) return failed(zipmsg::kFolderInTheWay);
    const std::string folder = plat::extractFilePath(e.Path);
    if (!fs.directoryExists(folder) && !fs.forceDirectories(folder))
      return failed(zipmsg::format(zipmsg::kCannotMakeFolder, plat::lastError().message));

    // A file that holds what the entry holds stays untouched.
    std::optional<plat::ContentEvidence> existing;
    const bool exists = fs.fileExists(e.Path);
    if (exists) {
      existing = fs.readBack(e.Path);
      if (existing && existing->size == e.Size && existing->crc32 == e.Crc32) {
        e.Outcome = TExtractOutcome::Identical;
        done += e.Size;
        return true;
      }
    }

    // Temporary files an extraction that was killed left in this folder go
    // first (those of a run still going stay).
    if (swept.insert(folder).second) (void)plat::volumes().removeStaleTempFiles(folder);
    TempFile temp{plat::volumes().tempFileName(folder, "ztx")};
    if (temp.path.empty()) return failed(zipmsg::format(zipmsg::kCannotWrite, plat::lastError().message));
    auto file = fs.open(temp.path, plat::OpenMode::Create);
    if (!file) return failed(zipmsg::format(zipmsg::kCannotWrite, plat::lastError().message));
    std::string writeFault;
    const TEntryRead read = reader.Read(info, [&](const uint8_t* data, size_t size) {
      if (zipfiles::writeSome(*file, data, static_cast<int64_t>(size)) != static_cast<int64_t>(size)) {
        writeFault = plat::lastError().message;
        return false;
      }
      done += static_cast<int64_t>(size);
      return progress(e.FileName);
    });
    if (!file->close() && writeFault.empty()) writeFault = plat::lastError().message;
    file.reset();
    if (read.Result == TEntryRead::Cancelled || (read.Result == TEntryRead::Stopped && writeFault.empty())) {
      result.Cancelled = true;
      return false;
    }
    if (read.Result == TEntryRead::Damaged) return failed(read.Fault);
    if (!writeFault.empty()) return failed(zipmsg::format(zipmsg::kCannotWrite, writeFault));

    // What the medium holds now, not what was handed to it.
    const auto written = fs.readBack(temp.path);
    if (!written || written->size != e.Size || written->crc32 != e.Crc32) return failed(zipmsg::kWrittenDiffers);
    const bool timed = e.UnixTime ? fs.setLastWriteTime(temp.path, *e.UnixTime) : fs.setFileAge(temp.path, e.DosTime);
    if (!timed) return failed(zipmsg::format(zipmsg::kCannotSetTime, plat::lastError().message));

    std::string target = e.Path;
    bool replace = false;
    if (exists) {
      TExistingFile found;
      found.Path = e.Path;
      found.EntryName = e.FileName;
      found.Size = existing ? existing->size : fs.fileSize(e.Path);
      found.Crc32 = existing ? existing->crc32 : 0;
      found.Age = fs.fileAge(e.Path);
      found.EntrySize = e.Size;
      found.EntryCrc32 = e.Crc32;
      found.EntryDosTime = e.DosTime;
      found.EntryUnixTime = e.UnixTime;
      switch (options.OnExisting ? options.OnExisting(found) : TExistingChoice::Keep) {
        case TExistingChoice::Keep:
          e.Outcome = TExtractOutcome::Kept;
          return true;
        case TExistingChoice::Cancel:
          result.Cancelled = true;
          return false;
        case TExistingChoice::Replace:
          replace = true;
          break;
        case TExistingChoice::KeepBoth:
          target = besideName(e.Path);
          break;
      }
    }
    if (!fs.renameFile(temp.path, target, replace))
      return failed(zipmsg::format(zipmsg::kCannotPutInPlace, plat::lastError().message));
    temp.path.clear();
    e.Path = target;
    e.Outcome = TExtractOutcome::Restored;
    return true;
  }

  /// A folder entry: the folder made (or found).
  void extractFolder(TExtractedEntry& e) {
    auto& fs = plat::fs();
    if (fs.directoryExists(e.Path)) {
      e.Outcome = TExtractOutcome::Identical;
    } else if (fs.fileExists(e.Path)) {
      e.Reason = zipmsg::kFileInTheWay;
    } else if (!fs.forceDirectories(e.Path)) {
      e.Reason = zipmsg::format(zipmsg::kCannotMakeFolder, plat::lastError().message);
    } else {
      e.Outcome = TExtractOutcome::Restored;
    }
  }
};

}  // namespace

bool TExtractResult::allRestored() const {
  if (Cancelled) return false;
  for (const auto& entry : Entries)
    if (entry.Outcome == TExtractOutcome::Failed) return false;
  return true;
}

std::optional<int64_t> ExtendedTimestamp(const std::string& ExtraField) {
  const auto* p = reinterpret_cast<const uint8_t*>(ExtraField.data());
  size_t at = 0;
  while (at + 4 <= ExtraField.size()) {
    const uint16_t id = get16(p + at);
    const size_t size = get16(p + at + 2);
    if (at + 4 + size > ExtraField.size()) break;
    // Flags, then the modification time when flag bit 0 says so: a signed
    // count of seconds, so that times before 1970 are kept too.
    if (id == kExtendedTimestampId && size >= 5 && (p[at + 4] & 1))
      return static_cast<int64_t>(static_cast<int32_t>(get32(p + at + 5)));
    at += 4 + size;
  }
  return std::nullopt;
}

TExtractResult ExtractArchive(const TZip& Zip, const std::string& Destination, const TExtractOptions& Options) {
  const std::string root = plat::excludeTrailingBackslash(Destination);
  if (!plat::fs().directoryExists(root) && !plat::fs().forceDirectories(root))
    throw std::runtime_error(zipmsg::format(zipmsg::kCreateError, root, plat::lastError().message));
  Run run(Zip, Options);
  const std::vector<size_t> order = run.reader.ReadingOrder();
  std::vector<size_t> chosen;
  for (const size_t index : order)
    if (!Options.Select || Options.Select(Zip.Entries[index])) {
      chosen.push_back(index);
      run.total += Zip.Entries[index].Header.UncompressedSize;
    }
  for (const size_t index : chosen) {
    const TFileInfo& info = Zip.Entries[index];
    TExtractedEntry e;
    e.FileName = info.FileName;
    e.Folder = !info.FileName.empty() && info.FileName.back() == '\\';
    e.Size = info.Header.UncompressedSize;
    e.Crc32 = info.Header.Crc32;
    e.DosTime = static_cast<int32_t>((uint32_t{info.Header.ModDate} << 16) | info.Header.ModTime);
    e.UnixTime = ExtendedTimestamp(info.ExtraField);
    if (!run.progress(e.FileName)) {
      run.result.Cancelled = true;
      break;
    }
    e.Reason = nameFault(info.FileName);
    if (e.Reason.empty()) {
      std::string relative = info.FileName;
      if (e.Folder) relative.pop_back();
      e.Path = root + "\\" + relative;
      if (e.Folder) {
        run.extractFolder(e);
      } else if (!run.extractFile(info, e)) {
        break;
      }
    }
    run.result.Entries.push_back(std::move(e));
  }
  run.reader.Close();
  return std::move(run.result);
}
