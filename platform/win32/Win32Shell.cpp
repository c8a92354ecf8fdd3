// The Shell port over the Windows shell (SHFileOperation): the shell copies
// and deletes, and sends deletions to the Recycle Bin when undo is asked
// for. Its questions (replace, create folder, delete) are asked before,
// through the Ui port, as the other platform layers ask them, and the
// shell itself is told to ask nothing: the desktop program then shows the
// system's own dialogs, and the headless driver scripts the same questions
// on every platform. A shell dialog in a program without a display would
// wait for an operator who is not there.
#include "platform/win32/Win32Platform.h"

// The platform's headers come before <windows.h> (see Win32Libraries.cpp).
#include "platform/ShellDialogs.h"
#include "platform/ShellTexts.h"
#include "platform/WinPath.h"
#include "platform/win32/WideNames.h"

#include <windows.h>
#include <shellapi.h>

#include <set>

namespace plat::win32 {

namespace {

namespace text = shelltext;

/// One entry a source names.
struct Item {
  std::string path;  // full Windows path
  std::string name;  // name only, as on disk
  bool folder = false;
  uint64_t size = 0;  // bytes of a file
};

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

std::vector<Item> entriesOf(const std::string& mask) {
  std::vector<Item> items;
  const std::string folder = extractFilePath(mask);
  for (const auto& found : win32FileSystem().findFiles(mask, faAnyFile)) {
    if (isDotEntry(found.name)) continue;
    items.push_back(Item{folder + found.name, found.name, (found.attr & FILE_ATTRIBUTE_DIRECTORY) != 0, found.size});
  }
  return items;
}

/// Expands the sources: a mask gives every file and folder it matches, a
/// plain path itself. nullopt when a plain path does not exist; `failed`
/// then names it.
std::optional<std::vector<Item>> expandSources(const std::vector<std::string>& sources, std::string& failed) {
  std::vector<Item> items;
  std::set<std::string> seen;
  for (const auto& source : sources) {
    std::string full = win32FileSystem().expandFileName(source);
    if (!hasWildcards(full) && full.size() > 3 && full.back() == '\\') full.pop_back();
    auto found = entriesOf(full);
    if (!hasWildcards(full) && found.empty()) {
      failed = full;
      return std::nullopt;
    }
    for (auto& item : found)
      if (seen.insert(upperLatin(item.path)).second) items.push_back(std::move(item));
  }
  return items;
}

/// The list SHFileOperation takes: names separated by NUL, closed by a
/// second NUL.
std::wstring shellList(const std::vector<std::string>& paths) {
  std::wstring list;
  for (const auto& path : paths) {
    list += toWide(path).value_or(std::wstring());
    list += L'\0';
  }
  list += L'\0';
  return list;
}

/// Runs the shell's operation without any window of its own; true when all
/// was done.
bool runShell(UINT operation, const std::vector<std::string>& from, const std::vector<std::string>& to, FILEOP_FLAGS extra) {
  if (from.empty()) return true;
  const std::wstring fromList = shellList(from);
  const std::wstring toList = shellList(to);
  SHFILEOPSTRUCTW op{};
  op.wFunc = operation;
  op.pFrom = fromList.c_str();
  op.pTo = to.empty() ? nullptr : toList.c_str();
  op.fFlags = FILEOP_FLAGS(FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_SILENT | FOF_NOERRORUI | extra);
  return ::SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

bool confirmDeletion(const std::vector<Item>& items, bool toRecycleBin) {
  const unsigned flags = MB_YESNO | (toRecycleBin ? MB_ICONQUESTION : MB_ICONWARNING);
  std::string question;
  const char* caption;
  if (items.size() > 1) {
    question = text::fill(toRecycleBin ? text::kTrashMany : text::kDeleteMany, std::to_string(items.size()));
    caption = text::kDeleteManyCaption;
  } else if (items.front().folder) {
    question = text::fill(toRecycleBin ? text::kTrashFolder : text::kDeleteFolder, items.front().name);
    caption = text::kDeleteFolderCaption;
  } else {
    question = text::fill(toRecycleBin ? text::kTrashFile : text::kDeleteFile, items.front().name);
    caption = text::kDeleteFileCaption;
  }
  return askShell(question, caption, flags, false) == Reply::Yes;
}

// Read-only files go only when the operator agrees to each (or to all); a
// No or a Cancel refuses the whole deletion. The Recycle Bin takes folders
// whole, so only read-only files named directly are asked about there; a
// permanent deletion asks about every read-only file at every level.
class ReadOnlyCheck {
 public:
  explicit ReadOnlyCheck(bool toRecycleBin) : toRecycleBin_(toRecycleBin) {}

  bool allowed(const std::vector<Item>& items) {
    for (const auto& item : items) {
      if (item.folder) {
        if (!toRecycleBin_ && !allowed(entriesOf(item.path + "\\*"))) return false;
        continue;
      }
      const uint32_t attr = win32FileSystem().getAttributes(item.path);
      if (all_ || attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_READONLY) == 0) continue;
      switch (askShell(text::fill(toRecycleBin_ ? text::kTrashReadOnly : text::kDeleteReadOnly, item.name),
                       text::kDeleteFileCaption, MB_YESNOCANCEL | MB_ICONWARNING, true)) {
        case Reply::Yes: break;
        case Reply::YesToAll: all_ = true; break;
        default: return false;
      }
    }
    return true;
  }

 private:
  bool toRecycleBin_;
  bool all_ = false;
};

bool shellDelete(const ShellRequest& request) {
  ShellSession session(FO_DELETE, request.flags, request.progressTitle);
  std::string missing;
  auto items = expandSources(request.sources, missing);
  if (!items) {
    reportShellError(text::kDeleteErrorCaption, text::fill(text::kNotFound, missing));
    return false;
  }
  if (items->empty()) return true;  // a mask that matches nothing

  const bool toRecycleBin = (request.flags & FOF_ALLOWUNDO) != 0;
  if ((request.flags & FOF_NOCONFIRMATION) == 0) {
    if (!confirmDeletion(*items, toRecycleBin)) return false;
    ReadOnlyCheck readOnly(toRecycleBin);
    if (!readOnly.allowed(*items)) return false;
  }
  session.setTotal(items->size());
  if (!session.progress(0)) return false;
  std::vector<std::string> paths;
  for (const auto& item : *items) paths.push_back(item.path);
  if (!runShell(FO_DELETE, paths, {}, toRecycleBin ? FOF_ALLOWUNDO : 0)) {
    std::string left = items->front().name;
    for (const auto& item : *items)
      if (::GetFileAttributesW(toWide(item.path).value_or(L"").c_str()) != INVALID_FILE_ATTRIBUTES) {
        left = item.name;
        break;
      }
    reportShellError(text::kDeleteErrorCaption, text::fill(toRecycleBin ? text::kCannotTrash : text::kCannotDelete, left));
    return false;
  }
  return session.progress(items->size());
}

enum class Outcome { Done, Skipped, Failed, Aborted };

// The files of a copy, each with its target, gathered with the operator's
// answers before the shell copies them all in one operation.
class CopyPlan {
 public:
  explicit CopyPlan(bool replaceAll) : replaceAll_(replaceAll) {}

