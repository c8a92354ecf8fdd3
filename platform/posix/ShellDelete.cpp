// The shell's delete. Every question is asked before anything is touched
// (ShellQuestions.h), and the deletion runs in two phases so that a
// refusal, a cancel in the progress window or a failure part-way deletes
// nothing:
//   1. each entry is moved aside: into the trash (FOF_ALLOWUNDO), or into a
//      hidden staging folder beside it (a rename within its folder);
//      a cancel or a failure here moves everything back;
//   2. without the trash, the staging folders are removed.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>

#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"
#include "platform/posix/HostFiles.h"
#include "platform/posix/ShellSupport.h"
#include "platform/ShellTexts.h"
#include "platform/posix/Trash.h"

namespace plat::posix {
namespace {

namespace text = shelltext;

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
    struct stat st{};
    if (::lstat(item.host.c_str(), &st) != 0) return true;  // went with a folder named before
    if (toTrash_) {
      auto entry = moveToTrash(item.host, when_);
      if (!entry) return false;
      trashed_.push_back(*entry);
      return true;
    }
    const std::string stage = stagingFolder(hostParent(item.host));
    if (stage.empty()) return false;
    std::string staged = joinHost(stage, hostBaseName(item.host));
    if (::rename(item.host.c_str(), staged.c_str()) != 0)
      return failErrno(errno, item.host, "cannot move aside");
    staged_.push_back({item.host, staged});
    return true;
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
    }
    removeStagingFolders();
    staged_.clear();
    return failed;
  }

 private:
  std::string stagingFolder(const std::string& parent) {
    auto found = stages_.find(parent);
    if (found != stages_.end()) return found->second;
    std::string pattern = joinHost(parent, ".~talvero-deleting-XXXXXX");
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
};

}  // namespace

bool shellDelete(const ShellRequest& request) {
  ShellSession session(FO_DELETE, request.flags, request.progressTitle);
  auto items = sourceItems(request, text::kDeleteErrorCaption);
  if (!items) return false;
  if (items->empty()) return true;  // a mask that matches nothing

  if (!deletionAgreed(*items, request.flags)) return false;

  const bool toTrash = (request.flags & FOF_ALLOWUNDO) != 0;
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

}  // namespace plat::posix
