#include "zip/ZipExtract.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/VerifiedPlacement.h"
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

struct Run {
  Run(const TZip& Zip, const TExtractOptions& Options)
      : options(Options), reader(Zip), placer(Options.OnExisting, folders) {}
  const TExtractOptions& options;
  TEntryReader reader;
  TExtractResult result;
  int64_t done = 0;
  int64_t total = 0;
  TPlacementFolders folders;
  TVerifiedPlacer placer;
  std::vector<size_t> notReached;  // entries listed, then not placed by a cancel

  bool progress(const std::string& name) {
    return !options.Progress || options.Progress(name, done, total);
  }

  /// Extracts one file entry, result.Entries[at]; false when the run ends
  /// here. Its outcome is known once the placer settles its batch.
  bool extractFile(const TFileInfo& info, size_t at) {
    const TExtractedEntry& e = result.Entries[at];
    TPlacedFile file;
    file.Path = e.Path;
    file.Name = e.FileName;
    file.Size = e.Size;
    file.Crc32 = e.Crc32;
    file.DosTime = e.DosTime;
    file.UnixTime = e.UnixTime;
    const std::string name = e.FileName;
    return placer.Add(
        file,
        [&](plat::File& aside) {
          TFilled filled;
          const TEntryRead read = reader.Read(info, [&](const uint8_t* data, size_t size) {
            if (zipfiles::writeSome(aside, data, static_cast<int64_t>(size)) != static_cast<int64_t>(size)) {
              filled.WriteFault = zipmsg::writeFaultText(plat::lastError());
              return false;
            }
            done += static_cast<int64_t>(size);
            return progress(name);
          });
          if (read.Result == TEntryRead::Cancelled || (read.Result == TEntryRead::Stopped && filled.WriteFault.empty()))
            filled.Result = TFilled::Cancelled;
          else if (read.Result == TEntryRead::Damaged) {
            filled.Result = TFilled::Damaged;
            filled.Fault = read.Fault;
          }
          return filled;
        },
        [this, at](const TPlacement& placed) {
          TExtractedEntry& entry = result.Entries[at];
          if (placed.Cancelled) {
            result.Cancelled = true;
            notReached.push_back(at);
            return;
          }
          if (placed.Outcome == TExtractOutcome::Identical) done += entry.Size;
          entry.Outcome = placed.Outcome;
          entry.Reason = placed.Reason;
          entry.Path = placed.Path;
        });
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
      folders.NoteMade(e.Path);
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
    } else if (!run.extractFile(info, run.result.Entries.size() - 1)) {
      break;
    }
  }
  // What is still waiting when the run ends (finished, or cancelled at a
  // disk or the progress) was written whole: it is checked and put in place.
  (void)run.placer.Settle();
  // Entries a cancel left unplaced were not reached.
  std::sort(run.notReached.begin(), run.notReached.end());
  for (auto at = run.notReached.rbegin(); at != run.notReached.rend(); ++at)
    run.result.Entries.erase(run.result.Entries.begin() + static_cast<std::ptrdiff_t>(*at));
  run.reader.Close();
  return std::move(run.result);
}