  Outcome add(const Item& source, const std::string& target) {
    auto& fs = win32FileSystem();
    if (source.folder) {
      if (sameText(includeTrailingBackslash(target).substr(0, source.path.size() + 1), source.path + "\\"))
        return failed(text::fill(text::kCannotCopy, source.name));
      if (!fs.directoryExists(target)) {
        if (fs.getAttributes(target) != INVALID_FILE_ATTRIBUTES) return failed(text::fill(text::kCannotCopy, source.name));
        folders_.push_back(target);
      }
      Outcome result = Outcome::Done;
      for (const auto& child : entriesOf(source.path + "\\*")) {
        Outcome outcome = add(child, target + "\\" + child.name);
        if (outcome == Outcome::Aborted) return outcome;
        if (outcome != Outcome::Done) result = Outcome::Failed;
      }
      return result;
    }
    if (sameText(source.path, target)) return failed(text::fill(text::kCopyOntoItself, source.name));
    if (fs.directoryExists(target)) return failed(text::fill(text::kCannotCopy, source.name));
    const uint32_t targetAttr = fs.getAttributes(target);
    const bool exists = targetAttr != INVALID_FILE_ATTRIBUTES;
    const bool readOnly = exists && (targetAttr & FILE_ATTRIBUTE_READONLY) != 0;
    if (exists && !replaceAll_) {
      switch (askShell(text::fill(readOnly ? text::kReplaceReadOnly : text::kReplace, extractFileName(target)),
                       text::kReplaceCaption, MB_YESNOCANCEL | MB_ICONQUESTION, true)) {
        case Reply::Yes: break;
        case Reply::YesToAll: replaceAll_ = true; break;
        case Reply::No: return Outcome::Skipped;
        case Reply::Cancel: return Outcome::Aborted;
      }
    }
    // The operator agreed to replace it: a read-only target gives way.
    if (readOnly && !fs.setAttributes(target, FILE_ATTRIBUTE_NORMAL))
      return failed(text::fill(text::kCannotCopy, source.name));
    from_.push_back(source.path);
    to_.push_back(target);
    bytes_ += source.size;
    return Outcome::Done;
  }

