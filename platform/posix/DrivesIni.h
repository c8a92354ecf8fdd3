// Reading the drive table file DRIVES.INI.
//
//   [A:]
//   Path=/media/floppy      ; host folder that is the drive's root
//   Type=removable          ; fixed | removable | network | cdrom | ramdisk
//   Capacity=1457664        ; optional: size of the medium in bytes
//
// The INI reader keeps the Windows semantics, where ';' after a value is part
// of it; this file is written by hand on Linux with trailing comments, so a
// ';' preceded by blanks ends the value here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Expected.h"
#include "platform/posix/PosixPlatform.h"

namespace plat::posix {

/// Parses the file's bytes into the drives, by letter, A first; a relative
/// Path is relative to `configFolder`. Fails on the first entry that is
/// wrong, saying which and why in the operator's words.
Expected<std::vector<DriveEntry>> parseDrivesIni(std::string_view bytes, const std::string& configFolder);

/// The value without a trailing " ; comment" and without surrounding quotes.
std::string stripInlineComment(std::string_view value);

}  // namespace plat::posix
