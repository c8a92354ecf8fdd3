#include "zip/VerifiedPlacement.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/ZipMessages.h"

namespace {

// A batch: enough files that one flush serves many, little enough that the
// page cache holds it for the read-back.
constexpr size_t kBatchFiles = 256;
constexpr int64_t kBatchBytes = int64_t{64} << 20;

/// A temporary file of the placement, removed unless it was put in place.
struct TempFile {
  std::string path;
  ~TempFile() {
    if (!path.empty()) (void)plat::fs().deleteFile(path);
  }
};

TPlacement cancelled() {
  TPlacement placed;
  placed.Cancelled = true;
  return placed;
}

}  // namespace

/// A file written aside, waiting for its batch's read-back.
struct TVerifiedPlacer::Waiting {
  TPlacedFile file;
  TDone done;
  std::unique_ptr<TempFile> temp;
  std::set<std::string>* names = nullptr;  // its folder's
  bool exists = false;  // a differing file was at its place when it was written
  std::optional<plat::ContentEvidence> existing;
};

std::string BesideName(const std::string& Path) {
  for (int n = 1;; ++n) {
    const std::string candidate = Path + ".~" + std::to_string(n);
    if (!plat::fs().fileExists(candidate) && !plat::fs().directoryExists(candidate)) return candidate;
  }
}

void TPlacementFolders::NoteMade(const std::string& Folder) {
  std::string path = plat::excludeTrailingBackslash(Folder);
  for (;;) {
    const std::string parent = plat::extractFilePath(path);
    if (parent.empty() || parent.size() >= path.size()) return;
    auto known = Names.find(parent);
    if (known != Names.end()) known->second.insert(plat::upperLatin(plat::extractFileName(path)));
    path = plat::excludeTrailingBackslash(parent);
  }
}

TVerifiedPlacer::TVerifiedPlacer(TExistingPolicy OnExisting, TPlacementFolders& Folders)
    : onExisting_(std::move(OnExisting)), folders_(Folders) {}

TVerifiedPlacer::~TVerifiedPlacer() {
  // The worker reads files that go with the batches.
  if (readBack_.valid()) readBack_.wait();
}

std::set<std::string>* TVerifiedPlacer::namesOf(const std::string& folder) {
  auto known = folders_.Names.find(folder);
  if (known != folders_.Names.end()) return &known->second;
  auto& fs = plat::fs();
  std::set<std::string> names;
  if (!fs.directoryExists(folder)) {
    if (!fs.forceDirectories(folder)) return nullptr;
    folders_.NoteMade(folder);
  } else {
    // Temporary files a run that was killed left in this folder go first
    // (those of a run still going stay).
    if (folders_.Swept.insert(folder).second) (void)plat::volumes().removeStaleTempFiles(folder);
    for (const plat::FindData& found : fs.findFiles(folder + "*", plat::faAnyFile))
      if (found.name != "." && found.name != "..") names.insert(plat::upperLatin(found.name));
  }
  folders_.Swept.insert(folder);
  return &folders_.Names.emplace(folder, std::move(names)).first->second;
}

