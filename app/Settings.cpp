// The settings record: AE_STN.INI (the station index) and TALVERO.INI (what
// is offered, where saved data and archives go), read once while the main
// window is created. Folders named there may be created here; every
// creation and failure is reported in a plain message box, and a failure
// switches the function it serves off. Nothing is ever written back.

#include "app/Settings.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "app/frmBack.h"
#include "monthdata/MonthPaths.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace {

constexpr const char* kSetup = "Установки";
constexpr const char* kSave = "Сохранение";
constexpr const char* kZip = "Архивация";
constexpr const char* kRemove = "Удаление";
constexpr const char* kRegister = "Реестр";

constexpr uint32_t kLowestIndex = 20000, kHighestIndex = 39999;

bool isLocalDrive(uint32_t type) {
  return type == plat::DRIVE_FIXED || type == plat::DRIVE_REMOTE || type == plat::DRIVE_RAMDISK;
}

// "D:" or "D:\": a drive root, which counts as present without looking at
// the drive (it can be neither created nor missing as a folder).
bool isBareDriveRoot(const std::string& path) {
  const std::string folder = plat::excludeTrailingBackslash(path);
  return folder.size() == 2 && folder[1] == ':';
}

// A full path the platform can work with: not empty, shorter than MAX_PATH.
bool usablePath(const std::string& path) {
  return !path.empty() && plat::utf8Length(path) < plat::MAX_PATH;
}

enum class FolderState { Present, Created, Failed };

FolderState ensureFolder(const std::string& folder) {
  if (!usablePath(folder)) return FolderState::Failed;
  if (isBareDriveRoot(folder) || plat::fs().directoryExists(folder)) return FolderState::Present;
  return plat::fs().forceDirectories(folder) ? FolderState::Created : FolderState::Failed;
}

// An archive folder (intermediate or final) is created when missing; false
// when it cannot be, which switches archiving off.
bool prepareArchiveFolder(const std::string& folder) {
  switch (ensureFolder(folder)) {
    case FolderState::Present:
      return true;
    case FolderState::Created:
      plat::ui().showMessage(folder + " успешно создана!");
      return true;
    case FolderState::Failed:
      break;
  }
  plat::ui().showMessage(folder + " - не создана!\rАрхивация отключена");
  return false;
}

// The station index as the profile's integer reader gives it (`shown`, the
// number the station's box names), taken as an unsigned 32-bit number; a
// value beyond 32 bits is no 32-bit integer and reads as the default 0.
// `cause` says precisely what is wrong with the file when the index is not
// a station's.
struct StationFile {
  int64_t shown = 0;
  uint32_t index = 0;
  std::string cause;
};

StationFile readStationIndex() {
  const plat::IniFile station = plat::IniFile::openProfile("AE_STN.INI");
  StationFile result;
  const std::string expected = "ожидался раздел [STATION] с ключом INDEX=индекс станции (от " +
                               std::to_string(kLowestIndex) + " до " + std::to_string(kHighestIndex) + ").";
  const auto value = station.value("STATION", "INDEX");
  if (!station.exists()) {
    result.cause = "Файл AE_STN.INI не найден в папке настроек: " + expected;
  } else if (!station.problem().empty()) {
    result.cause = "AE_STN.INI: " + station.problem() + "; " + expected;
  } else if (!station.hasSection("STATION")) {
    result.cause = "AE_STN.INI: нет раздела [STATION]; " + expected;
  } else if (!value) {
    result.cause = "AE_STN.INI: в разделе [STATION] нет ключа INDEX; " + expected;
  } else {
    const std::string where = "AE_STN.INI, строка " + std::to_string(station.lineOf("STATION", "INDEX").value_or(0)) +
                              ": INDEX=" + *value;
    const auto number = plat::parseIniInteger(*value);
    if (!number || *number < INT32_MIN || *number > static_cast<int64_t>(UINT32_MAX)) {
      result.cause = where + " — не целое число; " + expected;
    } else {
      result.shown = *number;
      result.index = static_cast<uint32_t>(*number);
      if (*number < kLowestIndex || *number > kHighestIndex)
        result.cause = where + " — индекс станции должен быть от " + std::to_string(kLowestIndex) + " до " +
                       std::to_string(kHighestIndex) + ".";
    }
  }
  return result;
}

// The engine's file as the platform names it ("ZipDll.dll" is
// "libzipdll.so" here); the folder test looks for that file.
std::string engineFileName() {
  if (plat::ports().libraries) return plat::libraries().moduleFileName("ZIPDll.DLL");
  return "ZIPDll.DLL";
}

