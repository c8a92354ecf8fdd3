// The Libraries port over LoadLibrary: "ZipDll.dll" is its own file name.
#pragma once

#include "platform/Library.h"

namespace plat::win32 {

Libraries& win32Libraries();

}  // namespace plat::win32
