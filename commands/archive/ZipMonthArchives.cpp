// "Создать" and "Обновить" of "Архив ZIP": pack a month's results into
// yyyymmRES.ZIP and its raw data into yyyymmRAW.ZIP, in the intermediate
// folder when one is set, else straight into ZipDir. In create mode with an
// intermediate folder the new archives are then carried on to ZipDir (copy
// or multi-volume set) and may be deleted from the intermediate folder.
// Each archive is read back right after the engine wrote it (every entry
// inflated and checked; the component puts the old archive back when one
// fails). Of each half that was packed (and, where carried
// on, arrived), a data file is marked as saved only when the archive holds
// an intact entry under its name with exactly its size and CRC as the file
// reads now; the half's marker (next to the journal) is written only when
// that is every file. Files left unmarked are named once, at the end.
//
// The component's errors are not caught: the component is freed on the way
// out, and the error ends the command; the archives are then as they were.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frmBack.h"
#include "commands/archive/MonthArchives.h"
#include "commands/register/DecayedFiles.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/MonthPaths.h"
#include "monthdata/arcdata.h"
#include "monthdata/selmonth.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/Zip.h"
#include "zip/ZipReadBack.h"

namespace {

struct ZipHalf {
  bool results;              // RESULT\ side, else DATA\.
  const char* title;         // R / W of the boxes
  const char* updateTitle;   // the title of the "archive missing" question
  const char* masks[3];      // masks handed to the component, in this order
  const char* heading;       // first line of the archive comment (after the station)
};

const ZipHalf kResultsHalf{true,
                           "Создание/обновление архива ZIP с результатами обработки",
                           "Обновление архива ZIP с результатами обработки",
                           {"????.RE?", "????.ED?", "????.CMT"},
                           "Результаты обработки данных радиозондирования"};
const ZipHalf kRawHalf{false,
                       "Создание/обновление архива ZIP с \"сырыми\" данными",
                       "Обновление архива ZIP с \"сырыми\" данными",
                       {"????.CR?", "????.TL?", "????.ST?"},
                       "\"Сырые\" данные радиозондирования"};

constexpr const char* kCreateCaption = "Создание архива ZIP";

enum class Packing { Packed, NotPacked, EndCommand };

class MonthZipRun {
 public:
  MonthZipRun(TBackFrm& w, bool update) : w_(w), update_(update) {}

  void run();

 private:
  std::string monthLabel() const { return plat::formatDateTime(":mmmm-yyyy", w_.WorkMonth); }
  std::string comment(const ZipHalf& half) const;
  bool askForDisk(const char* caption) {
    return w_.AskAndLog(archives::insertDiskText(w_.ZipDir), caption, plat::MB_ICONWARNING | plat::MB_OKCANCEL) ==
           plat::IDOK;
  }
  Packing pack(TZip& zip, const ZipHalf& half, bool diskPrompt);
  void followUp();
  [[nodiscard]] bool mark(const ZipHalf& half, bool& allSaved);
  void finish();

