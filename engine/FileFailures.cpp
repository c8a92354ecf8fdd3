/*
 * Composes the Russian sentences that report why a file or folder cannot be packed. Paths pass
 * through quoted, which turns them into displayable UTF-8 and adds the quotation marks. Where an
 * errno is given, reasonOf supplies the words after the colon. The functions return plain strings
 * and keep no state between calls.
 */
#include "engine/FileFailures.h"

#include <cerrno>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"

#include "engine/StoredNames.h"

namespace zipdll ZIPDLL_HIDDEN {

namespace {

// A code without a case still gives a usable text that carries its number: 9999 reads "системная
// ошибка 9999".
std::string reasonOf(int errorCode) {
  switch (errorCode) {
    case ENOENT:
      return "файл не найден (удалён или переименован во время архивации)";
    case ENOTDIR:
      return "папка файла не найдена";
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EINVAL:
      return "в имени есть знаки, недопустимые в именах Windows (: * ? \" < > |)";
    case ENAMETOOLONG:
      return "путь длиннее 259 знаков";
    case plat::kErrorNoMedium:
      return "в дисководе нет носителя";
    case EIO:
      return "ошибка чтения носителя";
    case EISDIR:
      return "это папка, а не файл";
    case ELOOP:
      return "в пути слишком много символических ссылок";
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    case ENOMEM:
      return "недостаточно памяти";
    default:
      return "системная ошибка " + std::to_string(errorCode);
  }
}

std::string quoted(std::string_view windowsPath) { return "\"" + displayPath(windowsPath) + "\""; }

}  // namespace

std::string unreadableFileText(std::string_view windowsPath, int errorCode) {
  return "Невозможно прочитать файл " + quoted(windowsPath) + ": " + reasonOf(errorCode) + ".";
}

std::string changedFileText(std::string_view windowsPath) {
  return "Файл " + quoted(windowsPath) + " изменился во время упаковки.";
}

std::string sameEntryNameText(std::string_view firstPath, std::string_view secondPath, std::string_view entryName) {
  // Both are shown alike; say which one the disk holds in code-page bytes.
  std::string which;
  // The second path is tested first, so when neither is valid UTF-8 the note speaks of the second
  // alone; when both are valid it stays empty.
  if (!plat::isValidUtf8(secondPath))
    which = " (имя второго записано на диске в кодировке Windows-1251)";
  else if (!plat::isValidUtf8(firstPath))
    which = " (имя первого записано на диске в кодировке Windows-1251)";
  return "Файлы " + quoted(firstPath) + " и " + quoted(secondPath) + which + " получили бы в архиве одно имя " +
         std::string(entryName) + ": переименуйте один из них.";
}

std::string unreachableFolderText(std::string_view windowsPath, int errorCode) {
  // ENOENT gets its own words because reasonOf's text for it speaks of a file that vanished; the
  // other codes share reasonOf's wording.
  std::string reason = errorCode == ENOENT ? "папка не найдена" : reasonOf(errorCode);
  return "Невозможно прочитать папку " + quoted(windowsPath) + ": " + reason + ".";
}

}  // namespace zipdll
