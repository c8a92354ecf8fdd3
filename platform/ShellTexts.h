// The shell's own texts: questions and error reports of copies and
// deletions, in Russian like the desktop shell's. One table, so the wording
// is reviewed in one place. "%1" stands for a name, a folder or a count.
#pragma once

#include <string>

namespace plat::shelltext {

// Copy: an existing target file.
inline constexpr const char* kReplaceCaption = "Подтверждение замены файла";
inline constexpr const char* kReplace =
    "Эта папка уже содержит файл \"%1\".\r\rЗаменить существующий файл?";
inline constexpr const char* kReplaceReadOnly =
    "Эта папка уже содержит файл \"%1\", доступный только для чтения.\r\rЗаменить существующий файл?";

// Copy: two sources whose names differ only in case (the target folder
// would otherwise give one name to both).
inline constexpr const char* kCaseTwinCaption = "Подтверждение копирования файла";
inline constexpr const char* kCaseTwin =
    "Эта папка уже содержит только что скопированный файл, имя которого отличается от \"%1\" "
    "только регистром букв.\r\rСкопировать \"%1\" рядом с ним под собственным именем?";

// Copy: a missing target folder.
inline constexpr const char* kMakeDirCaption = "Подтверждение создания папки";
inline constexpr const char* kMakeDir = "Папка \"%1\" не существует.\r\rСоздать ее?";

// Delete: the confirmation before anything is touched.
inline constexpr const char* kDeleteFileCaption = "Подтверждение удаления файла";
inline constexpr const char* kDeleteFolderCaption = "Подтверждение удаления папки";
inline constexpr const char* kDeleteManyCaption = "Подтверждение удаления группы файлов";
inline constexpr const char* kDeleteFile = "Вы действительно хотите удалить \"%1\"?";
inline constexpr const char* kTrashFile = "Вы действительно хотите отправить \"%1\" в корзину?";
inline constexpr const char* kDeleteFolder =
    "Вы действительно хотите удалить папку \"%1\" и все ее содержимое?";
inline constexpr const char* kTrashFolder =
    "Вы действительно хотите отправить папку \"%1\" и все ее содержимое в корзину?";
inline constexpr const char* kDeleteMany = "Вы действительно хотите удалить эти объекты (%1 шт.)?";
inline constexpr const char* kTrashMany =
    "Вы действительно хотите отправить эти объекты (%1 шт.) в корзину?";

// Delete: a read-only file.
inline constexpr const char* kDeleteReadOnly =
    "Файл \"%1\" доступен только для чтения.\r\rВы действительно хотите удалить его?";
inline constexpr const char* kTrashReadOnly =
    "Файл \"%1\" доступен только для чтения.\r\rВы действительно хотите отправить его в корзину?";

// Errors.
inline constexpr const char* kCopyErrorCaption = "Ошибка при копировании файла или папки";
inline constexpr const char* kDeleteErrorCaption = "Ошибка при удалении файла или папки";
inline constexpr const char* kNotFound = "Не удается найти \"%1\".";
inline constexpr const char* kCannotCopy = "Не удается скопировать \"%1\".";
inline constexpr const char* kCannotCopyBecause = "Не удается скопировать \"%1\": %2.";
inline constexpr const char* kDiskFull = "Не удается скопировать \"%1\": недостаточно места на диске.";
inline constexpr const char* kCopyOntoItself =
    "Не удается скопировать \"%1\": исходный и конечный файлы совпадают.";
inline constexpr const char* kCannotMakeDir = "Не удается создать папку \"%1\".";
inline constexpr const char* kCannotDelete = "Не удается удалить \"%1\".";
inline constexpr const char* kCannotTrash = "Не удается отправить \"%1\" в корзину.";
// Why a checked deletion left an entry where it was.
inline constexpr const char* kChangedSinceCheck = "изменён после проверки";
inline constexpr const char* kMarkGone = "отметка о сохранении больше не действует";
inline constexpr const char* kFolderGained = "папка не пуста: в ней осталось или появилось то, что не удаляется";
inline constexpr const char* kBadRequest = "Неверные параметры операции с файлами.";
// A path of MAX_PATH (260) characters or more: Windows' Recycle Bin keeps no
// such path ("%2" its length).
inline constexpr const char* kTooLongForTrash =
    "Не удается отправить \"%1\" в корзину: путь длиной %2 символов, а корзина Windows принимает только "
    "пути короче 260 символов.";
inline constexpr const char* kTooLongForTrashLeft =
    "путь длиной %2 символов, а корзина Windows принимает только пути короче 260 символов";

/// The pattern with every "%1" replaced by `arg`.
inline std::string fill(const char* pattern, const std::string& arg) {
  std::string text = pattern;
  for (auto at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + arg.size()))
    text.replace(at, 2, arg);
  return text;
}

/// The pattern with "%1" replaced by `arg` and "%2" by `second` (in one
/// pass: a name may hold "%2" itself).
inline std::string fill(const char* pattern, const std::string& arg, const std::string& second) {
  std::string text;
  for (const char* at = pattern; *at; ++at) {
    if (at[0] == '%' && (at[1] == '1' || at[1] == '2')) {
      text += at[1] == '1' ? arg : second;
      ++at;
    } else {
      text += *at;
    }
  }
  return text;
}

}  // namespace plat::shelltext