void showItem(TBackFrm& form, const char* name, bool visible) {
  if (MenuItem* item = form.FindItem(name)) item->visible = visible;
}

}  // namespace

plat::TDateTime oneMonthBefore(plat::TDateTime now) {
  const plat::DateParts today = plat::decodeDateTime(std::floor(now));
  int year = today.year, month = today.month - 1;
  if (month == 0) {
    month = 12;
    --year;
  }
  // The last day of the earlier month: the day before the 1st of the month
  // that follows it.
  const int lastDay = plat::decodeDateTime(plat::encodeDate(today.year, today.month, 1) - 1).day;
  return plat::encodeDate(year, month, today.day < lastDay ? today.day : lastDay);
}

void TBackFrm::readSettings() {
  // --- station file ------------------------------------------------------
  // The system's boxes stay as they are; what precisely is wrong with the
  // settings files goes into one further box once they are read.
  settingsCauses_.clear();
  const StationFile station = readStationIndex();
  StationIndex = station.index;
  if (StationIndex < kLowestIndex || StationIndex > kHighestIndex) {
    plat::ui().showMessage("Станция\t" + std::to_string(station.shown));
    StationIndex = 0;
    settingsCauses_.push_back(station.cause);
  }

  const plat::IniFile ini = plat::IniFile::openProfile("TALVERO.INI");
  if (ini.binary())
    settingsCauses_.push_back("TALVERO.INI: " + ini.problem() + "; все настройки взяты по умолчанию.");
  ByYears = ini.readBool(kSetup, "По годам", false);
  readSaveSettings(ini);
  readZipSettings(ini);
  readRemoveSettings(ini);
  readRegisterSettings(ini);

  std::string causes;
  for (const std::string& cause : settingsCauses_) causes += (causes.empty() ? "" : "\n") + cause;
  if (!causes.empty()) plat::ui().showMessage(causes);
}

void TBackFrm::readSaveSettings(const plat::IniFile& ini) {
  SaveEnabled = ini.readBool(kSave, "Сохранение", true);
  if (SaveEnabled) {
    SaveDir = plat::includeTrailingBackslash(plat::upperLatin(ini.readString(kSave, "Путь", "D:\\")));
    if (SaveDir == "\\" || SaveDir == RootDir) SaveDir = RootDir + "ARCHIVE\\";
    SaveDir = plat::fs().expandFileName(SaveDir);
    // The root written another way ("..\") is still the root: saving there
    // would copy the month onto itself and then mark it as saved, and the
    // guarded deletions would later destroy the only copy.
    const std::string root = plat::includeTrailingBackslash(plat::fs().expandFileName(RootDir));
    if (plat::sameText(SaveDir, root)) SaveDir = root + "ARCHIVE\\";

    if (!usablePath(SaveDir) || isLocalDrive(DriveTypeOf(SaveDir))) {
      switch (ensureFolder(SaveDir)) {
        case FolderState::Present:
          break;
        case FolderState::Created:
          plat::ui().showMessage(SaveDir + " успешно созадана!");
          break;
        case FolderState::Failed:
          SaveEnabled = false;
          plat::ui().showMessage("Сохранение\tПуть\t" + SaveDir);
          break;
      }
    } else {
      // Removable, CD-ROM or no medium now: the operator is asked for a disk
      // at the time of saving; the folder is not examined here.
      SaveToRemovable = true;
    }
    SaveRaw = ini.readBool(kSave, "Сырые", true);
    SaveAskRaw = ini.readBool(kSave, "Запрос сырых", true);
    SaveRawSeparately = ini.readBool(kSave, "Сырые отдельно", true);
  }
  showItem(*this, "idBackUp", SaveEnabled);
}

