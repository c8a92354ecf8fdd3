/*
 * Turns the text of DRIVES.INI into drive entries ordered by letter, or into a message about the
 * first problem met; no partial list is returned. parseDrivesIni first refuses binary data and
 * foreign section names, then asks for the keys of each letter through readKey, which also strips
 * comments and quotes, and checks type, capacity and path in that order.
 */
#include "platform/posix/DrivesIni.h"

#include <filesystem>

#include "platform/IniFile.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"
#include "platform/posix/HostFiles.h"

namespace plat::posix {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

struct TypeName {
  const char* name;
  unsigned type;
};
constexpr TypeName kTypes[] = {{"fixed", DRIVE_FIXED},   {"removable", DRIVE_REMOVABLE},
                               {"network", DRIVE_REMOTE}, {"cdrom", DRIVE_CDROM},
                               {"ramdisk", DRIVE_RAMDISK}};

// The fallback works key by key: a drive may have Path under "[A:]" and Type under "[A]", and
// where both sections give a key, "[A:]" wins.
std::optional<std::string> readKey(const IniFile& ini, const std::string& section,
                                   std::string_view key) {
  auto value = ini.value(section, key);
  if (!value) value = ini.value(section.substr(0, 1), key);  // "[A]" as well as "[A:]"
  if (!value) return std::nullopt;
  return stripInlineComment(*value);
}

/// "[A:]" or "[A]": the only section names of the file.
bool namesDrive(const std::string& section) {
  if (section.empty() || section.size() > 2 || (section.size() == 2 && section[1] != ':')) return false;
  const char letter = section[0];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

}  // namespace

std::string stripInlineComment(std::string_view value) {
  size_t cut = value.size();
  for (size_t i = 0; i < value.size(); ++i) {
    // A semicolon inside a word belongs to the value, so "/mnt/a;b" stays whole while "/mnt/a ;b"
    // is cut to "/mnt/a".
    if (value[i] == ';' && (i == 0 || isBlank(value[i - 1]))) {
      cut = i;
      break;
    }
  }
  std::string result = trim(value.substr(0, cut));
  // Trimming comes before the quotes are removed, so blanks just inside them survive. The size
  // test keeps a lone quote character from being taken as both the opening and the closing one.
  if (result.size() >= 2 && ((result.front() == '"' && result.back() == '"') ||
                             (result.front() == '\'' && result.back() == '\'')))
    result = result.substr(1, result.size() - 2);
  return result;
}

Expected<std::vector<DriveEntry>> parseDrivesIni(std::string_view bytes, const std::string& configFolder) {
  std::vector<DriveEntry> drives;
  const IniFile ini = IniFile::fromBytes(bytes);
  // Its bytes are never echoed: a control byte or NUL would garble the line
  // that reports it.
  if (ini.binary()) return failure("DRIVES.INI: " + ini.problem());
  // A section that names no drive would be skipped without a word, and the
  // drive meant by it would be missing later, far from the cause.
  for (const std::string& section : ini.sections()) {
    if (!namesDrive(section))
      return failure("DRIVES.INI: раздел [" + section + "] не называет диск (пишите [A:] ... [Z:])");
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string section{letter, ':'};
    auto path = readKey(ini, section, "Path");
    auto type = readKey(ini, section, "Type");
    auto capacity = readKey(ini, section, "Capacity");
    // A section without any of these keys defines no drive and is no error by itself.
    if (!path && !type && !capacity) continue;

    DriveEntry drive;
    drive.letter = letter;
    drive.type = DRIVE_FIXED;
    if (type) {
      bool known = false;
      for (const auto& t : kTypes) {
        if (sameText(*type, t.name)) {
          drive.type = t.type;
          known = true;
        }
      }
      if (!known)
        return failure("DRIVES.INI: [" + section + "] Type=" + *type +
                       " — неизвестный тип диска (допустимы fixed, removable, network, cdrom, ramdisk)");
    }
    // An empty Capacity counts as not given. Zero and negative numbers are refused here, so the
    // cast to unsigned below cannot turn -1 into a huge size.
    if (capacity && !capacity->empty()) {
      auto bytesValue = parseIniInteger(*capacity);
      if (!bytesValue || *bytesValue <= 0)
        return failure("DRIVES.INI: [" + section + "] Capacity=" + *capacity +
                       " — объем носителя должен быть положительным числом байтов");
      drive.capacity = static_cast<uint64_t>(*bytesValue);
    }
    const bool mediaDrive = drive.type == DRIVE_REMOVABLE || drive.type == DRIVE_CDROM;
    // A removable or CD-ROM drive without a folder keeps an empty hostPath, which
    // windowsPathOfHost passes over; DriveTable::setHostPath can give it a folder later.
    if (!path || path->empty()) {
      if (!mediaDrive)
        return failure("DRIVES.INI: в разделе [" + section + "] нет Path (без папки может быть "
                       "только съемный диск или CD-ROM)");
    } else {
      const std::string joined = (*path)[0] == '/' ? *path : joinHost(configFolder, *path);
      // The path is tidied as text only, so the folder need not exist and links stay unresolved:
      // "../disk/" under "/etc/app" becomes "/etc/disk". A lone "/" keeps its slash.
      drive.hostPath = std::filesystem::path(joined).lexically_normal().string();
      while (drive.hostPath.size() > 1 && drive.hostPath.back() == '/') drive.hostPath.pop_back();
    }
    drives.push_back(std::move(drive));
  }
  // Reached by an empty file as well as by one whose sections hold none of the three keys.
  if (drives.empty())
    return failure("DRIVES.INI не задает ни одного диска (нужны разделы вида [C:] с ключом Path=)");
  return drives;
}

}  // namespace plat::posix
