// Whether a top-level window of a class runs on this desktop (FindWindow):
// the desktop front end's Ui asks it for the processing software's window.
#pragma once

#include <string>

namespace plat::win32 {

/// True when a top-level window of class `className` exists.
bool windowOfClassExists(const std::string& className);

}  // namespace plat::win32
