#include "engine/EngineRun.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>

#include "engine/ArchiveWriter.h"
#include "engine/CompressionPool.h"
#include "engine/Deflate.h"
#include "engine/EngineCallbacks.h"
#include "engine/ExistingArchive.h"
#include "engine/FileFailures.h"
#include "engine/MaskExpansion.h"
#include "engine/StoredNames.h"
#include "engine/ZipFormat.h"
#include "platform/FaultPoint.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace zipdll ZIPDLL_HIDDEN {

namespace {

// Whole files compressed ahead of the writer: at most this many bytes and
// jobs in flight, so memory stays bounded whatever the size of the batch.
constexpr uint64_t kWindowBytes = 32u << 20;
constexpr size_t kWindowJobsPerWorker = 32;
// How often the caller gets a progress call while a file is compressed.
constexpr int kIdleCallbackMs = 50;
constexpr uint32_t kStoredAttributeBits = 0x27;  // READONLY HIDDEN SYSTEM ARCHIVE

/// A file of the masks with its name as the archive will carry it.
struct NamedFile {
  SourceFile source;
  StoredName stored;
  std::string text;  // what the entry is known by (storedNameText)
};

/// One entry of the new archive, in order.
struct PlanItem {
  bool fromDisk = false;  // else: copied from the old archive
  size_t index = 0;       // into files (fromDisk) or into the old entries
};

/// Removes the temporary file unless the run committed it.
class TempFileGuard {
 public:
  explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
  ~TempFileGuard() {
    if (!path_.empty()) (void)plat::fs().deleteFile(path_);
  }
  void release() { path_.clear(); }

 private:
  std::string path_;
};

std::string text(const char* value) { return value ? value : ""; }

uint16_t levelFlags(int level) {
  if (level >= 8) return 0x2;  // maximum compression
  if (level == 1) return 0x6;  // super fast
  if (level == 2) return 0x4;  // fast
  return 0;
}

class Run {
 public:
  Run(const ZipExecBlock& block, EngineCallbacks& callbacks) : block_(block), callbacks_(callbacks) {}

  int32_t execute() {
    checkBlock();
    zipPath_ = text(block_.zipFileName);
    // Held from reading the old archive to installing the new one, so that
    // two runs on one archive cannot each drop what the other adds.
    const auto lock = plat::fs().lockExclusive(zipPath_);
    if (!lock && plat::lastError().code == EWOULDBLOCK)
      throw EngineError("Архив " + zipPath_ + " занят другой программой.");
    readOldArchive();
    findFiles();
    planEntries();
    if (files_.empty()) {
      callbacks_.beginBatch(0, 0);
      for (const auto& name : skipped_) callbacks_.skipped(name);
      callbacks_.endBatch();
      return 0;
    }
    uint64_t total = 0;
    for (const auto& file : files_) total += file.source.size;
    callbacks_.beginBatch(int64_t(files_.size()), total);
    for (const auto& name : skipped_) callbacks_.skipped(name);

    std::string tempPath = createTempFile();
    TempFileGuard guard(tempPath);
    writeArchive(tempPath);
    plat::faultPoint("engine-archive-written");
    installArchive(tempPath);
    guard.release();
    int32_t count = int32_t(files_.size());
    try {
      callbacks_.endBatch();
    } catch (const RunCancelled&) {
      // The archive is complete and in place; a late stop changes nothing.
    }
    return count;
  }

 private:
  void checkBlock() {
    if (!plat::ports().fs || !plat::ports().volumes) throw EngineError("Платформа не инициализирована.");
    if (text(block_.zipFileName).empty()) throw EngineError("Не задано имя архива.");
    if (block_.deleteMode != 0) throw EngineError("Удаление файлов из архива не поддерживается.");
    // Never write an unencrypted archive when encryption was asked for.
    if (block_.encrypt != 0 || !text(block_.password).empty())
      throw EngineError("Шифрование архивов не поддерживается.");
    level_ = std::clamp(block_.level, 0, 9);
  }

