// Pure Windows path rules: no I/O, unit-tested directly.
//
// Paths are UTF-8 strings written the Windows way ("C:\STATION\RESULT\0103\",
// "..\DATA\0103\0103????.TL?"). Only the Latin letters a-z take part in case
// folding; Cyrillic and every other character compare exactly.
#pragma once

#include <string>
#include <string_view>

namespace plat {

/// Upper-cases the Latin letters a-z only.
std::string upperLatin(std::string_view text);

/// Equality after upper-casing a-z (the system's path comparison).
bool sameText(std::string_view a, std::string_view b);

/// The text with a backslash appended when it does not end in one; an empty
/// text becomes "\" (the settings' rule, IncludeTrailingBackslash).
std::string includeTrailingBackslash(std::string_view text);

/// The text without one trailing backslash, if it has one.
std::string excludeTrailingBackslash(std::string_view text);

/// Folder part including its final backslash ("C:\A\B.TXT" -> "C:\A\"); the
/// drive ("C:") when the name follows the colon directly; empty when none.
std::string extractFilePath(std::string_view path);

/// Name part after the last backslash or colon.
std::string extractFileName(std::string_view path);

/// Drive part: "C:" for "C:\X", "\\server\share" for a UNC path, else empty.
std::string extractFileDrive(std::string_view path);

/// Extension with its dot ("NAME.RE1" -> ".RE1"), empty when none.
std::string extractFileExt(std::string_view path);

/// True when the name part holds '*' or '?'.
bool hasWildcards(std::string_view path);

/// Windows wildcard match of one name against a mask, ASCII case-insensitive:
/// '*' any run, '?' exactly one character (UTF-8 aware), "*.*" matches every
/// name (also names without a dot), a trailing ".*" also matches no
/// extension, and a trailing "." matches only names without one, as
/// FindFirstFile does. Unlike FindFirstFile, a '?' before the dot or at the
/// end never matches nothing ("0103????.RE?" does not take "0103.RE"), so a
/// deletion by mask never reaches more names than the mask spells.
bool matchesMask(std::string_view name, std::string_view mask);

/// Full-path expansion against a current folder (ExpandFileName): resolves
/// relative paths, a drive-relative "C:X", a rooted "\X", "." and "..";
/// ".." never climbs above the drive root. `currentDir` is a full path such
/// as "C:\STATION\BACKUP". "D:X" on another drive than the current folder's
/// resolves against that drive's root (no per-drive current folders are
/// kept). '/' counts as a separator. The result keeps a trailing backslash
/// the input had; an empty path gives an empty result; a result longer than
/// MAX_PATH is still returned (callers decide).
std::string expandFileName(std::string_view path, std::string_view currentDir);

}  // namespace plat
