// Product identity shown by the About window and the programs' --version.
#pragma once

namespace talvero {
extern const char* const kProductName;
extern const char* const kVersion;
}  // namespace talvero