  bool run(ShellSession& session) {
    session.setTotal(bytes_);
    if (!session.progress(0)) return false;
    for (const auto& folder : folders_)
      if (!win32FileSystem().forceDirectories(folder)) {
        reportShellError(text::kCopyErrorCaption, text::fill(text::kCannotMakeDir, folder));
        return false;
      }
    if (!runShell(FO_COPY, from_, to_, FOF_MULTIDESTFILES)) {
      reportShellError(text::kCopyErrorCaption, text::fill(text::kCannotCopy, firstNotCopied()));
      return false;
    }
    // A new copy is a file not yet saved, whatever its original's marks.
    for (const auto& target : to_) (void)win32FileSystem().setAttributes(target, win32FileSystem().getAttributes(target) | FILE_ATTRIBUTE_ARCHIVE);
    return session.progress(bytes_);
  }

 private:
  Outcome failed(const std::string& message) {
    reportShellError(text::kCopyErrorCaption, message);
    return Outcome::Failed;
  }

  std::string firstNotCopied() const {
    for (size_t i = 0; i < from_.size(); ++i)
      if (win32FileSystem().fileSize(to_[i]) != win32FileSystem().fileSize(from_[i])) return extractFileName(from_[i]);
    return from_.empty() ? std::string() : extractFileName(from_.front());
  }

  bool replaceAll_;
  std::vector<std::string> from_, to_, folders_;
  uint64_t bytes_ = 0;
};

bool shellCopy(const ShellRequest& request) {
  ShellSession session(FO_COPY, request.flags, request.progressTitle);
  if (request.targets.size() != 1 || request.targets.front().empty()) {
    reportShellError(text::kCopyErrorCaption, text::kBadRequest);
    return false;
  }
  std::string missing;
  auto items = expandSources(request.sources, missing);
  if (!items) {
    reportShellError(text::kCopyErrorCaption, text::fill(text::kNotFound, missing));
    return false;
  }
  if (items->empty()) return true;  // a mask that matches nothing

  // One plain source to a name that is no folder and does not end in a
  // backslash: the name is the copy's. Otherwise the target is a folder.
  auto& fs = win32FileSystem();
  const std::string target = fs.expandFileName(request.targets.front());
  bool anyMask = false;
  for (const auto& source : request.sources) anyMask = anyMask || hasWildcards(source);
  std::string folder, singleName;
  if (target.back() != '\\' && !fs.directoryExists(target) && request.sources.size() == 1 && !anyMask) {
    folder = extractFilePath(target);
    singleName = extractFileName(target);
  } else {
    folder = includeTrailingBackslash(target);
  }
  if (!fs.directoryExists(folder)) {
    const uint16_t noAsk = FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION;
    if ((request.flags & noAsk) == 0 &&
        askShell(text::fill(text::kMakeDir, excludeTrailingBackslash(folder)), text::kMakeDirCaption,
                 MB_YESNO | MB_ICONQUESTION, false) != Reply::Yes)
      return false;
    if (!fs.forceDirectories(folder)) {
      reportShellError(text::kCopyErrorCaption, text::fill(text::kCannotMakeDir, folder));
      return false;
    }
  }

  CopyPlan plan((request.flags & FOF_NOCONFIRMATION) != 0);
  bool allDone = true;
  for (const auto& item : *items) {
    Outcome outcome = plan.add(item, folder + (singleName.empty() ? item.name : singleName));
    if (outcome == Outcome::Aborted) return false;
    if (outcome != Outcome::Done) allDone = false;
  }
  return plan.run(session) && allDone;
}

class Win32Shell final : public Shell {
 public:
  bool fileOperation(const ShellRequest& request) override {
    switch (request.operation) {
      case FO_COPY: return shellCopy(request);
      case FO_DELETE: return shellDelete(request);
      default: return false;  // moves and renames are not used by the system
    }
  }

  bool openLink(const std::string& link) override {
    auto wide = toWide(link);
    if (!wide) return false;
    return reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
  }
};

}  // namespace

Shell& win32Shell() {
  static Win32Shell instance;
  return instance;
}

}  // namespace plat::win32
