// The shell's delete. Every question is asked before anything is touched
// (ShellQuestions.h), and the deletion runs in two phases so that a
// refusal, a cancel in the progress window or a failure part-way deletes
// nothing:
//   1. each entry is moved aside: into the trash (FOF_ALLOWUNDO), or into a
//      hidden staging folder beside it (a rename within its folder);
//      a cancel or a failure here moves everything back;
//   2. without the trash, the staging folders are removed.
// A deletion of checked entries (the guarded deletions) checks each file
// again right before it moves aside, and its identity once more after the
// move, where no program can reach it by its name any more: a file that
// changed meanwhile is put back and stays. The staging folders carry the
// deleting program's process number, so that the next run can tell a
// deletion that was killed half-way and put its files back.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>

#include "platform/DateTime.h"
#include "platform/FaultPoint.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"
#include "platform/posix/HostFiles.h"
#include "platform/posix/ShellSupport.h"
#include "platform/ShellTexts.h"
#include "platform/posix/Trash.h"

namespace plat::posix {
namespace {

namespace text = shelltext;

const std::string kStagingPrefix = ".~talvero-deleting-";

TDateTime localNow() {
  if (ports().clock) return clock().now();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return encodeDateTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                         tm.tm_sec, 0});
}

// Phase 1 and 2 of a deletion: entries moved aside, then removed or kept.
class Deletion {
 public:
  explicit Deletion(bool toTrash) : toTrash_(toTrash), when_(localNow()) {}

  /// Moves the entry aside; false (lastError set) when it cannot be.
  bool moveAside(const ShellItem& item) {
    lastMoved_.clear();
    struct stat st{};
    if (::lstat(item.host.c_str(), &st) != 0) return true;  // went with a folder named before
    if (toTrash_) {
      auto entry = moveToTrash(item.host, when_);
      if (!entry) return false;
      trashed_.push_back(*entry);
      lastMoved_ = entry->trashedHost;
      faultPoint("delete-moved-aside");
      return true;
    }
    const std::string stage = stagingFolder(hostParent(item.host));
    if (stage.empty()) return false;
    std::string staged = joinHost(stage, hostBaseName(item.host));
    if (::rename(item.host.c_str(), staged.c_str()) != 0)
      return failErrno(errno, item.host, "cannot move aside");
    staged_.push_back({item.host, staged});
    lastMoved_ = staged;
    faultPoint("delete-moved-aside");
    return true;
  }

  /// Where the last entry moved aside now is; empty when it had gone.
  const std::string& lastMoved() const { return lastMoved_; }

  /// Puts the last entry moved aside back.
  void undoLast() {
    if (lastMoved_.empty()) return;
    if (toTrash_) {
      (void)restoreFromTrash(trashed_.back());
      trashed_.pop_back();
    } else {
      ::rename(staged_.back().second.c_str(), staged_.back().first.c_str());
      staged_.pop_back();
    }
    lastMoved_.clear();
  }

  /// Puts everything moved aside back.
  void undo() {
    for (auto it = trashed_.rbegin(); it != trashed_.rend(); ++it) (void)restoreFromTrash(*it);
    for (auto it = staged_.rbegin(); it != staged_.rend(); ++it)
      ::rename(it->second.c_str(), it->first.c_str());
    removeStagingFolders();
    trashed_.clear();
    staged_.clear();
  }

  /// Removes what was staged; an entry that cannot be removed whole is put
  /// back (what remains of it). Answers the first failed entry's original
  /// path, empty when all went.
  std::string purge() {
    std::string failed;
    for (const auto& [original, staged] : staged_) {
      std::error_code ec;
      std::filesystem::remove_all(staged, ec);
      if (ec) {
        ::rename(staged.c_str(), original.c_str());
        if (failed.empty()) failed = original;
      }
      faultPoint("delete-staged-removed");
    }
    removeStagingFolders();
    staged_.clear();
    return failed;
  }

