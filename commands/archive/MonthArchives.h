// A month's two ZIP archives as the archiving and clean-up commands name
// them: "yyyymm" + "RES.ZIP" (results) or "RAW.ZIP" (raw data), kept below
// the intermediate or final ZIP folder in a "yyyy\" folder (a multi-volume
// set lies in the removable disk's root instead).
//
// Also the pieces several commands share: the insert-disk prompt, the
// engine options, and the shell deletion of an intermediate archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monthdata/arcdata.h"
#include "platform/WinTypes.h"

class TBackFrm;

namespace archives {

/// Options handed to the archive component for every month archive
/// (update, recurse, and the engine's 0x20).
inline constexpr uint8_t kMonthAddOptions = 0x26;

inline constexpr const char* kFilesNotFound = ":Файл(ы) не найден(ы)";
inline constexpr const char* kDeleteError = ":Ошибка удаления файла(ов)";
inline constexpr const char* kOk = ":OK";

/// "yyyymm" + "RES.ZIP" or "RAW.ZIP".
std::string archiveName(plat::TDateTime month, bool results);
/// "yyyy\" + archiveName: the archive's place below a ZIP folder.
std::string archiveRelativePath(plat::TDateTime month, bool results);

/// "Вставьте дискету в дисковод " + the drive letter of `folder` (the
/// save folder or the ZIP folder).
std::string insertDiskText(const std::string& folder);

/// Title of the intermediate archive's deletion: "Удаление архива
/// результатов" or "Удаление архива \"сырых\"".
const char* deletionTitle(bool results);

/// Carries WorkMonth's intermediate archive of that half on to ZipDir: a
/// multi-volume set when ZipSpan is on, else a plain copy. True when it
/// arrived and was marked as saved.
[[nodiscard]] bool carryArchiveOn(TBackFrm& w, bool results);

/// Tells the operator, once and in the journal, of the files a command
/// could not mark as saved; nothing when there are none. Any but links
/// make the command count as failed in part.
void reportUnsaved(TBackFrm& w, const std::vector<UnsavedFile>& files);

/// Deletes the window's intermediate archive of that half for WorkMonth
/// through the shell (into the recycle bin by RecycleFlag; the shell asks
/// its own question). True when it was deleted; the caller reports a
/// failure in its own box.
[[nodiscard]] bool deleteIntermediateArchive(TBackFrm& w, bool results);

}  // namespace archives
