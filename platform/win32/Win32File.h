// The File port's object over a Windows file handle.
#pragma once

#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace plat::win32 {

/// Takes ownership of `handle` (a HANDLE) of the file at `path` (Windows
/// path, for messages). `append`: every write goes to the end.
std::unique_ptr<File> makeWin32File(void* handle, std::string path, bool append);

}  // namespace plat::win32
