/*
 * Converts names between the form found on disk, the form stored in an archive and the form shown
 * to people. A name is split at its separator and each part is judged separately, since one path
 * can mix UTF-8 and code-page parts. Encoding yields bytes and flags together, and decoding needs
 * both, along with the same oem choice.
 */
#include "engine/StoredNames.h"

#include <optional>
#include <vector>

#include "engine/ExistingArchive.h"
#include "platform/CodePage.h"

namespace zipdll ZIPDLL_HIDDEN {

namespace {

// Empty parts are kept, so joining restores leading, doubled and trailing separators. The views
// point into name, whose bytes must outlive them.
std::vector<std::string_view> splitParts(std::string_view name, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t end = name.find(separator, start);
    parts.push_back(name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string joinParts(const std::vector<std::string>& parts, char separator) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) joined += separator;
    joined += parts[i];
  }
  return joined;
}

std::optional<std::string> toCodePage(std::string_view utf8, bool oem) {
  return oem ? plat::utf8ToCp866(utf8) : plat::utf8ToCp1251(utf8);
}

std::string fromCodePage(std::string_view bytes, bool oem) {
  return oem ? plat::cp866ToUtf8(bytes) : plat::cp1251ToUtf8(bytes);
}

}  // namespace

StoredName encodeStoredName(std::string_view name, bool oem) {
  const auto parts = splitParts(name, '/');
  std::vector<std::string> inCodePage;
  bool needsUtf8 = false;
  for (auto part : parts) {
    if (!plat::isValidUtf8(part)) {
      inCodePage.emplace_back(part);  // the code page's own bytes
    } else if (auto converted = toCodePage(part, oem)) {
      inCodePage.push_back(std::move(*converted));
    } else {
      needsUtf8 = true;
      break;
    }
  }
  if (!needsUtf8) return {joinParts(inCodePage, '/'), 0};
  // The flag covers the whole name, so parts already converted are discarded and all are redone in
  // UTF-8. With Windows-1251, "Отчёт/日本" fails at its second part, and the first is then stored as
  // UTF-8 as well.
  std::vector<std::string> inUtf8;
  for (auto part : parts)
    inUtf8.push_back(plat::isValidUtf8(part) ? std::string(part) : fromCodePage(part, oem));
  return {joinParts(inUtf8, '/'), kUtf8NameFlag};
}

std::string storedNameText(const StoredName& name, bool oem) {
  return decodeStoredName(name.bytes, oem, name.flags);
}

std::string displayPath(std::string_view windowsPath) {
  if (plat::isValidUtf8(windowsPath)) return std::string(windowsPath);
  std::vector<std::string> shown;
  // Converting part by part keeps a valid UTF-8 folder name from being misread as Windows-1251
  // because of its neighbour.
  for (auto part : splitParts(windowsPath, '\\'))
    shown.push_back(plat::isValidUtf8(part) ? std::string(part) : plat::cp1251ToUtf8(part));
  return joinParts(shown, '\\');
}

}  // namespace zipdll
