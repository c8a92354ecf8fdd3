// Turns the masks of a run into the files to pack, on the calling thread.
//
// A mask is a Windows path with wildcards in its name part, relative to the
// current folder (or to the run's base folder) or full. Files are found
// through the platform layer (drive table, case-insensitive names). Each
// file's stored name is the mask's folder as written, without drive, leading
// "..\", ".\" and backslashes, with '/' between folders, followed by the
// subfolders walked and the file's own name:
//   "..\RESULT\0403\0403????.RE?" stores "RESULT/0403/0403011A.RE1".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineCommon.h"

namespace zipdll ZIPDLL_HIDDEN {

struct SourceFile {
  std::string windowsPath;  // full Windows path (UTF-8, or code-page bytes as the disk has them)
  std::string hostPath;     // resolved here, read by the workers; empty when it cannot be
  int hostError = 0;        // errno of the failed resolution when hostPath is empty
  std::string storedName;   // '/' between folders, parts as in windowsPath
  uint64_t size = 0;
  uint32_t dosDateTime = 0; // packed MS-DOS local time
  int64_t unixTime = 0;     // seconds since 1970 (UTC)
  uint32_t attributes = 0;  // Windows attribute bits
};

struct MaskOptions {
  std::string rootDirectory;  // base folder with '\' or empty
  bool recurse = false;
  bool includeHidden = false;
};

/// The stored folder prefix of a mask's folder part ("..\RESULT\0403\" ->
/// "RESULT/0403/"; "C:\" -> "").
std::string storedFolderOf(std::string_view maskFolder);

/// The files one mask matches, in the platform's listing order (sorted by
/// name), subfolders after the files of their folder. A subfolder that the
/// walk cannot enter (its name is one Windows refuses) is an EngineError
/// naming it: the files in it would otherwise be left out unseen.
std::vector<SourceFile> expandMask(const std::string& mask, const MaskOptions& options);

}  // namespace zipdll