void TBackFrm::readZipSettings(const plat::IniFile& ini) {
  ZipEnabled = ini.readBool(kZip, "Архивация", true);
  ZipDllDir = ini.readString(kZip, "ZIPDLL", "");
  if (!ZipDllDir.empty()) {
    // The engine's presence decides, whatever "Архивация" said.
    ZipEnabled = plat::fs().fileExists(plat::includeTrailingBackslash(ZipDllDir) + engineFileName());
    if (!ZipEnabled) plat::ui().showMessage("ZIPDll  !");
  }
  if (ZipEnabled) {
    ZipSpan = ini.readBool(kZip, "SPAN", false);

    readZipFolders(ini);

    ZipDirRemovable = DriveTypeOf(ZipDir) == plat::DRIVE_REMOVABLE;
    // Multi-volume sets are written from the intermediate archive onto
    // removable disks: without either there is nothing to span.
    if (ZipSpan && (!ZipDirRemovable || ZipIntermediateDir.empty())) ZipSpan = false;

    if (!ZipIntermediateDir.empty() && ZipIntermediateDir == ZipDir) {
      plat::ui().showMessage("Неверная папка для промежуточного архива:" + ZipIntermediateDir);
      ZipIntermediateDir.clear();
    }

    if (ZipIntermediateDir.empty()) {
      ZipCleanIntermediate = false;
    } else {
      if (!prepareArchiveFolder(ZipIntermediateDir)) ZipEnabled = false;
      ZipCleanIntermediate = ini.readBool(kZip, "Очистка", false);
    }

    if (!ZipDirRemovable || !usablePath(ZipDir)) {
      if (!prepareArchiveFolder(ZipDir)) ZipEnabled = false;
    } else if (ZipSpan) {
      ZipDir = plat::extractFileDrive(ZipDir) + "\\";  // the removable disk's root
    }

    ZipRaw = ini.readBool(kZip, "Сырые", true);
    ZipAskRaw = ini.readBool(kZip, "Запрос сырых", true);
    ZipRawSeparately = ini.readBool(kZip, "Сырые отдельно", true);
  }
  const bool withIntermediate = ZipEnabled && !ZipIntermediateDir.empty();
  showItem(*this, "idZIP", ZipEnabled);
  showItem(*this, "idUpdateZip", withIntermediate);
  showItem(*this, "idZIPCopy", withIntermediate);
  showItem(*this, "idZIPRemove", withIntermediate);
}

// Where the intermediate and the final archives go, as named (nothing is
// created here): an intermediate folder only on a local drive, and the final
// folder taking its place when none is named.
void TBackFrm::readZipFolders(const plat::IniFile& ini) {
  ZipIntermediateDir = plat::upperLatin(ini.readString(kZip, "Промежуточный", RootDir + "ARCHIVE\\"));
  if (!ZipIntermediateDir.empty()) {
    ZipIntermediateDir =
        plat::includeTrailingBackslash(plat::fs().expandFileName(ZipIntermediateDir));
    const uint32_t type = DriveTypeOf(ZipIntermediateDir);
    if (!isLocalDrive(type)) {
      const auto line = ini.lineOf(kZip, "Промежуточный");
      settingsCauses_.push_back(
          std::string("TALVERO.INI") + (line ? ", строка " + std::to_string(*line) : std::string()) +
          ": [Архивация] Промежуточный=" + ZipIntermediateDir + " — " +
          (type == plat::DRIVE_NO_ROOT_DIR || type == plat::DRIVE_UNKNOWN
               ? "такого диска нет"
               : "промежуточная папка должна быть на локальном диске") +
          "; пункты «Обновить» и «На съемный диск» архива ZIP скрыты.");
      ZipIntermediateDir.clear();
    }
  }

  ZipDir = plat::upperLatin(ini.readString(kZip, "Путь", "D:"));
  if (!ZipDir.empty()) {
    ZipDir = plat::includeTrailingBackslash(ZipDir);
  } else if (!ZipIntermediateDir.empty()) {
    // The intermediate folder becomes the final one.
    ZipDir = ZipIntermediateDir;
    ZipIntermediateDir.clear();
  } else {
    ZipDir = RootDir + "ARCHIVE\\";
  }
  ZipDir = plat::fs().expandFileName(ZipDir);
}

void TBackFrm::readRemoveSettings(const plat::IniFile& ini) {
  RemoveAll = ini.readBool(kRemove, "Все", false);
  showItem(*this, "idRemoveFiles", RemoveAll);
  RemoveRawAllowed = RemoveAll || ini.readBool(kRemove, "Сырые", false);
  showItem(*this, "idRemoveRaw", RemoveRawAllowed);
  showItem(*this, "idRemovePaths", RemoveRawAllowed);

  RecycleFlag = ini.readBool(kRemove, "Корзина", true) ? plat::FOF_ALLOWUNDO : 0;
}

// The register of copies lives beside the journals unless the station
// keeps it elsewhere (on another disk, to survive this one).
void TBackFrm::readRegisterSettings(const plat::IniFile& ini) {
  const std::string file = ini.readString(kRegister, "Файл", "");
  RegisterPath = plat::fs().expandFileName(file.empty() ? RootDir + "ARCHIVE\\TALVERO.DB" : file);
  showItem(*this, "idCheckCopies", ini.readBool(kRegister, "Проверка", true));
  showItem(*this, "idWhereKept", ini.readBool(kRegister, "Копии", true));
  showItem(*this, "idRestore", ini.readBool(kRegister, "Восстановление", true));
  showItem(*this, "idMonthOverview", ini.readBool(kRegister, "Обзор", true));
}
