// "На съемный диск": copies a month's results, then its raw data, into
// SaveDir through the shell. Each copy is then read back from the medium
// and compared with its file: only files whose copy matches are marked as
// saved, and a half's marker file (next to the journal) is written only
// when all of its files were. The files left unmarked are named once, at
// the end of the command.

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

namespace {

struct SaveHalf {
  bool results;  // the RESULT\ side, else DATA\.
  const char* title;
};

const SaveHalf kResultsHalf{true, "Сохранение результатов зондирования"};
const SaveHalf kRawHalf{false, "Сохранение \"сырых\" данных зондирования"};

enum class HalfOutcome { Saved, NotSaved, EndCommand };

HalfOutcome saveHalf(TBackFrm& w, const SaveHalf& half, bool askForDisk, std::vector<UnsavedFile>& unsaved) {
  const std::string title = half.title;
  const std::string prefix = RootDir + MonthFilePrefix(half.results, w.WorkMonth);
  if (!plat::fs().directoryExists(plat::extractFilePath(prefix))) {
    w.AskAndLog(title + ": Папка не найдена", w.Caption(), plat::MB_ICONERROR);
    return HalfOutcome::NotSaved;
  }

  // Every mask that has a file goes to the shell, also when a folder named
  // like the month's files comes first in the listing: all three masks are
  // marked as saved after the copy, so none may be left out of it. A mask
  // with entries that cannot be saved (links, names Windows cannot hold,
  // unreadable files) goes as the list of its other files: the shell would
  // follow a link out of the station, and stop at the rest.
  const auto& masks = monthDataMasks(half.results);
  std::vector<std::string> sources;
  for (const char* mask : masks)
    for (auto& source : SaveableSources(prefix + mask)) sources.push_back(std::move(source));
  if (sources.empty()) {
    w.AskAndLog(title + ":Файл(ы) не найден(ы)", w.Caption(), plat::MB_ICONERROR);
    return HalfOutcome::NotSaved;
  }

  // A file that may have decayed on the station's disk does not replace
  // its verified copy unless the operator says so: it stays unmarked, and
  // the copy on the disk stays as it was.
  const std::vector<std::string> decayed = DecayedFilesWithCopies(w, half.results);
  if (!decayed.empty() && !ReplaceCopiesOfDecayed(w, decayed, title)) {
    sources = WithoutFiles(sources, decayed);
    if (sources.empty()) return HalfOutcome::NotSaved;
  }

  if (askForDisk &&
      w.AskAndLog(archives::insertDiskText(w.SaveDir), "Копирование на съемный диск",
                  plat::MB_ICONWARNING | plat::MB_OKCANCEL) != plat::IDOK)
    return HalfOutcome::NotSaved;

  const std::string target = w.SaveDir + MonthFolder(half.results, w.WorkMonth);
  const bool copied = ShellFileOp(&w, plat::FO_COPY, plat::FOF_SIMPLEPROGRESS | plat::FOF_NOCONFIRMMKDIR,
                                  plat::joinNulList(sources), plat::joinNulList({target}),
                                  title + plat::formatDateTime(":mmmm-yyyy", w.WorkMonth));
  if (!copied) {
    w.AskAndLog(title + ":Ошибка копирования файла(ов)", w.Caption(), plat::MB_ICONERROR);
    w.CommandFailed = true;
    return HalfOutcome::NotSaved;
  }

  // Marked only after a complete copy, and only what the medium shows
  // saved: a copy that reads back different, or a file written since it
  // was copied, stays unmarked. A failure of the marker has shown its own
  // message and ends the command.
  const std::string copies = w.SaveDir + MonthFolder(half.results, w.WorkMonth);
  const SavedCopyOf copyOf = [&copies](const std::string& name) { return plat::fs().readBack(copies + name); };
  bool allSaved = true;
  std::vector<VerifiedFile> verified;
  for (const char* mask : masks) allSaved = MarkSavedFiles(prefix + mask, copyOf, unsaved, &verified) && allSaved;
  if (!verified.empty()) {
    reg::CopyFacts copy = copyfacts::verifiedNow(w.WorkMonth, half.results, reg::CopyKind::SavedFolder);
    copy.volumes.push_back({1, copyfacts::mediumOf(copies), copies, std::nullopt, std::nullopt});
    copy.files = copyfacts::filesOf(verified);
    w.CopyRegister().addCopy(std::move(copy));
  }
  if (!allSaved) return HalfOutcome::NotSaved;
  if (!WriteBackupMark(backupMarkPath(half.results, w.WorkMonth))) return HalfOutcome::EndCommand;

  w.AskAndLog(title + ":OK", w.Caption(), plat::MB_OK);
  return HalfOutcome::Saved;
}

// The command's halves; the unmarked files are collected for one notice.
void saveMonth(TBackFrm& w, std::vector<UnsavedFile>& unsaved) {
  const HalfOutcome results = saveHalf(w, kResultsHalf, w.SaveToRemovable, unsaved);
  if (results == HalfOutcome::EndCommand) return;

  bool rawDone = true;
  if (w.SaveRaw) {
    if (w.SaveAskRaw && w.AskAndLog("Сохранение \"сырых\" данных зондирования\rПродолжить",
                                    "Сохранение файлов ПО ВЕРГА",
                                    plat::MB_ICONQUESTION | plat::MB_YESNO) == plat::IDNO)
      return;
    const HalfOutcome raw = saveHalf(w, kRawHalf, w.SaveRawSeparately && w.SaveToRemovable, unsaved);
    if (raw == HalfOutcome::EndCommand) return;
    rawDone = raw == HalfOutcome::Saved;
  }

  if (results == HalfOutcome::Saved && rawDone)
    w.AskAndLog("Сохранение файлов ПО ВЕРГА:OK", w.Caption(), plat::MB_OK);
}

}  // namespace

void TBackFrm::idBackUpClick() {
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;
  std::vector<UnsavedFile> unsaved;
  saveMonth(*this, unsaved);
  archives::reportUnsaved(*this, unsaved);
}
