// The Libraries port over dlopen: "ZipDll.dll" is found as "libzipdll.so".
#pragma once

#include "platform/Library.h"

namespace plat::posix {

Libraries& posixLibraries();

}  // namespace plat::posix
