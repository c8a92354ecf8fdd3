// Every text the archive component shows or raises, in one table.
//
// The texts are the system's own and are kept exactly (typos included);
// "%s" and "%d" are filled by zipmsg::format.
#pragma once

#include <string>

#include "platform/PlatformError.h"

namespace zipmsg {

// Catalogue.
inline constexpr const char* kNoDevice = "Нет доступа к выбранному устройству!";
inline constexpr const char* kCannotCreate = "Невозможно создать \n\"%s\"";
inline constexpr const char* kNotZip = "\"%s\"\nне является нормальным Zip архивом.";
inline constexpr const char* kInsertLastDisk =
    "Это [ Диск %d ] многотомного архива Zip.\nВставьте последний диск архива Zip прежде чем "
    "нажать [ OK ] для продолжения...";
// A single archive whose directory does not read.
inline constexpr const char* kCentralUnreadable =
    "\"%s\"\nповреждён: заголовки центрального каталога не читаются.\nАрхив не может быть прочитан и изменён.";

// Sets read from their disks: the disk (1-based) and the archive named.
inline constexpr const char* kLastDiskNotInserted =
    "Последний диск многотомного архива Zip\n\"%s\"\nне вставлен: архив не прочитан.";
inline constexpr const char* kDiskNotInserted =
    "[ Диск %s ] многотомного архива Zip\n\"%s\"\nне вставлен: архив не прочитан.";
inline constexpr const char* kDiskWithoutEndRecord =
    "[ Диск %s ] многотомного архива Zip\n\"%s\"\nвставлен как последний, но на нём нет конечной записи архива: "
    "диск повреждён (обрезан) или это не последний диск.\nАрхив не прочитан.";
inline constexpr const char* kSetDiskDamaged =
    "[ Диск %s ] многотомного архива Zip\n\"%s\"\nповреждён: %s.\nАрхив не прочитан.";
inline constexpr const char* kWrongSetDisk =
    "Диск в дисководе не является [ Диском %s ] многотомного архива Zip\n\"%s\"\n(%s):\n"
    "это диск другого архива, или он повреждён.\nВставьте [ Диск %s ] этого архива прежде чем нажать [ OK ] для "
    "продолжения ...";
// What is wrong on a disk of a set (the entry named by kEntryNamed).
inline constexpr const char* kCentralUnreadableOnDisk = "заголовки центрального каталога на нём не читаются";
inline constexpr const char* kEntryNamed = "записи \"%s\"";
inline constexpr const char* kNoLocalHeader = "нет локального заголовка %s по её смещению";
inline constexpr const char* kOtherLocalHeader = "по смещению %s стоит локальный заголовок другого файла";
inline constexpr const char* kLocalHeaderDiffers = "CRC-32 или размеры %s не совпадают с её локальным заголовком";
inline constexpr const char* kCentralMismatch =
    "\"%s\"\nповреждён: центральный каталог не согласуется с конечной записью архива.\n"
    "Архив не может быть прочитан и изменён.";
inline constexpr const char* kZip64Unsupported =
    "\"%s\"\nимеет формат Zip64 (более 4 ГБ или более 65535 файлов), он не поддерживается.";

// Damage named by the entries it concerns: the archive's name and "повреждён",
// then what is wrong.
inline constexpr const char* kDamagedArchive = "\"%s\"\nповреждён: ";
inline constexpr const char* kEntriesOverlap =
    "данные записи \"%s\" перекрываются с данными записи \"%s\".\nАрхив не может быть прочитан и изменён.";

// A command that reads an archive finds none under its name.
inline constexpr const char* kArchiveNotFound = "Архив %s не найден.";

// Disk prompts.
inline constexpr const char* kInsertDisk =
    "Вставьте [ Диск %d ] архива Zip в дисковод\nпрежде чем нажать [ OK ] для продолжения ...";
// The writer finds the set's own disk, already written, where the next is asked for.
inline constexpr const char* kOwnDiskInDrive =
    "В дисководе уже записанный [ Диск %s ] этого архива Zip.\nВставьте [ Диск %s ] архива Zip в дисковод\n"
    "прежде чем нажать [ OK ] для продолжения ...";
inline constexpr const char* kNoRoom =
    "Недостаточно места на этом съемном диске ...\nВставьте другой диск в дисковод\nпрежде чем "
    "нажать [ OK ] для продолжения ...";

// Multi-volume writer.
inline constexpr const char* kSpanOnlyRemovable =
    "Многотомный архив Zip может быть создан только на съемных дисках.";
inline constexpr const char* kSourceOnRemovable = "Исходный файл не должен находиться на съемном диске";
inline constexpr const char* kVolumeTooSmall = "Максимальный размер файла должен быть не меньше 256к.";
inline constexpr const char* kVolumeMinusReserveTooSmall =
    " Максимальный размер файла должен быть не меньше 256к.";
inline constexpr const char* kLabel = "Не могу создать метку диска";
inline constexpr const char* kSpanEmptyArchive = "Архив %s пуст: многотомный архив не создаётся.";
inline constexpr const char* kLocalRead = "Невозможно прочитать LocalHeader";
inline constexpr const char* kLocalWrite = "Невозможно записать LocalHeader.";
inline constexpr const char* kDataWrite = "Невозможно записать локальные данные.";
inline constexpr const char* kCentralWrite = "Ошибка записи CentralDirectory.";
inline constexpr const char* kEndWrite = "Ошибка записи EndOfCentralHeader.";
inline constexpr const char* kCommentRead = "Невозможно прочитать главный комментарий Zip архива.";
// A volume read back from its disk differs from what was written to it.
inline constexpr const char* kVolumeReadBack =
    "Прочитанное с диска не совпадает с записанным:\n\"%s\"\nАрхив на этот диск не сохранен.";
inline constexpr const char* kCommentWrite = "Невозможно записать главный комментарий Zip архива.";

// The read-back of an archive the engine has just written.
inline constexpr const char* kWrittenEntryDamaged =
    "Архив \"%s\" после записи не прошёл проверку: запись \"%s\" не распаковывается в данные со своей CRC-32.";
inline constexpr const char* kWrittenUnreadable = "Архив \"%s\" после записи не читается.";
inline constexpr const char* kReadBackProgress = "Проверка %s";
inline constexpr const char* kReadBackCancelled = "Проверка архива после записи прервана.";
inline constexpr const char* kWrittenRestored = "\nВозвращён прежний архив, файлы не добавлены.";
inline constexpr const char* kWrittenRemoved = "\nНовый архив удалён, файлы не добавлены.";
inline constexpr const char* kWrittenNotRemoved = "\nНовый архив удалить не удалось.";
inline constexpr const char* kWrittenNotRestored =
    "\nПрежний архив вернуть не удалось, его копия оставлена: \"%s\".";

// Why an entry's data cannot be had (shown beside the entry's name).
inline constexpr const char* kEntryEncrypted = "запись зашифрована";
inline constexpr const char* kEntryZip64 = "запись в формате Zip64 не поддерживается";
inline constexpr const char* kEntryMethod = "неизвестный метод сжатия %s";
inline constexpr const char* kEntryOnOtherDisk = "запись указывает на диск, которого в архиве нет";
inline constexpr const char* kEntryNoLocalHeader = "нет локального заголовка по её смещению";
inline constexpr const char* kEntryOtherLocalHeader = "по её смещению стоит локальный заголовок другого файла";
inline constexpr const char* kEntryLocalMethod = "метод сжатия в локальном заголовке другой";
inline constexpr const char* kEntryCutShort = "данные обрываются";
inline constexpr const char* kEntryNotInflating = "данные не распаковываются";
inline constexpr const char* kEntrySizeDiffers = "размер распакованных данных не совпадает с указанным в архиве";
inline constexpr const char* kEntryCrcDiffers = "CRC-32 распакованных данных не совпадает с указанной в архиве";
inline constexpr const char* kArchiveUnreadable = "архив не читается: %s";

// Why an extracted entry was not put in place.
inline constexpr const char* kNameLeavesFolder = "имя записи выводит за пределы папки";
inline constexpr const char* kNameNotForWindows = "имя записи недопустимо в Windows";
inline constexpr const char* kFolderInTheWay = "на этом месте папка";
inline constexpr const char* kFileInTheWay = "на этом месте файл";
inline constexpr const char* kCannotMakeFolder = "не удаётся создать папку: %s";
inline constexpr const char* kCannotWrite = "не удаётся записать файл: %s";
inline constexpr const char* kWrittenDiffers = "записанный файл, прочитанный с диска, не совпадает с записью архива";
inline constexpr const char* kCannotSetTime = "не удаётся установить время файла: %s";
inline constexpr const char* kCannotPutInPlace = "не удаётся поставить файл на место: %s";

// Platform file errors (the run time's own texts).
inline constexpr const char* kOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* kCreateError = "Cannot create file \"%s\". %s";

/// The text with each "%s" replaced by the next of `args` and "%d" by
/// `number`.
std::string format(const char* text, const std::string& arg1 = "", const std::string& arg2 = "",
                   const std::string& arg3 = "", const std::string& arg4 = "");
std::string format(const char* text, long number);

/// Why a file could not be written, in the operator's words where the
/// cause is one of the medium's (full, write-protected, no access, a
/// device error); else the platform's own message.
std::string writeFaultText(const plat::PlatformError& error);

}  // namespace zipmsg