  TBackFrm& w_;
  const bool update_;
  std::string targetFolder_;
  bool resultsFlag_ = false;
  bool rawFlag_ = false;
  // Each half's archive as read back after packing, and where it is.
  TArchiveReadBack resultsArchive_;
  TArchiveReadBack rawArchive_;
  std::string resultsPath_;
  std::string rawPath_;
  std::vector<UnsavedFile> unsaved_;
};

std::string MonthZipRun::comment(const ZipHalf& half) const {
  std::string text;
  if (StationIndex != 0) text = "Станция\t" + std::to_string(StationIndex) + "\r\n";
  return text + half.heading + monthLabel();
}

Packing MonthZipRun::pack(TZip& zip, const ZipHalf& half, bool diskPrompt) {
  const std::string title = half.title;
  const std::string prefix = "..\\" + MonthFilePrefix(half.results, w_.WorkMonth);

  if (!plat::fs().directoryExists(plat::extractFilePath(prefix))) {
    w_.AskAndLog(title + ": Папка не найдена", kCreateCaption, plat::MB_ICONERROR);
    return Packing::NotPacked;
  }
  bool anyPresent = false;
  for (const char* mask : half.masks) anyPresent = anyPresent || plat::fs().fileExists(prefix + mask);
  if (!anyPresent) {
    if (half.results)
      w_.AskAndLog(title + ":Файл(ы) не найден(ы)", kCreateCaption, plat::MB_ICONINFORMATION);
    else
      w_.AskAndLog(title + ":Файл(ы) не найден(ы)", w_.Caption(), plat::MB_OK);
    return Packing::NotPacked;
  }
  // A mask with entries that cannot be packed (links, names Windows cannot
  // hold, unreadable files) goes as the list of its other files: the
  // engine would stop at the first of them, and follow a link out of the
  // station. Those entries are named with the files left unmarked.
  std::vector<std::string> specs;
  for (const char* mask : half.masks)
    for (auto& source : SaveableSources(prefix + mask)) specs.push_back(std::move(source));
  if (specs.empty()) {
    for (const char* mask : half.masks)
      for (auto& refused : UnsaveableFiles(prefix + mask)) unsaved_.push_back(std::move(refused));
    w_.AskAndLog(title + ":Файл(ы) не найден(ы)", half.results ? kCreateCaption : w_.Caption(),
                 half.results ? plat::MB_ICONINFORMATION : plat::MB_OK);
    return Packing::NotPacked;
  }

  if (diskPrompt && !askForDisk("Архивация на съемный диск")) return Packing::NotPacked;

  if (!plat::fs().forceDirectories(targetFolder_)) {
    if (half.results)
      w_.AskAndLog(title + ":Не могу создать папку", kCreateCaption, plat::MB_ICONERROR);
    else
      w_.AskAndLog(targetFolder_ + ":Не могу создать папку", title, plat::MB_ICONERROR);
    return Packing::EndCommand;
  }

  const std::string path = targetFolder_ + plat::formatDateTime("yyyymm", w_.WorkMonth) +
                           (half.results ? "RES.ZIP" : "RAW.ZIP");
  const bool exists = plat::fs().fileExists(path);
  if (exists && !update_ &&
      w_.AskAndLog(title + ":Архив уже существует. Продолжить?", kCreateCaption + monthLabel(),
                   plat::MB_ICONQUESTION | plat::MB_YESNO) != plat::IDYES)
    return Packing::NotPacked;
  if (!exists && update_ &&
      w_.AskAndLog(half.updateTitle + std::string(":Архив не существует. Создать?"),
                   "Обновление архива ZIP" + monthLabel(), plat::MB_ICONQUESTION | plat::MB_YESNO) != plat::IDYES)
    return Packing::NotPacked;

  // A new archive exists only in the component until the engine renames it
  // into place complete: a failure, a cancel or a kill never leaves an
  // empty or partial archive under the month's name (it would turn the
  // next "Создать" into an "already exists" question, and the next
  // "Обновить" would take it as the month's archive).
  // An archive that holds a verified copy of a file that may have decayed
  // keeps that entry unless the operator says otherwise.
  if (exists) {
    const std::vector<std::string> decayed = DecayedFilesWithCopies(w_, half.results);
    if (!decayed.empty() && !ReplaceCopiesOfDecayed(w_, decayed, title)) {
      specs = WithoutFiles(specs, decayed);
      if (specs.empty()) return Packing::NotPacked;
    }
  }

  zip.SetZipFileName(path);
  // The comment goes in with the entries: a run the engine refuses leaves
  // the archive byte for byte as it was.
  zip.AddComment = comment(half);
  zip.BaseDirectory.clear();
  // Only this half's masks: lines left over from a run the component
  // refused would otherwise go into this archive too.
  zip.FileSpecs = std::move(specs);
  const int32_t added = zip.Add();
  // A new archive into which nothing was added holds none of the month's
  // files: the half is not packed and must not be marked as saved.
  const bool packed = !zip.AddFailed && (exists || added > 0);
  // Read back now: with a diskette per half, this one leaves the drive
  // before the files are marked.
  if (packed) {
    (half.results ? resultsArchive_ : rawArchive_) = zip.LastReadBack ? *zip.LastReadBack : ReadBackArchive(path);
    (half.results ? resultsPath_ : rawPath_) = path;
  }

  const std::string counts =
      "Добавлено файлов:" + std::to_string(added) + "\r\n" + "Всего в архиве:" + std::to_string(zip.Count());
  if (half.results)
    w_.AskAndLog(counts, title, plat::MB_ICONINFORMATION);
  else
    w_.AskAndLog(title + "\r\n" + counts, w_.Caption(), plat::MB_OK);
  return packed ? Packing::Packed : Packing::NotPacked;
}

void MonthZipRun::followUp() {
  if (resultsFlag_) {
    if (w_.ZipDirRemovable) resultsFlag_ = askForDisk("Копирование на съемный диск");
    if (resultsFlag_) resultsFlag_ = archives::carryArchiveOn(w_, true);
  }
  if (w_.ZipRaw && rawFlag_) {
    // Without ZipRawSeparately the raw archive joins the results on their
    // disk; it asks for one only when the results did not go.
    if (w_.ZipDirRemovable && (w_.ZipRawSeparately || !resultsFlag_))
      rawFlag_ = askForDisk("Копирование на съемный диск");
    if (rawFlag_) rawFlag_ = archives::carryArchiveOn(w_, false);
  }
  if (w_.ZipCleanIntermediate) {
    for (const bool results : {true, false}) {
      if (!(results ? resultsFlag_ : rawFlag_)) continue;
      // A failed deletion is reported; the half stays saved (it reached
      // ZipDir), so it is still marked.
      if (!archives::deleteIntermediateArchive(w_, results))
        w_.AskAndLog(archives::deletionTitle(results) + std::string(archives::kDeleteError), w_.Caption(),
                     plat::MB_OK);
    }
  }
}

bool MonthZipRun::mark(const ZipHalf& half, bool& allSaved) {
  const TArchiveReadBack& archive = half.results ? resultsArchive_ : rawArchive_;
  // The engine stores a file under its month folder ("RESULT\0403\...").
  const std::string entryFolder = MonthFolder(half.results, w_.WorkMonth);
  const SavedCopyOf entryOf = [&](const std::string& name) -> std::optional<plat::ContentEvidence> {
    const TReadBackEntry* entry = archive.intactEntry(entryFolder + name);
    if (!entry) return std::nullopt;
    return plat::ContentEvidence{entry->Size, entry->Crc32};
  };
  const std::string prefix = RootDir + MonthFilePrefix(half.results, w_.WorkMonth);
  allSaved = true;
  std::vector<VerifiedFile> verified;
  for (const char* mask : monthDataMasks(half.results))
    allSaved = MarkSavedFiles(prefix + mask, entryOf, unsaved_, &verified) && allSaved;
  // The archive is a copy where it was packed while it is still there (an
  // intermediate one carried on may have been deleted since).
  if (auto volume = copyfacts::fileVolume(half.results ? resultsPath_ : rawPath_); volume && !verified.empty()) {
    reg::CopyFacts copy = copyfacts::verifiedNow(w_.WorkMonth, half.results, reg::CopyKind::MonthArchive);
    copy.volumes.push_back(std::move(*volume));
    copy.files = copyfacts::filesOf(verified);
    w_.CopyRegister().addCopy(std::move(copy));
  }
  return !allSaved || WriteBackupMark(backupMarkPath(half.results, w_.WorkMonth));
}

void MonthZipRun::finish() { archives::reportUnsaved(w_, unsaved_); }

void MonthZipRun::run() {
  targetFolder_ = (w_.ZipIntermediateDir.empty() ? w_.ZipDir : w_.ZipIntermediateDir) +
                  plat::formatDateTime("yyyy\\", w_.WorkMonth);
  const bool straightToDisk = w_.ZipDirRemovable && w_.ZipIntermediateDir.empty();
  {
    // The component lives while the two halves are packed, and is freed
    // before the archives are carried on, also when it raises.
    TZip zip(&w_);
    if (!w_.ZipDllDir.empty()) zip.DllDirectory = w_.ZipDllDir;
    zip.AddOptions = archives::kMonthAddOptions;

    const Packing results = pack(zip, kResultsHalf, straightToDisk);
    if (results == Packing::EndCommand) return;
    resultsFlag_ = results == Packing::Packed;

    if (w_.ZipRaw) {
      const bool wanted = !w_.ZipAskRaw || w_.AskAndLog("Продолжить?", kRawHalf.title,
                                                        plat::MB_ICONQUESTION | plat::MB_YESNO) == plat::IDYES;
      if (wanted) {
        const Packing raw = pack(zip, kRawHalf, w_.ZipRawSeparately && straightToDisk);
        if (raw == Packing::EndCommand) return;
        rawFlag_ = raw == Packing::Packed;
      }
    }
  }

  if (!update_ && !w_.ZipIntermediateDir.empty() && (resultsFlag_ || rawFlag_)) followUp();

  // The marks; a marker that cannot be written has shown its own message
  // and ends the command.
  bool resultsSaved = false, rawSaved = false;
  if (resultsFlag_ && !mark(kResultsHalf, resultsSaved)) return finish();
  if (rawFlag_ && !mark(kRawHalf, rawSaved)) return finish();
  finish();

  if (resultsSaved && (!w_.ZipRaw || rawSaved))
    w_.AskAndLog(update_ ? "Обновление архива ZIP:OK" : "Создание архива ZIP:OK", w_.Caption(), plat::MB_OK);
}

}  // namespace

void TBackFrm::idBackupZIPClick(const MenuItem* sender) {
  const bool update = sender != nullptr && sender->name == "idUpdateZip";
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;
  MonthZipRun(*this, update).run();
}
