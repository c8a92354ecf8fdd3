// Paths at the Win32 file API: the one place where a full Windows path the
// logic names becomes what a W-function is given.
//
// Windows takes a path of MAX_PATH (260) characters or more only in its
// extended form, "\\?\C:\..." or "\\?\UNC\server\share\...", and a folder
// to be created only below MAX_PATH - 12. The extended form is passed on
// unparsed: no "/" as a separator, no "." or "..", trailing dots and spaces
// kept. So a long path is first made full and normalised by
// GetFullPathNameW, exactly as the API would have done it, and only then
// prefixed. Short paths go as they are: the API's own rules stay in force.
//
// The shell (SHFileOperation) takes neither the extended form nor a path of
// MAX_PATH characters or more; Win32Shell.cpp keeps such paths away from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace plat::win32 {

/// From this length (UTF-16 units) on a path goes in the extended form:
/// CreateDirectoryW's limit (MAX_PATH - 12, room for an 8.3 name), below
/// every other function's.
inline constexpr size_t kExtendedFrom = 248;

/// The length of a path as Windows counts it (UTF-16 units; characters
/// beyond the first plane count twice).
size_t windowsLength(const std::string& utf8);

/// What the file API is given for a full path: the path itself when
/// shorter than kExtendedFrom (or already in an extended or device form),
/// else its normalised full form with the prefix.
std::wstring apiForm(const std::wstring& full);
/// The same for a UTF-8 path; nullopt when it is not valid UTF-8.
std::optional<std::wstring> apiForm(const std::string& fullUtf8);

/// A path without the extended prefix: the name under which the logic and
/// the machine's stores know it.
std::wstring plainForm(const std::wstring& path);

}  // namespace plat::win32
