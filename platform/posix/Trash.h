// The user's trash, laid out as freedesktop.org's trash standard has it, so
// the desktop's trash can show and restore what the shell deleted with
// FOF_ALLOWUNDO.
//
// A file or folder on the file system of $XDG_DATA_HOME (~/.local/share)
// goes to the home trash $XDG_DATA_HOME/Trash; one on another file system to
// $topdir/.Trash-$uid at the top of that file system. Each trashed entry is
// files/NAME plus info/NAME.trashinfo:
//   [Trash Info]
//   Path=<original path, URL-escaped; absolute in the home trash, relative
//        to $topdir in a $topdir trash>
//   DeletionDate=YYYY-MM-DDThh:mm:ss (local time)
// NAME is the original name, made unique with ".2", ".3", ... before the
// extension. The info file is created first (exclusively, which reserves
// the name), then the entry is renamed into files/: a move inside one file
// system, never a copy, so nothing is ever half in the trash.
#pragma once

#include <optional>
#include <string>

#include "platform/WinTypes.h"

namespace plat::posix {

struct TrashedEntry {
  std::string originalHost;  // where it was
  std::string trashedHost;   // .../files/NAME
  std::string infoHost;      // .../info/NAME.trashinfo
};

/// Moves a host file or folder into the trash, with deletion time `when`
/// (local). nullopt with lastError set when no trash can take it; the entry
/// is then untouched.
[[nodiscard]] std::optional<TrashedEntry> moveToTrash(const std::string& host, TDateTime when);

/// Puts a trashed entry back where it was and removes its info file.
[[nodiscard]] bool restoreFromTrash(const TrashedEntry& entry);

/// The trash folder (holding files/ and info/) that would take `host`;
/// empty when none can be used. Creates it when missing.
std::string trashFolderFor(const std::string& host);

/// Path= value: every byte but A-Z a-z 0-9 - _ . ~ / as %XX.
std::string escapeTrashPath(const std::string& path);

/// The text of a .trashinfo file.
std::string trashInfoText(const std::string& pathValue, TDateTime when);

}  // namespace plat::posix
