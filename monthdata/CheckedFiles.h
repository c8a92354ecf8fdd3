// What a guarded deletion checked, fixed at its check: each entry with its
// identity then and whether it counted as saved. The deletion later removes
// exactly these entries, each only while it is still what was checked; what
// changed or appeared meanwhile stays, and the operator is told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Shell.h"

struct CheckedFiles {
  std::vector<plat::CheckedEntry> entries;  // a folder after all it holds
  std::vector<std::string> named;           // what the masks matched: what the questions name
  std::vector<std::string> roots;           // the masks and folders looked at
  std::vector<std::string> links;           // links found: not station data, never deleted
  std::string firstFresh;                   // the first entry not saved since the stamp, if any
};

/// Fixes the entries `Mask` matches (a folder with all it holds), each
/// judged saved by SavedSince against `Stamp` (the first that is not
/// named in firstFresh).
void CheckMaskEntries(const std::string& Mask, int32_t Stamp, CheckedFiles& Set);
/// Fixes a folder with all it holds; nothing in it counts as saved.
void CheckFolderEntries(const std::string& Folder, CheckedFiles& Set);

/// Deletes exactly what was checked through the shell's deletion (the
/// questions name Set.named). `Left` receives what stayed: entries that
/// changed since the check, entries that appeared under the roots since,
/// and the links. False when the shell failed or was refused.
[[nodiscard]] bool ShellDeleteChecked(uint16_t RecycleFlag, const CheckedFiles& Set, const std::string& Title,
                                      std::vector<plat::LeftEntry>& Left);

/// The text of the box that names what stayed.
std::string LeftFilesText(const std::vector<plat::LeftEntry>& Left);

/// The text of the box that names what an interrupted deletion left moved
/// aside and was put back.
std::string PutBackFilesText(const std::vector<plat::LeftEntry>& PutBack);
