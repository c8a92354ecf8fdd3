// What the shell's copy and delete share on POSIX: the expansion of a
// source list into the entries it names, each with its host path. Their
// planning and questions are the portable ShellQuestions.h, their dialogs
// ShellDialogs.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Shell.h"
#include "platform/ShellDialogs.h"
#include "platform/ShellQuestions.h"

namespace plat::posix {

/// One entry a source names, with its host path; a folder's size is that
/// of its files, all levels.
struct ShellItem : ShellEntry {
  std::string host;
};

/// The entries the request's sources name (shellSources), each with its
/// host path; nullopt when one is missing or on no drive (the error box
/// under `caption` has said so).
std::optional<std::vector<ShellItem>> sourceItems(const ShellRequest& request, const char* caption);

/// The entries directly inside a folder (not "." and "..").
std::vector<ShellItem> folderChildren(const ShellItem& folder);

/// The copy and delete operations behind Shell::fileOperation.
[[nodiscard]] bool shellCopy(const ShellRequest& request);
[[nodiscard]] bool shellDelete(const ShellRequest& request);
/// Shell::recoverInterruptedDeletions: the staging folders of deletions
/// whose program is no more, emptied back into their folders.
std::vector<LeftEntry> recoverStagedDeletions(const std::string& folder, bool below);

}  // namespace plat::posix
