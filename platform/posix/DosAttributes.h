// Windows file attributes of host files.
//
// The bits live in the extended attribute user.DOSATTRIB as text "0x" + hex
// (the form Wine writes and Samba reads; Samba's own binary form is read
// too). A file that never had attributes set reports ARCHIVE, a folder
// DIRECTORY; a name beginning with "." is HIDDEN besides its stored bits.
// When ARCHIVE is cleared, the file's modification time and size are kept
// in user.talvero.saved; as soon as either differs the file reports ARCHIVE
// again, so a file written by anyone after it was saved is seen as fresh.
// Only a mark stored from a verified save also keeps a digest of the
// content; the deletions trust no other (see SavedState.h).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/SavedState.h"

namespace plat::posix {

inline constexpr const char* kDosAttribXattr = "user.DOSATTRIB";
inline constexpr const char* kSavedStateXattr = "user.talvero.saved";

/// Bits a program may set (SetFileAttributes); the rest are reported only.
inline constexpr uint32_t kSettableAttributes = 0x01 | 0x02 | 0x04 | 0x20 | 0x100 | 0x1000 | 0x2000;

/// Parses a user.DOSATTRIB value: "0x20" text (optionally NUL-terminated),
/// or Samba's binary record (versions 1 to 5). nullopt when unreadable.
std::optional<uint32_t> parseDosAttrib(std::string_view blob);
/// The text stored for the bits ("0x%x").
std::string formatDosAttrib(uint32_t bits);

/// The attributes Windows would report for a host entry whose on-disk name
/// is `name` and whose stat is `st` (REPARSE_POINT besides for a symbolic
/// link, dangling or not).
uint32_t reportedAttributes(const std::string& host, const struct stat& st, std::string_view name);

/// Stores the attributes of a host entry (the settable bits of `attr`;
/// NORMAL alone clears all). Answers 0 or the errno of the failure.
int storeAttributes(const std::string& host, uint32_t attr);

/// Whether a host entry carries READONLY.
bool isReadOnly(const std::string& host);

/// An open file was written: it reports ARCHIVE from now on.
void noteWritten(int fd);

}  // namespace plat::posix

namespace plat::posix {

/// Whether a file's cleared ARCHIVE still holds (a saved state is kept and
/// the file has not changed since). Time stamps set on purpose
/// (setFileAge) keep such a file saved: see refreshSavedState.
bool savedStateCurrent(const std::string& host);
/// Records the file's present time and size as its saved state (a digest
/// kept with it stays: a new time stamp does not change the content).
void refreshSavedState(const std::string& host);

/// Clears ARCHIVE (other stored bits kept) and stores `state` with it.
/// Answers 0 or the errno of the failure.
int storeSavedMark(const std::string& host, const SavedState& state);
/// The state of a file that carries a saved mark made by storeSavedMark
/// (ARCHIVE cleared, a state with a digest kept); nullopt otherwise.
std::optional<SavedState> savedMarkOf(const std::string& host);

}  // namespace plat::posix
