#include "platform/posix/ShellSupport.h"

#include <filesystem>
#include <set>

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
      if (!sizeError) total += size;
    }
  }
  return total;
}

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

std::optional<ShellItem> itemOf(const std::string& folder, const FindData& found) {
  ShellItem item;
  item.windows = folder + found.name;
  item.host = fs().hostPath(item.windows);
  if (item.host.empty()) return std::nullopt;
  item.name = found.name;
  item.folder = (found.attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
  item.size = item.folder ? hostTreeSize(item.host) : found.size;
  return item;
}

}  // namespace

std::optional<std::vector<ShellItem>> expandSources(const std::vector<std::string>& sources,
                                                    std::string& failed) {
  std::vector<ShellItem> items;
  std::set<std::string> seen;
  auto add = [&](ShellItem item) {
    if (seen.insert(item.host).second) items.push_back(std::move(item));
  };
  for (const auto& source : sources) {
    std::string full = fs().expandFileName(source);
    if (hasWildcards(full)) {
      const std::string folder = extractFilePath(full);
      for (const auto& found : fs().findFiles(full, faAnyFile)) {
        if (isDotEntry(found.name)) continue;
        auto item = itemOf(folder, found);
        if (!item) {
          failed = folder + found.name;
          return std::nullopt;
        }
        add(std::move(*item));
      }
      continue;
    }
    // A plain path: a folder (a trailing backslash allowed) or a file.
    if (full.size() > 3 && full.back() == '\\') full.pop_back();
    auto found = fs().findFiles(full, faAnyFile);
    std::optional<ShellItem> item;
    if (!found.empty() && !isDotEntry(found.front().name))
      item = itemOf(extractFilePath(full), found.front());
    if (!item) {
      failed = full;
      return std::nullopt;
    }
    add(std::move(*item));
  }
  return items;
}

std::vector<ShellItem> folderChildren(const ShellItem& folder) {
  std::vector<ShellItem> children;
  const std::string prefix = includeTrailingBackslash(folder.windows);
  for (const auto& found : fs().findFiles(prefix + "*", faAnyFile)) {
    if (isDotEntry(found.name)) continue;
    if (auto item = itemOf(prefix, found)) children.push_back(std::move(*item));
  }
  return children;
}

}  // namespace plat::posix
