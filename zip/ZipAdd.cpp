// TZip::Add and the engine run it drives: preconditions, backup copy and
// restore on cancel or on a written archive that does not read back, the
// exec block and mask records, the progress dialog's lifetime, and the
// re-read of the catalogue.
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/FaultPoint.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"
#include "zip/DriveUtils.h"
#include "zip/ProgressForm.h"
#include "zip/Zip.h"
#include "zip/ZipDlls.h"
#include "zip/ZipMessages.h"

namespace {

void informationBox(const std::string& text) {
  (void)plat::ui().messageBox(text, plat::ui().applicationTitle(), plat::MB_OK | plat::MB_ICONINFORMATION);
}

/// Deletes the backup file on every way out of Add.
struct BackupFile {
  std::string path;
  ~BackupFile() {
    if (!path.empty()) (void)plat::fs().deleteFile(path);
  }
};

}  // namespace

int32_t TZip::Add() {
  struct ClearOneShots {
    TZip& zip;
    ~ClearOneShots() {
      zip.BaseDirectory.clear();
      zip.AddComment.reset();
    }
  } clearOneShots{*this};

  // Another program's run on the same archive would rebuild it from the
  // archive as it was and drop what this one adds (or the reverse): the
  // archive is held from the backup copy to the end of the restore.
  std::unique_ptr<plat::FileLock> lock;
  if (!ZipFileName().empty()) {
    lock = plat::fs().lockExclusive(ZipFileName());
    if (!lock && plat::lastError().code == EWOULDBLOCK) {
      (void)plat::ui().messageBox(
          "Архив Zip\n\"" + ZipFileName() + "\"\nзанят другой программой.\nФайлы не добавлены.",
          plat::ui().applicationTitle(), plat::MB_OK | plat::MB_ICONERROR);
      AddFailed = true;
      return 0;
    }
    // Work files of a run that was killed (the engine's and the backup copy)
    // are removed before new ones are made.
    (void)plat::volumes().removeStaleTempFiles(TempFolder());
    if (!TempDirectory.empty()) (void)plat::volumes().removeStaleTempFiles(TempDirectory);
    (void)plat::volumes().removeStaleTempFiles(plat::extractFilePath(ZipFileName()));
  }

  LastReadBack.reset();
  BackupFile backup;
  if (!ZipFileName().empty() && plat::fs().fileExists(ZipFileName())) {
    // A restore must never copy an incomplete backup over the archive: when
    // the copy cannot be made, the engine does not run at all.
    backup.path = MakeTempFile();
    if (backup.path.empty() || !plat::fs().copyFile(ZipFileName(), backup.path, false)) {
      const plat::PlatformError error = plat::lastError();
      // Why, and where: a full temporary folder is the usual cause.
      const std::string reason = backup.path.empty()        ? std::string("в ней невозможно создать файл")
                                 : error.code == ENOSPC     ? std::string("недостаточно места на диске")
                                 : !error.message.empty()   ? error.message
                                                            : std::string("ошибка копирования");
      (void)plat::ui().messageBox("Невозможно создать резервную копию архива\n\"" + ZipFileName() +
                                      "\"\nво временной папке \"" + TempFolder() + "\": " + reason +
                                      ".\nФайлы не добавлены.",
                                  plat::ui().applicationTitle(), plat::MB_OK | plat::MB_ICONERROR);
      return 0;
    }
  }
  plat::faultPoint("add-backup-made");
  const int32_t n = RunEngine();
  if (AddFailed) {
    if (!backup.path.empty()) (void)plat::fs().copyFile(backup.path, ZipFileName(), false);
    return n;
  }
  if (n > 0) checkWrittenArchive(backup.path);
  return n;
}

