// Copying one host file the way CopyFile does: contents, permissions and
// modification time; the copy keeps the source's Windows attributes and
// gains ARCHIVE. The copy is written under a temporary name beside the
// target, flushed to its medium, and renamed over it only when complete, so
// a failed copy never leaves a half file under the real name and a copy
// reported done is on the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat::posix {

/// Answers 0 or the errno of the failure (nothing is left behind then).
/// With `maxBytes`, a source that has grown past it since it was measured
/// fails with ENOSPC (the room claimed for it on a limited medium).
int copyHostFile(const std::string& from, const std::string& to,
                 std::optional<uint64_t> maxBytes = std::nullopt);

}  // namespace plat::posix