  void readOldArchive() {
    auto& fs = plat::fs();
    if (!fs.fileExists(zipPath_)) return;
    hadArchive_ = true;
    oldFile_ = fs.open(zipPath_, plat::OpenMode::Read);
    if (!oldFile_) throw EngineError("Невозможно открыть архив " + zipPath_ + ".");
    try {
      old_ = readExistingArchive(*oldFile_);
    } catch (const EngineError& error) {
      // A month has two archives (results, raw data): the message says which.
      const std::string what = error.what(), damaged = "Архив повреждён";
      if (what.rfind(damaged, 0) == 0)
        throw EngineError("Архив \"" + zipPath_ + "\" повреждён" + what.substr(damaged.size()));
      throw EngineError(what + " (\"" + zipPath_ + "\")");
    }
  }

  /// Every file the masks match, each once, or EngineError naming the file
  /// that cannot be packed: the count the caller reports is never short.
  void findFiles() {
    auto& fs = plat::fs();
    std::string archiveHost = fs.hostPath(fs.expandFileName(zipPath_));
    std::map<std::string, size_t> byText;  // entry text -> index into sources_
    for (int32_t i = 0; i < block_.maskCount && block_.masks; ++i) {
      const ZipMaskRecord& record = block_.masks[i];
      std::string mask = text(record.mask);
      if (mask.empty()) continue;
      MaskOptions options;
      options.rootDirectory = text(record.rootDirectory);
      options.recurse = record.recurse != 0 || block_.recurse != 0;
      options.includeHidden = block_.includeHidden != 0;
      auto found = expandMask(mask, options);
      if (found.empty()) callbacks_.message("Нет файлов, отвечающих маске " + mask + ".");
      for (auto& file : found) {
        if (file.hostPath.empty()) throw EngineError(unreadableFileText(file.windowsPath, file.hostError));
        if (file.hostPath == archiveHost) continue;  // never pack the archive into itself
        NamedFile named{std::move(file), {}, {}};
        named.stored = encodeStoredName(named.source.storedName, old_.oemNames);
        named.text = storedNameText(named.stored, old_.oemNames);
        auto [at, inserted] = byText.emplace(named.text, sources_.size());
        if (!inserted) {
          const NamedFile& first = sources_[at->second];
          if (first.source.hostPath == named.source.hostPath) continue;  // matched by two masks
          // Names that differ only in the code page they are written in.
          throw EngineError(sameEntryNameText(first.source.windowsPath, named.source.windowsPath, named.text));
        }
        if (named.stored.bytes.size() > 0xFFFF)
          throw EngineError("Имя файла \"" + displayPath(named.source.windowsPath) +
                            "\" слишком длинное для архива Zip.");
        if (named.source.size >= kClassicLimit)
          throw EngineError("Файл " + displayPath(named.source.windowsPath) +
                            " больше 4 ГБ и не может быть помещён в архив Zip.");
        sources_.push_back(std::move(named));
      }
    }
  }

  void planEntries() {
    // Names are case-sensitive in the archive: 0403150Q.RE1 and 0403150q.RE1
    // are two files and two entries.
    std::map<std::string, size_t> oldByName;
    for (size_t i = 0; i < old_.entries.size(); ++i) oldByName.emplace(old_.entries[i].name, i);
    std::map<size_t, size_t> replacement;  // old entry -> file
    std::vector<size_t> appended;
    const bool update = block_.update != 0, freshen = block_.freshen != 0;
    for (auto& named : sources_) {
      auto match = oldByName.find(named.text);
      bool exists = match != oldByName.end();
      bool differs = exists && outOfDate(named.source, old_.entries[match->second]);
      bool take = exists ? (!(update || freshen) || differs) : !freshen;
      if (!take) {
        skipped_.push_back(displayPath(named.source.windowsPath));
        continue;
      }
      files_.push_back(std::move(named));
      if (exists)
        replacement[match->second] = files_.size() - 1;
      else
        appended.push_back(files_.size() - 1);
    }
    // Replaced entries keep their place; new ones follow the old entries.
    for (size_t i = 0; i < old_.entries.size(); ++i) {
      auto r = replacement.find(i);
      plan_.push_back(r == replacement.end() ? PlanItem{false, i} : PlanItem{true, r->second});
    }
    for (size_t f : appended) plan_.push_back({true, f});
    if (plan_.size() > kMaxEntries) throw EngineError(kTooLargeMessage);
    if (text(block_.comment).size() > kMaxComment) throw EngineError("Комментарий архива слишком длинный.");
    // Python's zipfile and Info-ZIP take the last end-record signature of
    // the file for the end record: one inside the comment would hide the
    // archive from them (a comment carried over from an archive so made).
    if (text(block_.comment).find("PK\x05\x06") != std::string::npos)
      throw EngineError("Комментарий архива содержит сигнатуру конечной записи Zip: "
                        "другие программы не прочли бы такой архив.");
  }

