/*
 * Expands one mask into SourceFile records by listing folders through plat::fs(). expandMask
 * settles the folder to search, the name mask and the stored prefix, and walk then appends matches
 * to one shared vector, calling itself for subfolders. The disk path comes from the expanded mask
 * but the stored prefix from the mask as written, so the two are carried side by side. A file that
 * has no host path is still recorded, with its error code, while such a subfolder ends the
 * expansion with an EngineError.
 */
#include "engine/MaskExpansion.h"

#include "engine/FileFailures.h"

#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"

namespace zipdll ZIPDLL_HIDDEN {

namespace {

// A drive prefix or a leading separator is enough to count as not relative, so "C:A.TXT" and
// "\A.TXT" are both left without the root folder.
bool isRelative(std::string_view path) {
  return !(path.size() >= 1 && (path[0] == '\\' || path[0] == '/')) &&
         !(path.size() >= 2 && path[1] == ':');
}

bool isDots(const std::string& name) { return name == "." || name == ".."; }

// Names are appended directly, so folder must end in a backslash and prefix must be empty or end
// in '/'.
void walk(const std::string& folder, const std::string& nameMask, const std::string& prefix,
          const MaskOptions& options, std::vector<SourceFile>& found) {
  auto& fs = plat::fs();
  const uint32_t hiddenBits = plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM;
  for (const auto& entry : fs.findFiles(folder + nameMask, plat::faAnyFile)) {
    if (entry.attr & plat::FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!options.includeHidden && (entry.attr & hiddenBits)) continue;
    SourceFile file;
    file.windowsPath = folder + entry.name;
    file.hostPath = fs.hostPath(file.windowsPath);
    // The error is read straight after hostPath, before another platform call can replace it.
    if (file.hostPath.empty()) file.hostError = plat::lastError().code;
    file.storedName = prefix + entry.name;
    file.size = entry.size;
    file.dosDateTime = uint32_t(entry.time);
    file.unixTime = entry.unixTime;
    file.attributes = entry.attr;
    found.push_back(std::move(file));
  }
  if (!options.recurse) return;
  // A second listing with "*" is needed because the name mask applies to files only: "*.TXT" would
  // not find the folder "0403". Skipping "." and ".." keeps the walk from re-entering its own
  // folder or its parent.
  for (const auto& entry : fs.findFiles(folder + "*", plat::faAnyFile)) {
    if (!(entry.attr & plat::FILE_ATTRIBUTE_DIRECTORY) || isDots(entry.name)) continue;
    if (!options.includeHidden && (entry.attr & hiddenBits)) continue;
    // A link to a folder may lead anywhere, up to the drive's root: the walk
    // stays in the folders that are there.
    if (entry.attr & plat::FILE_ATTRIBUTE_REPARSE_POINT) continue;
    const std::string subfolder = folder + entry.name;
    if (fs.hostPath(subfolder).empty()) throw EngineError(unreachableFolderText(subfolder, plat::lastError().code));
    walk(subfolder + "\\", nameMask, prefix + entry.name + "/", options, found);
  }
}

}  // namespace

std::string storedFolderOf(std::string_view maskFolder) {
  if (maskFolder.size() >= 2 && maskFolder[1] == ':') maskFolder.remove_prefix(2);
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound is inclusive so that the last part is handled too; empty parts are dropped, which
  // collapses doubled separators. "A\..\..\B\" gives "B/": the first ".." removes A, the second
  // finds nothing to remove.
  while (start <= maskFolder.size()) {
    size_t end = maskFolder.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = maskFolder.size();
    std::string part(maskFolder.substr(start, end - start));
    if (part == "..") {
      // A leading ".." only says where the folder is; an inner one goes up.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string prefix;
  for (const auto& part : parts) prefix += part + "/";
  return prefix;
}

std::vector<SourceFile> expandMask(const std::string& mask, const MaskOptions& options) {
  auto& fs = plat::fs();
  std::string written = mask;
  std::string located =
      !options.rootDirectory.empty() && isRelative(mask) ? options.rootDirectory + mask : mask;
  std::string full = fs.expandFileName(located);
  std::string folder = plat::extractFilePath(full);
  std::string nameMask = plat::extractFileName(full);
  // A folder named without a wildcard stands for everything in it.
  if (!plat::hasWildcards(full) && !nameMask.empty() && fs.directoryExists(full)) {
    folder = plat::includeTrailingBackslash(full);
    nameMask = "*.*";
    // The backslash makes the folder itself part of the prefix: "DATA" becomes "DATA\" and its
    // files are stored under "DATA/".
    written = plat::includeTrailingBackslash(mask);
  }
  if (nameMask.empty()) nameMask = "*.*";
  std::vector<SourceFile> found;
  walk(folder, nameMask, storedFolderOf(plat::extractFilePath(written)), options, found);
  return found;
}

}  // namespace zipdll