 private:
  std::string stagingFolder(const std::string& parent) {
    auto found = stages_.find(parent);
    if (found != stages_.end()) return found->second;
    std::string pattern = joinHost(parent, kStagingPrefix + std::to_string(::getpid()) + "-XXXXXX");
    if (!::mkdtemp(pattern.data())) {
      failErrno(errno, parent, "cannot prepare the deletion in");
      return "";
    }
    stages_[parent] = pattern;
    return pattern;
  }

  void removeStagingFolders() {
    for (const auto& [parent, stage] : stages_) ::rmdir(stage.c_str());
    stages_.clear();
  }

  bool toTrash_;
  TDateTime when_;
  std::vector<TrashedEntry> trashed_;
  std::vector<std::pair<std::string, std::string>> staged_;  // original, staged
  std::map<std::string, std::string> stages_;                // parent -> staging folder
  std::string lastMoved_;
};

// Whether a folder moved aside still holds exactly `below` (checkedBelow),
// looked at where it is now.
bool movedTreeHolds(const std::string& host, const std::string& relative,
                    const std::map<std::string, FileIdentity>& below, size_t& seen) {
  for (const auto& name : listHostFolder(host)) {
    const std::string child = joinHost(host, name);
    const auto expected = below.find(relative + name);
    const auto now = hostIdentity(child);
    if (expected == below.end() || !now || !sameEntry(*now, expected->second)) return false;
    ++seen;
    if (now->folder && !movedTreeHolds(child, relative + name + "\\", below, seen)) return false;
  }
  return true;
}

// Deletes exactly the checked entries of `request` (Shell.h). A folder
// named by the sources that holds just what was checked goes whole, as the
// shell takes a folder (into the trash as one entry, to be restored as
// one); any other goes entry by entry, its files first.
bool deleteChecked(const ShellRequest& request, const std::vector<ShellItem>& items, ShellSession& session,
                   bool toTrash) {
  auto stays = [&](const CheckedEntry& entry, const std::string& reason) {
    if (request.left) request.left->push_back({entry.path, reason});
  };
  auto failed = [&](Deletion& deletion, const std::string& name) {
    deletion.undo();
    reportShellError(text::kDeleteErrorCaption, text::fill(toTrash ? text::kCannotTrash : text::kCannotDelete, name));
    return false;
  };
  session.setTotal(request.checked.size());
  if (!session.progress(0)) return false;
  Deletion deletion(toTrash);
  WholeFolders whole;
  for (const auto& item : items) {
    const auto below = item.folder ? WholeFolders::below(item.path, request.checked) : std::nullopt;
    if (!below) continue;
    if (!deletion.moveAside(item)) return failed(deletion, item.name);
    // Where no program reaches it by its name any more, once again.
    size_t seen = 0;
    const std::string& moved = deletion.lastMoved();
    if (moved.empty() || !movedTreeHolds(moved, "", *below, seen) || seen != below->size()) {
      deletion.undoLast();
      continue;
    }
    whole.gone(item.path, *below);
    if (!session.progress(below->size() + 1)) {
      deletion.undo();
      return false;
    }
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
    } else {
      ShellItem item{{entry.path, extractFileName(entry.path), false, 0}, fs().hostPath(entry.path)};
      if (!deletion.moveAside(item)) return failed(deletion, item.name);
      // Written to between the check and the move: it stays.
      const std::string& moved = deletion.lastMoved();
      auto now = moved.empty() ? std::nullopt : hostIdentity(moved);
      if (now && !(*now == entry.identity)) {
        deletion.undoLast();
        stays(entry, text::kChangedSinceCheck);
      }
    }
    if (!session.progress(1)) {
      deletion.undo();
      return false;
    }
  }
  if (!toTrash) {
    const std::string failedEntry = deletion.purge();
    if (!failedEntry.empty()) {
      reportShellError(text::kDeleteErrorCaption, text::fill(text::kCannotDelete, hostBaseName(failedEntry)));
      return false;
    }
  }
  // The other folders last, each only when empty: one that gained an entry
  // stays.
  for (const CheckedEntry* folder : folders) {
    if (auto changed = checkedEntryChanged(*folder)) {
      if (!changed->empty()) stays(*folder, *changed);
    } else if (::rmdir(fs().hostPath(folder->path).c_str()) != 0) {
      if (errno != ENOTEMPTY && errno != EEXIST) {
        reportShellError(text::kDeleteErrorCaption, text::fill(text::kCannotDelete, extractFileName(folder->path)));
        return false;
      }
      stays(*folder, text::kFolderGained);
    }
    (void)session.progress(1);  // the files are gone: a cancel now changes nothing
  }
  return true;
}

}  // namespace

