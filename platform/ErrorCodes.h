// The codes of PlatformError::code beyond the C library's own: the layers
// report errno values (the Windows layer translates GetLastError into
// them), and a drive without its medium has no errno on Windows, so the
// layers share one value for it.
#pragma once

#include <cerrno>

namespace plat {

#ifdef ENOMEDIUM
inline constexpr int kErrorNoMedium = ENOMEDIUM;
#else
inline constexpr int kErrorNoMedium = 0x4E4D;  // beyond every errno of the Windows C runtime
#endif

/// markSaved found the file identical to its verified copy but could not
/// store the mark (lastError().message says why: a file system without
/// extended attributes, no permission to change the file): the copy is
/// good, only the record of it is missing.
inline constexpr int kErrorMarkNotStored = 0x4D4E;  // beyond every errno, as kErrorNoMedium

/// savedMarkHolds found the file's time and size those marked but its
/// content no longer the one marked: nobody who keeps time stamps wrote it,
/// so it may have decayed on its disk.
inline constexpr int kErrorContentDecayed = 0x4443;  // beyond every errno, as kErrorNoMedium
inline constexpr const char* kDecayedText = "файл изменился, а время записи прежнее: возможно, он повреждён";

}  // namespace plat