  // An entry is out of date when its file's time or size differs in either
  // direction (an older copy put back is a change too). The time is the UT
  // field's where both have one; the DOS time cannot tell apart the times
  // it clamps (before 1980, after 2107), so where it alone decides, a file
  // of equal time and size is read and weighed by its CRC.
  static bool outOfDate(const SourceFile& file, const ExistingEntry& entry) {
    if (file.size != entry.size) return true;
    const auto fileTime = extendedTimeOf(file.unixTime);
    const auto entryTime = extendedModificationTime(entry.centralRecord);
    if (fileTime && entryTime) return *fileTime != *entryTime;
    if (file.dosDateTime != entry.dosDateTime) return true;
    const auto crc = crcOfFile(file.hostPath);
    return !crc || *crc != get32(&entry.centralRecord[16]);
  }

  std::string createTempFile() {
    auto& volumes = plat::volumes();
    std::string path;
    if (!text(block_.tempDirectory).empty()) path = volumes.tempFileName(text(block_.tempDirectory), "zdl");
    // Without a usable temporary folder the archive's own folder serves.
    if (path.empty()) path = volumes.tempFileName(plat::extractFilePath(zipPath_), "zdl");
    if (path.empty()) throw EngineError("Невозможно создать временный файл архива.");
    return path;
  }

  void writeArchive(const std::string& tempPath) {
    auto out = plat::fs().open(tempPath, plat::OpenMode::Create);
    if (!out) throw EngineError("Невозможно создать временный файл архива.");
    ArchiveWriter writer(*out);
    startWorkers();
    std::string central;
    for (const auto& item : plan_) {
      if (item.fromDisk) {
        central += writeFile(writer, item.index);
        continue;
      }
      const ExistingEntry& entry = old_.entries[item.index];
      std::string record = entry.centralRecord;
      set32(record, 42, writer.offset32());
      writer.copyFrom(*oldFile_, entry.localOffset, entry.recordLength);
      central += record;
    }
    uint32_t centralOffset = writer.offset32();
    writer.write(central);
    writer.write(endRecord(uint16_t(plan_.size()), uint32_t(central.size()), centralOffset,
                           text(block_.comment)));
    pool_.reset();
    if (!out->close()) throw EngineError(writeFailureText("Ошибка записи временного файла архива."));
  }

  void startWorkers() {
    bool anyWhole = std::any_of(files_.begin(), files_.end(),
                                [](const NamedFile& f) { return f.source.size <= kInMemoryLimit; });
    if (!anyWhole) return;
    unsigned workers = CompressionPool::defaultWorkers();
    maxJobs_ = kWindowJobsPerWorker * workers;
    pool_ = std::make_unique<CompressionPool>(workers, level_);
    for (const auto& item : plan_)
      if (item.fromDisk) order_.push_back(item.index);
    submitAhead();
  }

  void submitAhead() {
    while (nextSubmit_ < order_.size()) {
      const SourceFile& source = files_[order_[nextSubmit_]].source;
      if (source.size > kInMemoryLimit) {  // streamed by the writer itself
        ++nextSubmit_;
        continue;
      }
      if (jobsInFlight_ > 0 && (bytesInFlight_ + source.size > kWindowBytes || jobsInFlight_ >= maxJobs_)) break;
      pool_->submit(order_[nextSubmit_], source.hostPath);
      bytesInFlight_ += source.size;
      ++jobsInFlight_;
      ++nextSubmit_;
    }
  }

  CompressedFile takeCompressed(size_t index) {
    for (;;) {
      if (auto result = pool_->take(index, kIdleCallbackMs)) {
        bytesInFlight_ -= files_[index].source.size;
        --jobsInFlight_;
        submitAhead();
        return std::move(*result);
      }
      callbacks_.progress(0);  // lets the caller repaint and cancel
    }
  }

