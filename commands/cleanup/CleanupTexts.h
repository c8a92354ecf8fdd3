// Texts and small helpers shared by the clean-up commands.
#pragma once

#include <string>

#include "platform/DateTime.h"
#include "platform/WinTypes.h"

namespace cleanup {

inline constexpr const char* kLastChanceFiles =
    "Последний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить файл(ы)?";
inline constexpr const char* kMayBeLost =
    "Данные могут быть потеряны безвозвратно!\rВы УВЕРЕНЫ, что хотите их стереть?";
inline constexpr const char* kAllReady = ": все готово!";
inline constexpr const char* kFolderNotFound = ": Папка не найдена";
inline constexpr const char* kFilesNotFound = ":Файл(ы) не найден(ы)";
inline constexpr const char* kDeleteError = ":Ошибка удаления файла(ов)";
inline constexpr const char* kOk = ":OK";

/// Flags of the clean-up's questions: Yes / No, No the default.
inline constexpr unsigned kQuestion = plat::MB_YESNO | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2;

/// The month label of progress titles (":Март-2001").
inline std::string monthLabel(plat::TDateTime month) { return plat::formatDateTime(":mmmm-yyyy", month); }

}  // namespace cleanup