bool shellDelete(const ShellRequest& request) {
  ShellSession session(FO_DELETE, request.flags, request.progressTitle);
  auto items = sourceItems(request, text::kDeleteErrorCaption);
  if (!items) return false;
  if (items->empty()) return true;  // a mask that matches nothing

  if (!deletionAgreed(*items, request.flags)) return false;

  const bool toTrash = (request.flags & FOF_ALLOWUNDO) != 0;
  if (!request.checked.empty()) return deleteChecked(request, *items, session, toTrash);
  session.setTotal(items->size());
  if (!session.progress(0)) return false;
  Deletion deletion(toTrash);
  for (const auto& item : *items) {
    if (!deletion.moveAside(item)) {
      deletion.undo();
      reportShellError(text::kDeleteErrorCaption,
                       text::fill(toTrash ? text::kCannotTrash : text::kCannotDelete, item.name));
      return false;
    }
    if (!session.progress(1)) {
      deletion.undo();
      return false;
    }
  }
  if (toTrash) return true;
  const std::string failed = deletion.purge();
  if (failed.empty()) return true;
  reportShellError(text::kDeleteErrorCaption, text::fill(text::kCannotDelete, hostBaseName(failed)));
  return false;
}

namespace {

// The process that made a staging folder, 0 when its name does not say
// (one made before the names carried it).
pid_t stagingOwner(const std::string& name) {
  const std::string rest = name.substr(kStagingPrefix.size());
  const size_t dash = rest.find('-');
  if (dash == std::string::npos || dash == 0) return 0;
  pid_t pid = 0;
  for (size_t i = 0; i < dash; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return 0;
    pid = pid * 10 + (rest[i] - '0');
  }
  return pid;
}

// A name in `folder` for an entry put back whose own name is taken now.
std::string freeNameFor(const std::string& folder, const std::string& name) {
  for (int n = 1;; ++n) {
    std::string candidate = joinHost(folder, name + ".~" + std::to_string(n));
    struct stat st{};
    if (::lstat(candidate.c_str(), &st) != 0) return candidate;
  }
}

void recoverIn(const std::string& folder, bool below, std::vector<LeftEntry>& put) {
  for (const auto& name : listHostFolder(folder)) {
    const std::string host = joinHost(folder, name);
    if (!isHostDir(host)) continue;
    if (name.compare(0, kStagingPrefix.size(), kStagingPrefix) != 0) {
      if (below) recoverIn(host, below, put);
      continue;
    }
    const pid_t owner = stagingOwner(name);
    if (owner != 0 && (owner == ::getpid() || processRuns(owner))) continue;  // still at work
    for (const auto& staged : listHostFolder(host)) {
      const std::string original = joinHost(folder, staged);
      struct stat st{};
      const bool taken = ::lstat(original.c_str(), &st) == 0;
      const std::string target = taken ? freeNameFor(folder, staged) : original;
      if (::rename(joinHost(host, staged).c_str(), target.c_str()) != 0) continue;
      put.push_back({fs().windowsPath(original), taken ? hostBaseName(target) : std::string()});
    }
    ::rmdir(host.c_str());
  }
}

}  // namespace

std::vector<LeftEntry> recoverStagedDeletions(const std::string& folder, bool below) {
  std::vector<LeftEntry> put;
  const std::string host = fs().hostPath(folder);
  if (!host.empty() && isHostDir(host)) recoverIn(host, below, put);
  return put;
}

}  // namespace plat::posix
