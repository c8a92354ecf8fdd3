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

// Files are written aside a batch at a time and then read back together:
// one flush of the destination's file system for the batch costs far less
// than a flush per file (a journal commit and a device cache flush each).
constexpr size_t kBatchFiles = 256;
constexpr int64_t kBatchBytes = int64_t{64} << 20;

/// A file written aside, waiting for the batch's read-back.
struct Pending {
  size_t at = 0;  // its entry in the result
  std::unique_ptr<TempFile> temp;
  bool exists = false;  // a differing file was at its place when it was written
  std::optional<plat::ContentEvidence> existing;
};

struct Run {
  Run(const TZip& Zip, const TExtractOptions& Options) : options(Options), reader(Zip) {}
  const TExtractOptions& options;
  TEntryReader reader;
  TExtractResult result;
  int64_t done = 0;
  int64_t total = 0;
  std::set<std::string> swept;  // folders cleared of an earlier run's leftovers
  std::set<std::string> made;   // folders known to be there
  std::vector<Pending> pending;
  int64_t pendingBytes = 0;

  bool progress(const std::string& name) {
    return !options.Progress || options.Progress(name, done, total);
  }

  bool pendingAt(const std::string& path) const {
    for (const Pending& p : pending)
      if (plat::sameText(result.Entries[p.at].Path, path)) return true;
    return false;
  }

  /// Writes one file entry, the last of the result, aside for the batch;
  /// false when the run ends here (the entry then not reached, taken off).
  bool extractFile(const TFileInfo& info) {
    auto& fs = plat::fs();
    const size_t at = result.Entries.size() - 1;
    auto notReached = [&] {
      result.Entries.pop_back();
      return false;
    };
    // A second entry of the same name decides against the first one's file.
    if (pendingAt(result.Entries[at].Path) && !settle()) return notReached();
    TExtractedEntry& e = result.Entries[at];
    auto failed = [&](const std::string& why) {
      e.Outcome = TExtractOutcome::Failed;
      e.Reason = why;
      return true;
    };
    // One look at the place (each costs a scan of the folder for another
    // case of the name while the name is not there).
    const uint32_t found = fs.getAttributes(e.Path);
    if (found != plat::INVALID_FILE_ATTRIBUTES && (found & plat::FILE_ATTRIBUTE_DIRECTORY))
      return failed(zipmsg::kFolderInTheWay);
    const std::string folder = plat::extractFilePath(e.Path);
    if (!made.count(folder)) {
      if (!fs.directoryExists(folder) && !fs.forceDirectories(folder))
        return failed(zipmsg::format(zipmsg::kCannotMakeFolder, plat::lastError().message));
      made.insert(folder);
    }

    // A file that holds what the entry holds stays untouched.
    Pending waiting;
    waiting.at = at;
    waiting.exists = found != plat::INVALID_FILE_ATTRIBUTES;
    if (waiting.exists) {
      waiting.existing = fs.readBack(e.Path);
      if (waiting.existing && waiting.existing->size == e.Size && waiting.existing->crc32 == e.Crc32) {
        e.Outcome = TExtractOutcome::Identical;
        done += e.Size;
        return true;
      }
    }

    // Temporary files an extraction that was killed left in this folder go
    // first (those of a run still going stay).
    if (swept.insert(folder).second) (void)plat::volumes().removeStaleTempFiles(folder);
    waiting.temp = std::make_unique<TempFile>();
    waiting.temp->path = plat::volumes().tempFileName(folder, "ztx");
    const std::string& temp = waiting.temp->path;
    if (temp.empty()) return failed(zipmsg::format(zipmsg::kCannotWrite, plat::lastError().message));
    auto file = fs.open(temp, plat::OpenMode::Create);
    if (!file) return failed(zipmsg::format(zipmsg::kCannotWrite, plat::lastError().message));
    std::string writeFault;
    const TEntryRead read = reader.Read(info, [&](const uint8_t* data, size_t size) {
      if (zipfiles::writeSome(*file, data, static_cast<int64_t>(size)) != static_cast<int64_t>(size)) {
        writeFault = plat::lastError().message;
        return false;
      }
      done += static_cast<int64_t>(size);
      return progress(result.Entries[at].FileName);
    });
    // On its way to the device while the next file is inflated: the
    // batch's flush before the read-back then has little left to wait for.
    if (writeFault.empty()) file->startWriteback();
    if (!file->close() && writeFault.empty()) writeFault = plat::lastError().message;
    file.reset();
    if (read.Result == TEntryRead::Cancelled || (read.Result == TEntryRead::Stopped && writeFault.empty())) {
      result.Cancelled = true;
      return notReached();
    }
    if (read.Result == TEntryRead::Damaged) return failed(read.Fault);
    if (!writeFault.empty()) return failed(zipmsg::format(zipmsg::kCannotWrite, writeFault));

    pendingBytes += e.Size;
    pending.push_back(std::move(waiting));
    if (pending.size() >= kBatchFiles || pendingBytes >= kBatchBytes) return settle();
    return true;
  }

