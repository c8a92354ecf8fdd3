// The volume serial number of a medium that is a host folder.
//
// Windows gives every formatted medium a 32-bit serial; here a medium is
// its drive's folder, so the serial is a 32-bit fold (FNV-1a) of what makes
// that folder itself: the file system's id (statvfs f_fsid, derived from
// the file system's UUID on ext4, xfs and btrfs), the folder's inode number
// and its birth time where the file system keeps one (statx). The same
// folder answers the same serial in every run; a diskette folder removed
// and made again (a diskette formatted again) answers a new one, even when
// the file system hands out the same inode number again.
#pragma once

#include <cstdint>
#include <string>

namespace plat::posix {

/// The serial of the medium whose root is `hostFolder`; answers 0 when
/// done, else the errno of the failure.
int mediumSerial(const std::string& hostFolder, uint32_t& serial);

}  // namespace plat::posix
