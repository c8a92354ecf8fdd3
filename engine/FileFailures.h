// What the operator is told when a file of the masks cannot be packed: the
// file named by its Windows path, and what happened, in Russian.
#pragma once

#include <string>
#include <string_view>

#include "engine/EngineCommon.h"

namespace zipdll ZIPDLL_HIDDEN {

/// The file could not be reached or read; `errorCode` is the errno of the
/// failed call (EINVAL: the platform refused the name itself).
std::string unreadableFileText(std::string_view windowsPath, int errorCode);

/// The file changed between being found and being read.
std::string changedFileText(std::string_view windowsPath);

/// Two files whose names would be one entry name (the same Windows name,
/// once in UTF-8 and once in code-page bytes).
std::string sameEntryNameText(std::string_view firstPath, std::string_view secondPath, std::string_view entryName);

/// A folder to walk into could not be reached: its files would be lost.
std::string unreachableFolderText(std::string_view windowsPath, int errorCode);

}  // namespace zipdll