bool TVerifiedPlacer::Add(const TPlacedFile& File, const TFiller& Fill, TDone Done) {
  auto& fs = plat::fs();
  TPlacement placed;
  placed.Path = File.Path;
  auto decided = [&](TExtractOutcome outcome, const std::string& why) {
    placed.Outcome = outcome;
    placed.Reason = why;
    Done(placed);
    return true;
  };
  auto failed = [&](const std::string& why) { return decided(TExtractOutcome::Failed, why); };
  // A second file of the same name decides against the first one's file.
  auto sameName = [&](const Waiting& w) { return plat::sameText(w.file.Path, File.Path); };
  if (std::any_of(reading_.begin(), reading_.end(), sameName) ||
      std::any_of(waiting_.begin(), waiting_.end(), sameName)) {
    if (!Settle()) {
      Done(cancelled());
      return false;
    }
  }

  const std::string folder = plat::extractFilePath(File.Path);
  std::set<std::string>* names = namesOf(folder);
  if (!names) return failed(zipmsg::format(zipmsg::kCannotMakeFolder, plat::lastError().message));
  // A name the folder does not hold is not looked at.
  const uint32_t found = names->count(plat::upperLatin(plat::extractFileName(File.Path)))
                             ? fs.getAttributes(File.Path)
                             : plat::INVALID_FILE_ATTRIBUTES;
  if (found != plat::INVALID_FILE_ATTRIBUTES && (found & plat::FILE_ATTRIBUTE_DIRECTORY))
    return failed(zipmsg::kFolderInTheWay);

  // A file that holds what the source holds stays untouched.
  Waiting waiting;
  waiting.names = names;
  waiting.exists = found != plat::INVALID_FILE_ATTRIBUTES;
  if (waiting.exists) {
    waiting.existing = fs.readBack(File.Path);
    if (waiting.existing && waiting.existing->size == File.Size && waiting.existing->crc32 == File.Crc32)
      return decided(TExtractOutcome::Identical, {});
  }

  waiting.temp = std::make_unique<TempFile>();
  waiting.temp->path = plat::volumes().tempFileNameAmong(folder, "ztx", *names);
  const auto cannotWrite = [&] {
    return failed(zipmsg::format(zipmsg::kCannotWrite, zipmsg::writeFaultText(plat::lastError())));
  };
  if (waiting.temp->path.empty()) return cannotWrite();
  names->insert(plat::upperLatin(plat::extractFileName(waiting.temp->path)));
  // Made empty just now: opened as it is (truncating it would cost the file
  // system a truncation).
  auto aside = fs.open(waiting.temp->path, plat::OpenMode::ReadWrite);
  if (!aside) return cannotWrite();
  TFilled filled = Fill(*aside);
  if (filled.Result == TFilled::Written && filled.WriteFault.empty()) aside->startWriteback();
  if (!aside->close() && filled.WriteFault.empty()) filled.WriteFault = zipmsg::writeFaultText(plat::lastError());
  aside.reset();
  if (filled.Result == TFilled::Cancelled) {
    Done(cancelled());
    return false;
  }
  if (filled.Result == TFilled::Damaged) return failed(filled.Fault);
  if (!filled.WriteFault.empty()) return failed(zipmsg::format(zipmsg::kCannotWrite, filled.WriteFault));

  waiting.file = File;
  if (filled.Crc32) waiting.file.Crc32 = *filled.Crc32;
  waiting.done = std::move(Done);
  waitingBytes_ += File.Size;
  waiting_.push_back(std::move(waiting));
  if (waiting_.size() >= kBatchFiles || waitingBytes_ >= kBatchBytes) return launch();
  return true;
}

void TVerifiedPlacer::cancelAll(std::vector<Waiting>& batch) {
  for (Waiting& w : batch) w.done(cancelled());
  batch.clear();  // their temporary files go with them
}

bool TVerifiedPlacer::launch() {
  std::vector<std::string> temps;
  for (const Waiting& w : waiting_) temps.push_back(w.temp->path);
  // The names are resolved here: the worker only reads.
  std::shared_ptr<plat::PendingReadBack> pending = plat::fs().prepareReadBackAll(temps);
  // The batch before is done reading first (one read-back at a time: each
  // flushes the whole file system).
  if (readBack_.valid()) readBack_.wait();
  std::vector<Waiting> before = std::move(reading_);
  auto readBefore = readBack_.valid() ? readBack_.get() : std::vector<plat::Expected<plat::ContentEvidence>>{};
  reading_ = std::move(waiting_);
  waiting_.clear();
  waitingBytes_ = 0;
  try {
    readBack_ = std::async(std::launch::async, [pending] { return pending->run(); });
  } catch (const std::system_error&) {
    // No thread to be had: read back when it is settled.
    readBack_ = std::async(std::launch::deferred, [pending] { return pending->run(); });
  }
  if (settle(before, readBefore)) return true;
  readBack_.wait();
  cancelAll(reading_);
  return false;
}

