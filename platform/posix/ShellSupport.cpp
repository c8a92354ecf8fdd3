/*
 * Turns a request's sources, or the contents of one folder, into items that carry a host path.
 * Both ways build their items with itemOf, which yields nothing for an entry without a host path
 * and gives a folder the summed size of its files.
 */
#include "platform/posix/ShellSupport.h"

#include <filesystem>

#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"

namespace plat::posix {
namespace {

uint64_t hostTreeSize(const std::string& host) {
  namespace fsys = std::filesystem;
  uint64_t total = 0;
  std::error_code ec;
  for (fsys::recursive_directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) {
      auto size = it->file_size(sizeError);
      // On an error file_size answers the largest uintmax_t, which would wrap the total, so such a
      // file adds nothing.
      if (!sizeError) total += size;
    }
  }
  return total;
}

std::optional<ShellItem> itemOf(ShellEntry entry) {
  ShellItem item{std::move(entry), {}};
  item.host = fs().hostPath(item.path);
  if (item.host.empty()) return std::nullopt;
  if (item.folder) item.size = hostTreeSize(item.host);
  return item;
}

}  // namespace

std::optional<std::vector<ShellItem>> sourceItems(const ShellRequest& request, const char* caption) {
  // Two names of one host entry (another case, a second drive letter) count once.
  return shellSources<ShellItem>(request, caption, itemOf, [](const ShellItem& item) { return item.host; });
}

// An entry that has no host path is left out without an error.
std::vector<ShellItem> folderChildren(const ShellItem& folder) {
  std::vector<ShellItem> children;
  for (auto& entry : shellEntriesIn(folder.path))
    if (auto item = itemOf(std::move(entry))) children.push_back(std::move(*item));
  return children;
}

}  // namespace plat::posix
