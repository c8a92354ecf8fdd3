// Settings files of the configuration folder, found by bare name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::posix {

/// The bytes of the file `bareName` in the host folder `configDir`: the
/// exact name first, else the first entry whose name matches it
/// case-insensitively. nullopt when there is none, it is not a regular file
/// or it cannot be read (an empty `configDir` holds nothing).
std::optional<std::string> readConfigProfile(const std::string& configDir, std::string_view bareName);

}  // namespace plat::posix
