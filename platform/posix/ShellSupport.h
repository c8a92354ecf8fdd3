// What the shell's copy and delete share: the expansion of a source list
// into the entries it names. Their questions, error reports and progress
// window are the portable ShellDialogs.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Shell.h"
#include "platform/ShellDialogs.h"

namespace plat::posix {

/// One entry a source names.
struct ShellItem {
  std::string windows;  // full Windows path
  std::string host;     // its host path
  std::string name;     // name only, as on disk
  bool folder = false;
  uint64_t size = 0;    // bytes of a file; a folder's files, all levels
};

/// Expands the sources: a mask gives every file and folder it matches
/// (hidden and system ones too, "." and ".." never), in listing order; a
/// plain path gives itself. Duplicates are dropped. nullopt when a plain
/// path does not exist or cannot be resolved; `failed` then names it. A mask
/// that matches nothing adds nothing.
std::optional<std::vector<ShellItem>> expandSources(const std::vector<std::string>& sources,
                                                    std::string& failed);

/// The entries directly inside a folder (not "." and "..").
std::vector<ShellItem> folderChildren(const ShellItem& folder);

/// The copy and delete operations behind Shell::fileOperation.
[[nodiscard]] bool shellCopy(const ShellRequest& request);
[[nodiscard]] bool shellDelete(const ShellRequest& request);

}  // namespace plat::posix
