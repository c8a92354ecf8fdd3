/*
 * Keeps a running count of bytes in use per limited medium, so that writers can claim room without
 * walking the folder each time. The free functions pass to one process-wide Ledger, which maps a
 * medium's host folder to its figure. measureMedium sets the figure, claimRoom raises it by what
 * it grants, and releaseRoom lowers it; a claim on an unmeasured folder measures it first.
 */
#include "platform/posix/MediumCapacity.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/posix/HostFiles.h"

namespace plat::posix {

namespace {

// The bytes in use of each measured medium folder.
class Ledger {
 public:
  static Ledger& instance() {
    static Ledger ledger;
    return ledger;
  }

  uint64_t measure(const MediumLimit& medium) {
    const uint64_t used = bytesInUse(medium.hostFolder);
    std::lock_guard lock(mutex_);
    return used_[medium.hostFolder] = used;
  }

  uint64_t claim(const MediumLimit& medium, uint64_t wanted, bool allOrNothing) {
    if (wanted == 0) return 0;
    {
      std::lock_guard lock(mutex_);
      auto known = used_.find(medium.hostFolder);
      if (known != used_.end() && fits(medium, known->second, wanted)) {
        known->second += wanted;
        return wanted;
      }
    }
    // Crossing the capacity by the known figure: measure again, room may
    // have been freed since (the walk runs without the lock held).
    const uint64_t used = bytesInUse(medium.hostFolder);
    std::lock_guard lock(mutex_);
    // With capacity 1000, a known 900 and 200 wanted, the quick path fails; if the walk finds 850,
    // left is 150, so 150 is granted, or 0 with allOrNothing. A medium already over its capacity
    // has 0 left instead of a wrapped unsigned difference.
    const uint64_t left = medium.capacity > used ? medium.capacity - used : 0;
    const uint64_t granted = wanted <= left ? wanted : (allOrNothing ? 0 : left);
    used_[medium.hostFolder] = used + granted;
    return granted;
  }

  void release(const MediumLimit& medium, uint64_t bytes) {
    std::lock_guard lock(mutex_);
    auto known = used_.find(medium.hostFolder);
    // Capped at the figure, so releasing more than is recorded stops at 0; an unmeasured folder
    // stays unrecorded.
    if (known != used_.end()) known->second -= std::min(known->second, bytes);
  }

  uint64_t left(const MediumLimit& medium) {
    std::lock_guard lock(mutex_);
    auto known = used_.find(medium.hostFolder);
    // An unmeasured medium counts as empty here.
    const uint64_t used = known == used_.end() ? 0 : known->second;
    return medium.capacity > used ? medium.capacity - used : 0;
  }

 private:
  static bool fits(const MediumLimit& medium, uint64_t used, uint64_t wanted) {
    // Compared by subtraction because used + wanted could wrap round for a huge request.
    return used <= medium.capacity && wanted <= medium.capacity - used;
  }

  std::mutex mutex_;
  std::map<std::string, uint64_t> used_;
};

}  // namespace

uint64_t bytesInUse(const std::string& hostFolder) {
  uint64_t total = 0;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(hostFolder, std::filesystem::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code statError;
    // is_regular_file follows links, so a link to a file needs the second test to stay out of the
    // sum.
    if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
    const auto size = it->file_size(statError);
    if (!statError) total += size;
  }
  return total;
}

std::optional<MediumLimit> mediumLimitOf(const DriveEntry& drive) {
  if (!drive.capacity || drive.hostPath.empty()) return std::nullopt;
  return MediumLimit{drive.letter, drive.hostPath, *drive.capacity};
}

uint64_t measureMedium(const MediumLimit& medium) { return Ledger::instance().measure(medium); }

uint64_t claimRoom(const MediumLimit& medium, uint64_t wanted, bool allOrNothing) {
  return Ledger::instance().claim(medium, wanted, allOrNothing);
}

void releaseRoom(const MediumLimit& medium, uint64_t bytes) {
  if (bytes) Ledger::instance().release(medium, bytes);
}

bool failDiskFull(const MediumLimit& medium, const std::string& path, uint64_t wanted) {
  const std::string drive{medium.letter, ':'};
  return fail(ENOSPC, path,
              "disk full: drive " + drive + " has " + std::to_string(Ledger::instance().left(medium)) + " of its " +
                  std::to_string(medium.capacity) + " bytes left, \"" + path + "\" needs " +
                  std::to_string(wanted) + " more");
}

}  // namespace plat::posix
