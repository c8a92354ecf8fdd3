// Room on drives whose DRIVES.INI entry gives a Capacity: such a medium
// holds that many bytes, counted as the sizes of the regular files under
// its folder, the label file included (on a real disk it takes a cluster
// like any file, and a writer that measured before labelling would run out
// of room at the end). Everything the layer writes
// onto such a medium (file writes, growing truncations, copies, moves from
// another drive) claims its room here first and fails with ENOSPC, "disk
// full", when it would go past the capacity. Drives without a Capacity never
// come here and cost nothing.
//
// The figure of a medium is measured by walking its folder when a file is
// opened for writing, or a copy or move onto it begins; afterwards the
// layer's own writes keep it up to date by the room they claim, and it is
// measured again only when a claim would cross the capacity, so that room
// freed meanwhile (a deletion, a file written by another program) counts.
// One figure per medium folder, shared by every open file on it (the
// engine's threads included), guarded by a mutex.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/PosixPlatform.h"

namespace plat::posix {

/// The file in a medium's root that holds its volume label (Wine's
/// convention).
inline constexpr const char* kLabelFile = ".windows-label";

/// Bytes held by the regular files under a host folder (links not followed).
uint64_t bytesInUse(const std::string& hostFolder);

/// A medium with a capacity, as a file or an operation found its drive (the
/// folder stays the file's even when the drive's medium changes later).
struct MediumLimit {
  char letter = 0;
  std::string hostFolder;
  uint64_t capacity = 0;
};

/// The limit of a drive; nullopt when it has no Capacity.
std::optional<MediumLimit> mediumLimitOf(const DriveEntry& drive);

/// Walks the medium's folder now and keeps the figure; answers it.
uint64_t measureMedium(const MediumLimit& medium);

/// Claims `wanted` more bytes on the medium and answers how many were
/// granted: all when they fit the known figure, else (measured again) as
/// many as are left, perhaps 0. With `allOrNothing` a claim that does not
/// fit whole grants 0.
[[nodiscard]] uint64_t claimRoom(const MediumLimit& medium, uint64_t wanted, bool allOrNothing = false);

/// Gives back room claimed and not used, or freed by the layer itself.
void releaseRoom(const MediumLimit& medium, uint64_t bytes);

/// Records the ENOSPC failure of putting `wanted` more bytes into `path` as
/// lastError ("disk full", naming the drive) and answers false.
bool failDiskFull(const MediumLimit& medium, const std::string& path, uint64_t wanted);

}  // namespace plat::posix