// What the engine wrote is read back from the medium, every entry inflated:
// an entry carried over from a damaged archive, or written wrong, must never
// replace the archive that held it. A read-back of much data takes about as
// long as the packing: it shows the run's progress dialog again, and the
// dialog's cancel stops it, the old archive put back as after a cancelled run.
void TZip::checkWrittenArchive(std::string& backupPath) {
  struct FreeDialog {
    std::unique_ptr<TProgressForm>& form;
    ~FreeDialog() { form.reset(); }
  } freeDialog{ProgressForm};
  const TReadBackProgress progress = [this](const std::string& name, int64_t done, int64_t total) {
    if (!ShowProgressDialog || total < kReadBackProgressBytes) return true;
    if (!ProgressForm) {
      ProgressForm = std::make_unique<TProgressForm>(*this);
      ProgressForm->SetProgressMax(65535);
      ProgressForm->Show();
    }
    if (AddFailed) return false;
    const std::string caption = zipmsg::format(zipmsg::kReadBackProgress, name);
    if (ProgressForm->label.Caption != caption) ProgressForm->ShowFileName(caption);
    ProgressForm->SetProgressPosition(static_cast<int32_t>(double(done) * 65535.0 / double(total)));
    plat::ui().processMessages();
    return !AddFailed;
  };
  TArchiveReadBack written = ReadBackArchive(ZipFileName(), progress);
  ProgressForm.reset();
  const TReadBackEntry* damaged = nullptr;
  for (const auto& entry : written.Entries)
    if (!entry.DataIntact) {
      damaged = &entry;
      break;
    }
  if (written.Readable && !damaged) {
    LastReadBack = std::move(written);
    return;
  }
  std::string message = written.Cancelled ? std::string()
                        : damaged ? zipmsg::format(zipmsg::kWrittenEntryDamaged, ZipFileName(), damaged->FileName)
                                  : zipmsg::format(zipmsg::kWrittenUnreadable, ZipFileName());
  bool restored = true;
  auto& fs = plat::fs();
  if (backupPath.empty()) {
    restored = fs.deleteFile(ZipFileName()) || !fs.fileExists(ZipFileName());
    message += restored ? zipmsg::kWrittenRemoved : zipmsg::kWrittenNotRemoved;
  } else if (fs.copyFile(backupPath, ZipFileName(), false)) {
    message += zipmsg::kWrittenRestored;
  } else {
    // The copy is all that is left of the old archive: it stays.
    restored = false;
    message += zipmsg::format(zipmsg::kWrittenNotRestored, backupPath);
    backupPath.clear();
  }
  // The catalogue of what is there now: the old archive, or none yet.
  try {
    SetZipFileName(std::string(ZipFileName()));
  } catch (const std::exception&) {
    ClearCatalogue();
  }
  // A cancel put back is a cancelled run (AddFailed), as during the packing.
  if (written.Cancelled && restored) return;
  if (written.Cancelled) message = zipmsg::kReadBackCancelled + message;
  throw ZipException(message);
}

int32_t TZip::RunEngine() {
  if (ZipFileName().empty()) {
    informationBox("Архив Zip должен быть открыт или создан перед\nдобавлением, удалением или извлечением файлов.");
    return 0;
  }
  if (FileSpecs.empty()) {
    informationBox("Не выбран ни один файл.");
    return 0;
  }
  if (EndRecord.ThisDisk > 0) {
    informationBox(
        "Нельзя Добавить, Удалить или Извлечь из многотомного архива Zip...\n"
        "Слейте предварительно этот архив Zip на жестком диске.");
    return 0;
  }
  // One engine run at a time: a command started from the message processing
  // of a run's callback is refused here.
  if (ZipDllBusy()) {
    informationBox("Архивация уже выполняется.\nДождитесь её окончания.");
    return 0;
  }
  if (!LoadZipDll(*this)) throw ZipException(std::string("Невозможно загрузить \"") + kZipDllName + "\".");

  const std::string root = BaseDirectory.empty() ? std::string() : AddBackslash(BaseDirectory);
  AddFailed = false;

  const std::string& text = AddComment ? *AddComment : ZipComment();
  const std::string comment = text.empty() ? std::string() : AnsiToOemText(text);
  ZipCallerToken token(*this);
  ZipExecBlock block{};
  FillExecBlock(block, *this, token.value());
  block.reserved16 = 0;
  block.zipFileName = ZipFileName().c_str();
  block.tempDirectory = TempDirectory.c_str();
  block.comment = comment.empty() ? nullptr : comment.c_str();
  block.password = Password.empty() ? nullptr : Password.c_str();
  block.maskCount = static_cast<int32_t>(FileSpecs.size());
  std::vector<ZipMaskRecord> masks(FileSpecs.size());
  block.masks = masks.data();
  for (size_t i = 0; i < FileSpecs.size(); ++i) {
    if (AddOptions & kAddExpandSpecs) FileSpecs[i] = ExpandSpec(BaseDirectory, FileSpecs[i]);
    ZipMaskRecord& record = masks[i];
    record.mask = FileSpecs[i].c_str();
    record.password = block.password;
    record.encrypt = block.encrypt;
    record.recurse = block.recurse;
    record.rootDirectory = root.c_str();
  }

  int32_t n = 0;
  if (ShowProgressDialog) {
    struct FreeDialog {
      std::unique_ptr<TProgressForm>& form;
      ~FreeDialog() { form.reset(); }
    } freeDialog{ProgressForm};
    ProgressForm = std::make_unique<TProgressForm>(*this);
    ProgressForm->Show();
    n = ExecZipDll(block);
  } else {
    n = ExecZipDll(block);
  }
  FileSpecs.clear();
  if (n > 0) {
    ReadCatalogue();
    contentsChanged();
  } else if (!AddFailed && AddComment && plat::fs().fileExists(ZipFileName())) {
    // The engine ran and had nothing to add: the archive as it was, the new
    // comment in place.
    SetZipComment(*AddComment);
  }
  return n;
}
