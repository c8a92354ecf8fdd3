/*
 * Looks up a top-level window by class alone; a name toWide cannot convert answers false.
 */
#include "platform/win32/WindowProbe.h"

#include <windows.h>

#include "platform/win32/WideNames.h"

namespace plat::win32 {

bool windowOfClassExists(const std::string& className) {
  auto wide = toWide(className);
  return wide && ::FindWindowW(wide->c_str(), nullptr) != nullptr;
}

}  // namespace plat::win32
