// How a file's name is written into an archive, so that no name is lost.
//
// An archive's names are in its code page: Windows-1251, or CP866 for an
// archive whose names are OEM. A name found on disk is written
// - in that code page when every character of it has a place there;
// - byte for byte where a part of it is not UTF-8: such a part is the code
//   page's bytes themselves (unzip and 7z restore this system's archives on
//   Linux that way), so it goes back into the archive as it came out;
// - in UTF-8 with general-purpose flag bit 11 when a character has no place
//   in the code page; a part that is not UTF-8 is then given in UTF-8 as
//   the code page reads it.
// A name is known in the archive by the text its bytes decode to
// (storedNameText); ZIP names are case-sensitive, so two files whose names
// differ only in case are two entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/EngineCommon.h"

namespace zipdll ZIPDLL_HIDDEN {

/// General-purpose flag bit 11: the name is UTF-8.
inline constexpr uint16_t kUtf8NameFlag = 0x800;

struct StoredName {
  std::string bytes;    // as the headers carry it, '/' between folders
  uint16_t flags = 0;   // kUtf8NameFlag or 0
};

/// The stored form of a name given with '/' between folders; its parts are
/// UTF-8 or, when they are not valid UTF-8, code-page bytes.
StoredName encodeStoredName(std::string_view name, bool oem);

/// The text (UTF-8) a stored name stands for: what the entry is known by.
std::string storedNameText(const StoredName& name, bool oem);

/// A Windows path fit to be shown: parts that are not valid UTF-8 are read
/// as Windows-1251, the code page of the station's names.
std::string displayPath(std::string_view windowsPath);

}  // namespace zipdll
