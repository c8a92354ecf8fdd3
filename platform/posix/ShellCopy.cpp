// The shell's copy: sources (files, folders, masks) into one target folder,
// or one file to a target file name. Each file is written aside under a
// temporary name in the target folder and renamed when complete (the file
// system's CopyFile does that), so a cancel or a failure never leaves a
// half file under the real name. An existing target draws the replace
// question: Yes, Yes to all, No (that file is skipped, and the operation
// then reports failure) or Cancel (the operation stops). A full target disk
// stops the operation too, after one box that says so: the operator is not
// shown the same failure for every file that is left. Two sources whose
// names differ only in case (a host folder can hold both) are both copied:
// the second draws its own question and keeps its own name beside the first.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <set>

#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"
#include "platform/posix/HostFiles.h"
#include "platform/posix/ShellSupport.h"
#include "platform/ShellTexts.h"

namespace plat::posix {
namespace {

namespace text = shelltext;

enum class Outcome { Done, Skipped, Failed, Aborted };

// Why a file could not be copied, in the words of the shell's box.
std::string copyFailureReason(int code) {
  switch (code) {
    case EACCES:
    case EPERM: return "нет доступа";
    case ENOENT: return "файл не найден";
    case EROFS: return "диск защищён от записи";
    case EIO: return "ошибка чтения или записи диска";
    case ENAMETOOLONG: return "слишком длинный путь";
    case EINVAL: return "недопустимое имя файла";
    case EISDIR: return "это папка";
    default: return "системная ошибка " + std::to_string(code);
  }
}

std::string cannotCopyText(const std::string& name, int code) {
  std::string text = text::fill(text::kCannotCopyBecause, name);
  const size_t at = text.rfind("%2");
  return text.replace(at, 2, copyFailureReason(code));
}

bool isInside(const std::string& host, const std::string& folderHost) {
  return host == folderHost || host.compare(0, folderHost.size() + 1, folderHost + "/") == 0;
}

class Copier {
 public:
  Copier(ShellSession& session, bool replaceAll) : session_(session), replace_(replaceAll) {}

  Outcome copyItem(const ShellItem& source, const std::string& target) {
    return source.folder ? copyFolder(source, target) : copyFile(source, target);
  }

 private:
  Outcome failed(const std::string& message) {
    reportShellError(text::kCopyErrorCaption, message);
    return Outcome::Failed;
  }

  Outcome copyFile(const ShellItem& source, const std::string& target) {
    const std::string targetHost = fs().hostPath(target);
    if (targetHost.empty()) return failed(text::fill(text::kCannotCopy, source.name));
    if (targetHost == source.host) return failed(text::fill(text::kCopyOntoItself, source.name));
    if (fs().directoryExists(target)) return failed(text::fill(text::kCannotCopy, source.name));
    if (hostBaseName(targetHost) != extractFileName(target) && written_.count(targetHost))
      return copyTwin(source, target, targetHost);
    const auto cleared = replace_.clear(target);
    switch (cleared.way) {
      case ReplaceQuestion::Way::Clear: break;
      case ReplaceQuestion::Way::Skip: return session_.progress(source.size) ? Outcome::Skipped : Outcome::Aborted;
      case ReplaceQuestion::Way::Cancel: return Outcome::Aborted;
      case ReplaceQuestion::Way::Refused: return failed(text::fill(text::kCannotCopy, source.name));
    }
    if (!fs().copyFile(source.path, target, false)) {
      const int code = lastError().code;
      const bool diskFull = code == ENOSPC;
      if (cleared.readOnly) (void)fs().setAttributes(target, cleared.formerAttr);
      if (diskFull) {
        reportShellError(text::kCopyErrorCaption, text::fill(text::kDiskFull, source.name));
        return Outcome::Aborted;
      }
      return failed(cannotCopyText(source.name, code));
    }
    written_.insert(fs().hostPath(target));
    return session_.progress(source.size) ? Outcome::Done : Outcome::Aborted;
  }

