// The Win32 layer's small stores on the machine (%ProgramData%\Talvero\NAME:
// the saved marks' records, the locks): one file per full path, named by a
// hash of the path as Windows compares paths, so that every program and
// every operator of the station finds the same file for the same path.
#pragma once

#include <string>

namespace plat::win32 {

/// The store folder NAME, created on first use: below the machine's program
/// data, else the user's own, else TEMP. "" when none can be made.
std::wstring machineStore(const wchar_t* name);

/// A full path as Windows compares it: without the extended prefix ("\\?\"),
/// upper-cased in every script, without trailing backslashes (a drive's root
/// "C:\" keeps its own).
std::wstring comparedPath(const std::wstring& fullPath);

/// The file in `store` that stands for a compared path: FNV-1a over its
/// UTF-16 units, in hex, then `extension` (".mark"). The name is kept on
/// disk by earlier runs: it must never change.
std::wstring storeFileOf(const std::wstring& store, const std::wstring& comparedPath, const wchar_t* extension);

}  // namespace plat::win32
