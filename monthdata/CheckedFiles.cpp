/*
 * Records which files and folders are to be deleted, has the shell delete just those, and words
 * the result for the user. CheckMaskEntries and CheckFolderEntries fill a CheckedFiles, which
 * ShellDeleteChecked then takes. Top-level paths go to named as the shell's sources, while entries
 * holds everything found beneath them with its identity. After the deletion the same roots are
 * listed again, so that newcomers are reported along with the links and whatever the shell left.
 */
#include "monthdata/CheckedFiles.h"

#include <functional>
#include <set>

#include "monthdata/MonthPaths.h"
#include "monthdata/arcdata.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"

namespace {

// Caps the names in a message, not its count: for 12 entries the heading says 12, then come ten
// names and an ellipsis.
constexpr size_t kMaxLeftNamed = 10;
constexpr const char* kAppeared = "появился после проверки";
constexpr const char* kLink = "ссылка: ссылки не удаляются";

bool isDots(const std::string& name) { return name == "." || name == ".."; }

// Nothing inside a folder counts as saved: the folder never does.
const std::function<bool()> kUnmarked = [] { return false; };

// Adds an entry, a folder after everything in it; a link is only named,
// never followed. False when the entry is gone already or is a link.
bool addEntry(const std::string& path, const std::function<bool()>& marked, CheckedFiles& set) {
  auto identity = plat::fs().identify(path);
  if (!identity) return false;  // gone already: nothing to delete
  if (identity->link) {
    set.links.push_back(path);
    return false;
  }
  if (identity->folder) {
    // The recursion runs before the folder's own push_back, so for folder a holding b.txt the
    // entries are a\b.txt, then a. A nested link or vanished file is skipped without stopping its
    // parent from being added.
    for (const auto& f : plat::fs().findFiles(plat::includeTrailingBackslash(path) + "*", plat::faAnyFile))
      if (!isDots(f.name)) addEntry(plat::includeTrailingBackslash(path) + f.name, kUnmarked, set);
  }
  // marked() is called only here, so the check is not made for links or entries already gone.
  set.entries.push_back({path, *identity, marked()});
  return true;
}

// Every entry under a root now: a mask's matches, a folder's whole tree.
void listUnder(const std::string& path, bool isMask, std::vector<std::string>& found) {
  const std::string folder = isMask ? plat::extractFilePath(path) : plat::includeTrailingBackslash(path);
  for (const auto& f : plat::fs().findFiles(isMask ? path : folder + "*", plat::faAnyFile)) {
    if (isDots(f.name)) continue;
    found.push_back(folder + f.name);
    // A reparse point is listed but not entered, which keeps the walk inside the root and out of
    // link cycles.
    if ((f.attr & plat::FILE_ATTRIBUTE_DIRECTORY) && !(f.attr & plat::FILE_ATTRIBUTE_REPARSE_POINT))
      listUnder(folder + f.name, false, found);
  }
}

// The name the box shows: the path below the workstation root.
std::string shownName(const std::string& path) {
  // The prefix is compared without regard to case; a path outside the root, or an empty RootDir,
  // gives the full path.
  if (!RootDir.empty() && plat::sameText(path.substr(0, RootDir.size()), RootDir)) return path.substr(RootDir.size());
  return path;
}

}  // namespace

void CheckMaskEntries(const std::string& Mask, int32_t Stamp, CheckedFiles& Set) {
  // Recorded even when nothing matches, so a file that turns up later under this mask is still
  // reported.
  Set.roots.push_back(Mask);
  const std::string folder = plat::extractFilePath(Mask);
  for (const auto& f : plat::fs().findFiles(Mask, plat::faAnyFile)) {
    if (isDots(f.name)) continue;
    const std::string path = folder + f.name;
    bool saved = false;
    // The lambda also stores its result in saved, which the firstFresh test below reads; the value
    // counts only when addEntry succeeds.
    if (!addEntry(path, [&] { return saved = SavedSince(path, f, Stamp); }, Set)) continue;
    Set.named.push_back(path);
    if (!saved && Set.firstFresh.empty()) Set.firstFresh = f.name;
  }
}

void CheckFolderEntries(const std::string& Folder, CheckedFiles& Set) {
  const std::string folder = plat::excludeTrailingBackslash(Folder);
  Set.roots.push_back(folder);
  // A folder that is gone or is a link does not become a source for the shell.
  if (addEntry(folder, kUnmarked, Set)) Set.named.push_back(folder);
}

bool ShellDeleteChecked(uint16_t RecycleFlag, const CheckedFiles& Set, const std::string& Title,
                        std::vector<plat::LeftEntry>& Left) {
  plat::ShellRequest request;
  request.operation = plat::FO_DELETE;
  request.flags = static_cast<uint16_t>(RecycleFlag | plat::FOF_SIMPLEPROGRESS);
  request.sources = Set.named;
  request.checked = Set.entries;
  request.left = &Left;
  request.progressTitle = Title;
  // With nothing named the shell is not called, yet the listing below still runs. If the operation
  // fails, the function returns before adding newcomers or links to Left.
  if (!Set.named.empty() && !plat::shell().fileOperation(request)) return false;

  // What appeared since the check stays too, and is named.
  std::set<std::string> known;
  // Keys are upper-cased so that a path differing only in case is not taken for a new one.
  for (const auto& entry : Set.entries) known.insert(plat::upperLatin(entry.path));
  for (const auto& left : Left) known.insert(plat::upperLatin(left.path));
  for (const auto& link : Set.links) known.insert(plat::upperLatin(link));
  for (const auto& root : Set.roots) {
    std::vector<std::string> now;
    listUnder(root, plat::hasWildcards(root), now);
    for (const auto& path : now)
      if (known.insert(plat::upperLatin(path)).second) Left.push_back({path, kAppeared});
  }
  for (const auto& link : Set.links) Left.push_back({link, kLink});
  return true;
}

std::string LeftFilesText(const std::vector<plat::LeftEntry>& Left) {
  std::string text = "Оставлены на месте, не удалены: " + std::to_string(Left.size());
  for (size_t i = 0; i < Left.size() && i < kMaxLeftNamed; ++i)
    text += "\r" + shownName(Left[i].path) + " — " + Left[i].reason;
  if (Left.size() > kMaxLeftNamed) text += "\r…";
  return text;
}

// Here an entry's reason holds the name the file was restored under, when its own was taken; empty
// means it got its old name back.
std::string PutBackFilesText(const std::vector<plat::LeftEntry>& PutBack) {
  std::string text = "Удаление было прервано. Файлы возвращены на место: " + std::to_string(PutBack.size());
  for (size_t i = 0; i < PutBack.size() && i < kMaxLeftNamed; ++i) {
    text += "\r" + shownName(PutBack[i].path);
    if (!PutBack[i].reason.empty()) text += " — под именем " + PutBack[i].reason + " (имя уже занято)";
  }
  if (PutBack.size() > kMaxLeftNamed) text += "\r…";
  return text;
}
