// The Shell port over the Windows shell (SHFileOperation): the shell copies
// and deletes, and sends deletions to the Recycle Bin when undo is asked
// for. Its questions (replace, create folder, delete) are asked before,
// through the Ui port, by the planning every platform layer shares
// (ShellQuestions.h), and the shell itself is told to ask nothing: the
// desktop program then shows the system's own dialogs, and the headless
// driver scripts the same questions on every platform. A shell dialog in a program without a display would
// wait for an operator who is not there.
//
// The shell takes no path of MAX_PATH characters or more (nor the API's
// extended form of one, ApiPaths.h): such files and the folders that hold
// them are copied and deleted through the file API instead, and the
// Recycle Bin, which keeps no such path, refuses them by name and length.
#include "platform/win32/Win32Platform.h"

#include <algorithm>

// The platform's headers come before <windows.h> (see Win32Libraries.cpp).
#include "platform/ShellDialogs.h"
#include "platform/ShellQuestions.h"
#include "platform/ShellTexts.h"
#include "platform/WinPath.h"
#include "platform/win32/ApiPaths.h"
#include "platform/win32/SavedMarks.h"
#include "platform/win32/WideNames.h"

#include <windows.h>
#include <shellapi.h>

namespace plat::win32 {

namespace {

namespace text = shelltext;

/// The entries the request's sources name (shellSources).
std::optional<std::vector<ShellEntry>> sourceEntries(const ShellRequest& request, const char* caption) {
  return shellSources<ShellEntry>(
      request, caption, [](ShellEntry entry) { return std::optional<ShellEntry>(std::move(entry)); },
      [](const ShellEntry& entry) { return upperLatin(entry.path); });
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

/// Whether the shell can take a path: shorter than MAX_PATH.
bool shellTakes(const std::string& path) { return windowsLength(path) < MAX_PATH; }

/// The first path of an entry's tree (the entry itself first) that the
/// shell cannot take; "" when it takes them all. A link is not walked into.
std::string pathBeyondShell(const std::string& path) {
  if (!shellTakes(path)) return path;
  const auto api = apiForm(path);
  const DWORD attributes = api ? ::GetFileAttributesW(api->c_str()) : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return std::string();
  for (const auto& child : shellEntriesIn(path))
    if (std::string beyond = pathBeyondShell(child.path); !beyond.empty()) return beyond;
  return std::string();
}

/// Why the Recycle Bin cannot take a path, for the error box.
std::string tooLongForTrash(const std::string& path) {
  return text::fill(text::kTooLongForTrash, path, std::to_string(windowsLength(path)));
}

/// The names in a folder (not "." and ".."), the folder in the API's form.
std::vector<std::wstring> namesIn(const std::wstring& apiFolder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data{};
  HANDLE search = ::FindFirstFileW((apiFolder + L"\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(search, &data));
  ::FindClose(search);
  return names;
}

/// Deletes a file, or a folder with all it holds, through the file API,
/// for what the shell cannot take: as the shell's own deletion, read-only
/// entries give way (the operator was asked) and a link goes itself, never
/// what it leads to. False with GetLastError set.
bool deleteThroughApi(const std::wstring& path) {
  const std::wstring api = apiForm(path);
  const DWORD attributes = ::GetFileAttributesW(api.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    const DWORD writable = attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
    if (!::SetFileAttributesW(api.c_str(), writable ? writable : FILE_ATTRIBUTE_NORMAL)) return false;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (!::DeleteFileW(api.c_str())) return false;
    dropSavedRecord(path);
    return true;
  }
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    for (const auto& name : namesIn(api))
      if (!deleteThroughApi(path + L"\\" + name)) return false;
  return ::RemoveDirectoryW(api.c_str());
}

bool deleteThroughApi(const std::string& path) {
  auto wide = toWide(path);
  if (!wide) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return deleteThroughApi(*wide);
}

/// Why a copy through the file API failed, in the words of the shell's box.
std::string copyFailureText(const std::string& name, DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return text::fill(text::kDiskFull, name);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return text::fill(text::kCannotCopyBecause, name, "нет доступа");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return text::fill(text::kCannotCopyBecause, name, "файл не найден");
    case ERROR_WRITE_PROTECT: return text::fill(text::kCannotCopyBecause, name, "диск защищён от записи");
    default: return text::fill(text::kCannotCopyBecause, name, "системная ошибка " + std::to_string(error));
  }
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

/// Deletes exactly the checked entries of `request` (Shell.h): a folder
/// the sources name that holds just what was checked goes whole, as the
/// shell takes a folder (into the Recycle Bin as one entry); any other
/// goes entry by entry, each file checked again and handed to the shell
/// alone right after, the folders last and only when empty.
bool deleteChecked(const ShellRequest& request, const std::vector<ShellEntry>& items, ShellSession& session,
                   bool toRecycleBin) {
  const FILEOP_FLAGS undo = toRecycleBin ? FOF_ALLOWUNDO : 0;
  auto stays = [&](const CheckedEntry& entry, const std::string& reason) {
    if (request.left) request.left->push_back({entry.path, reason});
  };
  auto failed = [&](const std::string& path) {
    reportShellError(text::kDeleteErrorCaption,
                     text::fill(toRecycleBin ? text::kCannotTrash : text::kCannotDelete, extractFileName(path)));
    return false;
  };
  session.setTotal(request.checked.size());
  if (!session.progress(0)) return false;
  // Each entry goes by itself, and what went cannot come back: once the
  // deletion runs, a cancel no longer stops it, as the shell's own one.
  WholeFolders whole;
  for (const auto& item : items) {
    const auto below = item.folder ? WholeFolders::below(item.path, request.checked) : std::nullopt;
    if (!below) continue;
    // A tree the shell cannot take whole goes entry by entry.
    if (!shellTakes(item.path) ||
        std::any_of(below->begin(), below->end(),
                    [&](const auto& entry) { return !shellTakes(item.path + "\\" + entry.first); }))
      continue;
    if (!runShell(FO_DELETE, {item.path}, {}, undo)) return failed(item.path);
    whole.gone(item.path, *below);
    (void)session.progress(below->size() + 1);
  }
  std::vector<const CheckedEntry*> folders;
  for (const auto& entry : request.checked) {
    if (whole.wentWhole(entry)) continue;
    if (entry.identity.folder) {
      folders.push_back(&entry);
      continue;
    }
    if (auto changed = checkedEntryChanged(entry)) {
      if (!changed->empty()) stays(entry, *changed);
    } else if (shellTakes(entry.path)) {
      if (!runShell(FO_DELETE, {entry.path}, {}, undo)) return failed(entry.path);
    } else if (toRecycleBin) {
      stays(entry, text::fill(text::kTooLongForTrashLeft, entry.path, std::to_string(windowsLength(entry.path))));
    } else if (!deleteThroughApi(entry.path)) {
      return failed(entry.path);
    }
    (void)session.progress(1);
  }
  for (const CheckedEntry* folder : folders) {
    if (auto changed = checkedEntryChanged(*folder)) {
      if (!changed->empty()) stays(*folder, *changed);
    } else if (!::RemoveDirectoryW(apiForm(folder->path).value_or(L"").c_str())) {
      if (::GetLastError() != ERROR_DIR_NOT_EMPTY) return failed(folder->path);
      stays(*folder, text::kFolderGained);
    }
    (void)session.progress(1);
  }
  return true;
}

bool shellDelete(const ShellRequest& request) {
  ShellSession session(FO_DELETE, request.flags, request.progressTitle);
  auto items = sourceEntries(request, text::kDeleteErrorCaption);
  if (!items) return false;
  if (items->empty()) return true;  // a mask that matches nothing

  if (!deletionAgreed(*items, request.flags)) return false;
  const bool toRecycleBin = (request.flags & FOF_ALLOWUNDO) != 0;
  if (!request.checked.empty()) return deleteChecked(request, *items, session, toRecycleBin);
  session.setTotal(items->size());
  if (!session.progress(0)) return false;
  // What the shell cannot take goes through the file API; the Recycle Bin
  // refuses it before anything is touched.
  std::vector<std::string> paths, direct;
  for (const auto& item : *items) {
    const std::string beyond = pathBeyondShell(item.path);
    if (beyond.empty()) {
      paths.push_back(item.path);
    } else if (toRecycleBin) {
      reportShellError(text::kDeleteErrorCaption, tooLongForTrash(beyond));
      return false;
    } else {
      direct.push_back(item.path);
    }
  }
  if (!runShell(FO_DELETE, paths, {}, toRecycleBin ? FOF_ALLOWUNDO : 0)) {
    std::string left = items->front().name;
    for (const auto& item : *items)
      if (::GetFileAttributesW(apiForm(item.path).value_or(L"").c_str()) != INVALID_FILE_ATTRIBUTES) {
        left = item.name;
        break;
      }
    reportShellError(text::kDeleteErrorCaption, text::fill(toRecycleBin ? text::kCannotTrash : text::kCannotDelete, left));
    return false;
  }
  for (const auto& path : direct)
    if (!deleteThroughApi(path)) {
      reportShellError(text::kDeleteErrorCaption, text::fill(text::kCannotDelete, extractFileName(path)));
      return false;
    }
  return session.progress(items->size());
}

enum class Outcome { Done, Skipped, Failed, Aborted };

// The files of a copy, each with its target, gathered with the operator's
// answers before the shell copies them all in one operation.
class CopyPlan {
 public:
  explicit CopyPlan(bool replaceAll) : replace_(replaceAll) {}

  Outcome add(const ShellEntry& source, const std::string& target) {
    auto& fs = win32FileSystem();
    if (source.folder) {
      if (sameText(includeTrailingBackslash(target).substr(0, source.path.size() + 1), source.path + "\\"))
        return failed(text::fill(text::kCannotCopy, source.name));
      if (!fs.directoryExists(target)) {
        if (fs.getAttributes(target) != INVALID_FILE_ATTRIBUTES) return failed(text::fill(text::kCannotCopy, source.name));
        folders_.push_back(target);
      }
      Outcome result = Outcome::Done;
      for (const auto& child : shellEntriesIn(source.path)) {
        Outcome outcome = add(child, target + "\\" + child.name);
        if (outcome == Outcome::Aborted) return outcome;
        if (outcome != Outcome::Done) result = Outcome::Failed;
      }
      return result;
    }
    if (sameText(source.path, target)) return failed(text::fill(text::kCopyOntoItself, source.name));
    if (fs.directoryExists(target)) return failed(text::fill(text::kCannotCopy, source.name));
    switch (replace_.clear(target).way) {
      case ReplaceQuestion::Way::Clear: break;
      case ReplaceQuestion::Way::Skip: return Outcome::Skipped;
      case ReplaceQuestion::Way::Cancel: return Outcome::Aborted;
      case ReplaceQuestion::Way::Refused: return failed(text::fill(text::kCannotCopy, source.name));
    }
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
    // The shell copies what it can take, in one operation; the rest goes
    // through the file API.
    std::vector<std::string> shellFrom, shellTo;
    std::vector<size_t> direct;
    for (size_t i = 0; i < from_.size(); ++i) {
      if (shellTakes(from_[i]) && shellTakes(to_[i])) {
        shellFrom.push_back(from_[i]);
        shellTo.push_back(to_[i]);
      } else {
        direct.push_back(i);
      }
    }
    if (!runShell(FO_COPY, shellFrom, shellTo, FOF_MULTIDESTFILES)) {
      reportShellError(text::kCopyErrorCaption, text::fill(text::kCannotCopy, firstNotCopied()));
      return false;
    }
    for (size_t i : direct) {
      const auto from = apiForm(from_[i]);
      const auto to = apiForm(to_[i]);
      if (!from || !to || !::CopyFileW(from->c_str(), to->c_str(), FALSE)) {
        reportShellError(text::kCopyErrorCaption,
                         copyFailureText(extractFileName(from_[i]), from && to ? ::GetLastError() : ERROR_INVALID_NAME));
        return false;
      }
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

  ReplaceQuestion replace_;
  std::vector<std::string> from_, to_, folders_;
  uint64_t bytes_ = 0;
};

bool shellCopy(const ShellRequest& request) {
  ShellSession session(FO_COPY, request.flags, request.progressTitle);
  if (request.targets.size() != 1 || request.targets.front().empty()) {
    reportShellError(text::kCopyErrorCaption, text::kBadRequest);
    return false;
  }
  auto items = sourceEntries(request, text::kCopyErrorCaption);
  if (!items) return false;
  if (items->empty()) return true;  // a mask that matches nothing

  const auto destination = copyDestination(request);
  if (!destination) return false;

  CopyPlan plan((request.flags & FOF_NOCONFIRMATION) != 0);
  bool allDone = true;
  for (const auto& item : *items) {
    Outcome outcome = plan.add(item, destination->targetOf(item));
    if (outcome == Outcome::Aborted) return false;
    if (outcome != Outcome::Done) allDone = false;
  }
  return plan.run(session) && allDone;
}

class Win32Shell final : public CopyDeleteShell {
 public:
  bool copyFiles(const ShellRequest& request) override { return shellCopy(request); }
  bool deleteFiles(const ShellRequest& request) override { return shellDelete(request); }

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