  /// Reads the batch back from the medium (what it holds now, not what was
  /// handed to it), checks each file, gives it its time and puts it in
  /// place. False when the operator cancelled at an existing file: the
  /// batch's files after it are then not reached.
  bool settle() {
    auto& fs = plat::fs();
    std::vector<std::string> temps;
    for (const Pending& p : pending) temps.push_back(p.temp->path);
    const std::vector<plat::Expected<plat::ContentEvidence>> written = fs.readBackAll(temps);
    std::vector<size_t> notReached;
    bool going = true;
    for (size_t k = 0; k < pending.size(); ++k) {
      Pending& p = pending[k];
      if (!going) {
        notReached.push_back(p.at);
        continue;
      }
      going = place(p, written[k]);
      if (!going) notReached.push_back(p.at);
    }
    pending.clear();  // every temporary file not put in place goes
    pendingBytes = 0;
    for (auto at = notReached.rbegin(); at != notReached.rend(); ++at)
      result.Entries.erase(result.Entries.begin() + static_cast<std::ptrdiff_t>(*at));
    return going;
  }

  /// One file of the batch; false when the operator cancelled at it.
  bool place(Pending& p, const plat::Expected<plat::ContentEvidence>& written) {
    auto& fs = plat::fs();
    TExtractedEntry& e = result.Entries[p.at];
    const std::string& temp = p.temp->path;
    auto failed = [&](const std::string& why) {
      e.Outcome = TExtractOutcome::Failed;
      e.Reason = why;
      return true;
    };
    if (!written.ok() || written->size != e.Size || written->crc32 != e.Crc32) return failed(zipmsg::kWrittenDiffers);
    const bool timed = e.UnixTime ? fs.setLastWriteTime(temp, *e.UnixTime) : fs.setFileAge(temp, e.DosTime);
    if (!timed) return failed(zipmsg::format(zipmsg::kCannotSetTime, plat::lastError().message));

    std::string target = e.Path;
    bool replace = false;
    if (p.exists) {
      TExistingFile found;
      found.Path = e.Path;
      found.EntryName = e.FileName;
      found.Size = p.existing ? p.existing->size : fs.fileSize(e.Path);
      found.Crc32 = p.existing ? p.existing->crc32 : 0;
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
    if (!fs.renameFile(temp, target, replace))
      return failed(zipmsg::format(zipmsg::kCannotPutInPlace, plat::lastError().message));
    p.temp->path.clear();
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
    if (!e.Reason.empty()) {
      run.result.Entries.push_back(std::move(e));
      continue;
    }
    std::string relative = info.FileName;
    if (e.Folder) relative.pop_back();
    e.Path = root + "\\" + relative;
    run.result.Entries.push_back(std::move(e));
    if (run.result.Entries.back().Folder) {
      run.extractFolder(run.result.Entries.back());
    } else if (!run.extractFile(info)) {
      break;
    }
  }
  // What is still waiting when the run ends (finished, or cancelled at a
  // disk or the progress) was written whole: it is checked and put in place.
  if (!run.pending.empty()) (void)run.settle();
  run.reader.Close();
  return std::move(run.result);
}