bool TVerifiedPlacer::settleReading() {
  if (!readBack_.valid()) return true;
  std::vector<Waiting> batch = std::move(reading_);
  reading_.clear();
  return settle(batch, readBack_.get());
}

bool TVerifiedPlacer::Settle() {
  if (!settleReading()) {
    cancelAll(waiting_);
    waitingBytes_ = 0;
    return false;
  }
  std::vector<Waiting> batch = std::move(waiting_);
  waiting_.clear();
  waitingBytes_ = 0;
  if (batch.empty()) return true;
  std::vector<std::string> temps;
  for (const Waiting& w : batch) temps.push_back(w.temp->path);
  // What the medium holds now, not what was handed to it.
  return settle(batch, plat::fs().readBackAll(temps));
}

bool TVerifiedPlacer::settle(std::vector<Waiting>& batch,
                             const std::vector<plat::Expected<plat::ContentEvidence>>& written) {
  bool going = true;
  for (size_t k = 0; k < batch.size(); ++k) {
    if (!going) {
      batch[k].done(cancelled());
      continue;
    }
    going = place(batch[k], written[k].ok(), written[k].ok() ? *written[k] : plat::ContentEvidence{});
  }
  return going;  // every temporary file not put in place goes with the batch
}

bool TVerifiedPlacer::place(Waiting& waiting, bool readBack, const plat::ContentEvidence& written) {
  auto& fs = plat::fs();
  const TPlacedFile& File = waiting.file;
  const std::string& temp = waiting.temp->path;
  TPlacement placed;
  placed.Path = File.Path;
  auto failed = [&](const std::string& why) {
    placed.Outcome = TExtractOutcome::Failed;
    placed.Reason = why;
    waiting.done(placed);
    return true;
  };
  if (!readBack || written.size != File.Size || written.crc32 != File.Crc32)
    return failed(File.DiffersText ? File.DiffersText : zipmsg::kWrittenDiffers);
  const bool timed = File.UnixTime ? fs.setLastWriteTime(temp, *File.UnixTime) : fs.setFileAge(temp, File.DosTime);
  if (!timed) return failed(zipmsg::format(zipmsg::kCannotSetTime, plat::lastError().message));

  std::string target = File.Path;
  bool replace = false;
  if (waiting.exists) {
    TExistingFile found;
    found.Path = File.Path;
    found.EntryName = File.Name;
    found.Size = waiting.existing ? waiting.existing->size : fs.fileSize(File.Path);
    found.Crc32 = waiting.existing ? waiting.existing->crc32 : 0;
    found.Age = fs.fileAge(File.Path);
    found.EntrySize = File.Size;
    found.EntryCrc32 = File.Crc32;
    found.EntryDosTime = File.DosTime;
    found.EntryUnixTime = File.UnixTime;
    switch (onExisting_ ? onExisting_(found) : TExistingChoice::Keep) {
      case TExistingChoice::Keep:
        placed.Outcome = TExtractOutcome::Kept;
        waiting.done(placed);
        return true;
      case TExistingChoice::Cancel:
        waiting.done(cancelled());
        return false;
      case TExistingChoice::Replace:
        replace = true;
        break;
      case TExistingChoice::KeepBoth:
        target = BesideName(File.Path);
        break;
    }
  }
  // A name the folder did not hold is taken without another look for it.
  const bool moved = waiting.exists ? fs.renameFile(temp, target, replace) : fs.renameToFreeName(temp, target);
  if (!moved) return failed(zipmsg::format(zipmsg::kCannotPutInPlace, plat::lastError().message));
  waiting.names->erase(plat::upperLatin(plat::extractFileName(temp)));
  waiting.names->insert(plat::upperLatin(plat::extractFileName(target)));
  waiting.temp->path.clear();
  placed.Path = target;
  placed.Outcome = TExtractOutcome::Restored;
  waiting.done(placed);
  return true;
}
