// Where the Win32 layer keeps a cleared ARCHIVE bit's state: one small
// record per file in the machine's store (%ProgramData%\Talvero\SavedMarks),
// named by the file's full path.
//
// Why not in the file itself (an NTFS alternate data stream): Wine keeps no
// alternate streams (a name "FILE:stream" becomes a second ordinary file
// beside FILE, which every listing then shows), and Wine reports ARCHIVE on
// every file whatever SetFileAttributes stored. The record holds what
// ARCHIVE alone cannot: the file's stamp when its ARCHIVE was cleared and,
// for a verified save, a digest of its content. Where the file system
// keeps the cleared bit (Windows), the bit itself tells whether the file
// was written since; where it does not (Wine), the stamp does. A record of
// a file renamed, replaced or deleted behind the layer's back simply no
// longer matches the file found under its name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/FileContent.h"

namespace plat::win32 {

struct SavedRecord {
  FileStamp stamp;                 // the file's stamp when ARCHIVE was cleared
  bool archiveKept = false;        // the file system itself kept the cleared bit
  std::optional<uint64_t> digest;  // only a mark made from a verified save has one
};

/// The record of the file at `fullPath` (a full Windows path in UTF-16);
/// nullopt when there is none or it is damaged.
std::optional<SavedRecord> loadSavedRecord(const std::wstring& fullPath);
/// Stores the record (replacing one); false with GetLastError set.
bool storeSavedRecord(const std::wstring& fullPath, const SavedRecord& record);
/// Forgets the record of a file (if any).
void dropSavedRecord(const std::wstring& fullPath);

/// Whether the record hides the ARCHIVE bit the file system reports for a
/// file with this stamp: the bit was cleared and the file has not been
/// written since.
bool recordHidesArchive(const SavedRecord& record, const FileStamp& stamp);

}  // namespace plat::win32
