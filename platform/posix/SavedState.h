// The state kept with a cleared ARCHIVE bit (extended attribute
// user.talvero.saved): the file's modification time and size when it was
// marked and, for a mark that claims the file is saved, a digest of its
// content. Stored as versioned text, "2 <mtime ns> <size> [<xxh3 hex>]";
// the older form "<mtime ns> <size>" is still read (it never carries a
// digest). Anything else is damaged and read as nothing.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat::posix {

struct SavedState {
  long long mtimeNs = 0;
  long long size = 0;
  std::optional<uint64_t> digest;  // only a mark made from a verified save has one

  /// Whether the file's status still shows the time and size kept.
  bool matches(const struct stat& st) const;
};

/// The state of a file's present status (no digest).
SavedState savedStateOf(const struct stat& st);

std::string formatSavedState(const SavedState& state);
/// nullopt for a damaged or unknown value.
std::optional<SavedState> parseSavedState(std::string_view text);

}  // namespace plat::posix