  // The target's name leads, case-insensitively, to a file this operation
  // has just copied from another source: the source is its case twin. It is
  // copied aside (so a limited medium counts its room) and renamed to its
  // own name, never over the twin.
  Outcome copyTwin(const ShellItem& source, const std::string& target, const std::string& twinHost) {
    const std::string name = extractFileName(target);
    switch (askShell(text::fill(text::kCaseTwin, name), text::kCaseTwinCaption, MB_YESNOCANCEL | MB_ICONQUESTION,
                     false)) {
      case Reply::Yes:
      case Reply::YesToAll: break;
      case Reply::No: return session_.progress(source.size) ? Outcome::Skipped : Outcome::Aborted;
      case Reply::Cancel: return Outcome::Aborted;
    }
    const std::string aside = extractFilePath(target) + "." + name + ".twin";
    if (!fs().copyFile(source.path, aside, true)) {
      if (lastError().code == ENOSPC) {
        reportShellError(text::kCopyErrorCaption, text::fill(text::kDiskFull, source.name));
        return Outcome::Aborted;
      }
      return failed(text::fill(text::kCannotCopy, source.name));
    }
    const std::string asideHost = fs().hostPath(aside);
    const std::string ownHost = joinHost(hostParent(twinHost), name);
    if (::renameat2(AT_FDCWD, asideHost.c_str(), AT_FDCWD, ownHost.c_str(), RENAME_NOREPLACE) != 0) {
      ::unlink(asideHost.c_str());
      return failed(text::fill(text::kCannotCopy, source.name));
    }
    written_.insert(ownHost);
    return session_.progress(source.size) ? Outcome::Done : Outcome::Aborted;
  }

  Outcome copyFolder(const ShellItem& source, const std::string& target) {
    const std::string targetHost = fs().hostPath(target);
    if (targetHost.empty() || isInside(targetHost, source.host))
      return failed(text::fill(text::kCannotCopy, source.name));
    if (!fs().directoryExists(target)) {
      if (fs().getAttributes(target) != INVALID_FILE_ATTRIBUTES)  // a file of that name
        return failed(text::fill(text::kCannotCopy, source.name));
      if (!fs().createDir(target)) return failed(text::fill(text::kCannotMakeDir, target));
    }
    Outcome result = Outcome::Done;
    const std::string prefix = includeTrailingBackslash(target);
    for (const auto& child : folderChildren(source)) {
      Outcome outcome = copyItem(child, prefix + child.name);
      if (outcome == Outcome::Aborted) return outcome;
      if (outcome != Outcome::Done) result = Outcome::Failed;
    }
    return result;
  }

  ShellSession& session_;
  ReplaceQuestion replace_;
  std::set<std::string> written_;  // host paths of the files copied so far
};

}  // namespace

bool shellCopy(const ShellRequest& request) {
  ShellSession session(FO_COPY, request.flags, request.progressTitle);
  if (request.targets.size() != 1 || request.targets.front().empty()) {
    reportShellError(text::kCopyErrorCaption, text::kBadRequest);
    return false;
  }
  auto items = sourceItems(request, text::kCopyErrorCaption);
  if (!items) return false;
  if (items->empty()) return true;  // a mask that matches nothing

  const auto destination = copyDestination(request);
  if (!destination) return false;

  uint64_t total = 0;
  for (const auto& item : *items) total += item.size;
  session.setTotal(total);
  if (!session.progress(0)) return false;

  Copier copier(session, (request.flags & FOF_NOCONFIRMATION) != 0);
  bool allDone = true;
  for (const auto& item : *items) {
    Outcome outcome = copier.copyItem(item, destination->targetOf(item));
    if (outcome == Outcome::Aborted) return false;
    if (outcome != Outcome::Done) allDone = false;
  }
  return allDone;
}

}  // namespace plat::posix
