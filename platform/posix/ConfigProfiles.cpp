/*
 * Finds a settings file in one host folder by bare name, ignoring case only when the exact
 * spelling is no regular file, and returns its bytes whole; a failed lookup, open or read ends as
 * nullopt.
 */
#include "platform/posix/ConfigProfiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/WinPath.h"

namespace plat::posix {

namespace {

std::optional<std::string> readHostFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::string> readConfigProfile(const std::string& configDir, std::string_view bareName) {
  if (configDir.empty()) return std::nullopt;
  const std::filesystem::path dir = configDir;

  std::error_code ec;
  std::filesystem::path found;
  if (std::filesystem::is_regular_file(dir / std::string(bareName), ec)) {
    found = dir / std::string(bareName);
  } else {
    // A folder that cannot be listed sets ec, so the loop ends and found stays empty. Directory
    // order is unspecified: of several names differing only in case, whichever is listed first
    // wins.
    for (std::filesystem::directory_iterator it(dir, ec), last; !ec && it != last; it.increment(ec)) {
      if (sameText(it->path().filename().string(), bareName) && it->is_regular_file(ec)) {
        found = it->path();
        break;
      }
    }
  }
  if (found.empty()) return std::nullopt;
  return readHostFile(found);
}

}  // namespace plat::posix