  /// Writes one file's local record; answers its central record.
  std::string writeFile(ArchiveWriter& writer, size_t index) {
    const NamedFile& file = files_[index];
    // The operator reads this name in the progress dialog: code-page bytes
    // of a name on disk are shown as the letters they stand for.
    callbacks_.beginFile(displayPath(file.source.windowsPath), file.source.size);
    EntryFields fields;
    fields.host = old_.oemNames ? kHostMsDos : kHostNtfs;
    fields.dosDateTime = file.source.dosDateTime;
    fields.modified = extendedTimeOf(file.source.unixTime);
    fields.externalAttributes = file.source.attributes & kStoredAttributeBits;
    fields.name = file.stored.bytes;
    fields.localOffset = writer.offset32();
    if (file.source.size > kInMemoryLimit) {
      fields.method = kMethodDeflated;
      fields.flags = levelFlags(level_) | file.stored.flags;
      writer.write(localHeader(fields));
      StreamedFile streamed = streamFile(file.source.hostPath, file.source.windowsPath, level_, writer,
                                         [&](uint64_t bytes) { callbacks_.progress(bytes); });
      fields.crc = streamed.crc;
      fields.size = uint32_t(streamed.size);
      fields.compressedSize = uint32_t(streamed.compressedSize);
      writer.patch(fields.localOffset, localHeader(fields));
    } else {
      CompressedFile data = takeCompressed(index);
      if (!data.ok)
        throw EngineError(data.changed ? changedFileText(file.source.windowsPath)
                                       : unreadableFileText(file.source.windowsPath, data.errorCode));
      fields.method = data.method;
      fields.flags = (data.method == kMethodDeflated ? levelFlags(level_) : 0) | file.stored.flags;
      fields.crc = data.crc;
      fields.size = uint32_t(data.size);
      fields.compressedSize = uint32_t(data.data.size());
      writer.write(localHeader(fields));
      writer.write(data.data.data(), data.data.size());
      callbacks_.progress(data.size);
    }
    return centralHeader(fields);
  }

  void installArchive(const std::string& tempPath) {
    auto& fs = plat::fs();
    oldFile_.reset();
    if (fs.renameFile(tempPath, zipPath_, true)) return;
    // Another file system: copy beside the archive first, then rename there,
    // so the archive is replaced in one step all the same.
    std::string beside = plat::volumes().tempFileName(plat::extractFilePath(zipPath_), "zdl");
    if (!beside.empty() && fs.copyFile(tempPath, beside, false) && fs.renameFile(beside, zipPath_, true)) {
      (void)fs.deleteFile(tempPath);
      return;
    }
    // A new archive replaces nothing: say that it could not be written.
    const std::string failure = writeFailureText((hadArchive_ ? "Невозможно заменить архив " : "Невозможно записать архив ") +
                                                 zipPath_ + ".");
    if (!beside.empty()) (void)fs.deleteFile(beside);
    throw EngineError(failure);
  }

  const ZipExecBlock& block_;
  EngineCallbacks& callbacks_;
  int level_ = 9;
  std::string zipPath_;
  bool hadArchive_ = false;
  std::unique_ptr<plat::File> oldFile_;
  ExistingArchive old_;
  std::vector<NamedFile> sources_;
  std::vector<NamedFile> files_;
  std::vector<std::string> skipped_;
  std::vector<PlanItem> plan_;
  std::unique_ptr<CompressionPool> pool_;
  std::vector<size_t> order_;
  size_t nextSubmit_ = 0;
  uint64_t bytesInFlight_ = 0;
  size_t jobsInFlight_ = 0;
  size_t maxJobs_ = 0;
};

}  // namespace

int32_t runEngine(const ZipExecBlock& block) {
  EngineCallbacks callbacks(block.callback, block.callerToken);
  try {
    Run run(block, callbacks);
    return run.execute();
  } catch (const RunCancelled&) {
    return 0;
  } catch (const EngineError& error) {
    callbacks.message(error.what());
  } catch (const std::exception& error) {
    callbacks.message(std::string("Внутренняя ошибка: ") + error.what());
  } catch (...) {
    callbacks.message("Внутренняя ошибка.");
  }
  // A failed run answers less than 0, so that the caller can tell it from a
  // run that found nothing to add.
  return -1;
}

}  // namespace zipdll
