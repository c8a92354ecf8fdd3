/*
 * Decides what a shell copy or deletion may touch, leaving the work itself to the platform layer.
 * CopyDeleteShell sends a request to the layer's copyFiles or deleteFiles. For a copy,
 * copyDestination settles the folder and ReplaceQuestion clears each existing target. For a
 * deletion, deletionConfirmed and ReadOnlyCheck put the questions, while the checked-entry
 * functions compare the disk with what an earlier check recorded. Disk state is read through fs(),
 * and questions go through askShell.
 */
#include "platform/ShellQuestions.h"

#include <algorithm>

#include "platform/Ports.h"
#include "platform/ShellTexts.h"
#include "platform/WinPath.h"

namespace plat {

namespace text = shelltext;

std::vector<ShellEntry> shellEntriesMatching(const std::string& mask) {
  std::vector<ShellEntry> entries;
  // A found entry carries only its name, so the mask's own folder is put in front to make the full
  // path.
  const std::string folder = extractFilePath(mask);
  for (const auto& found : fs().findFiles(mask, faAnyFile)) {
    if (found.name == "." || found.name == "..") continue;
    entries.push_back({folder + found.name, found.name, (found.attr & FILE_ATTRIBUTE_DIRECTORY) != 0, found.size});
  }
  return entries;
}

std::vector<ShellEntry> shellEntriesIn(const std::string& folder) {
  return shellEntriesMatching(includeTrailingBackslash(folder) + "*");
}

std::optional<CopyDestination> copyDestination(const ShellRequest& request) {
  // One plain source to a name that is no folder and does not end in a
  // backslash: the name is the copy's. Otherwise the target is a folder.
  const std::string target = fs().expandFileName(request.targets.front());
  bool anyMask = false;
  // Even a single mask rules out a single name, since it may match several entries.
  for (const auto& source : request.sources) anyMask = anyMask || hasWildcards(source);
  CopyDestination destination;
  if (target.back() != '\\' && !fs().directoryExists(target) && request.sources.size() == 1 && !anyMask) {
    destination.folder = extractFilePath(target);
    destination.singleName = extractFileName(target);
  } else {
    destination.folder = includeTrailingBackslash(target);
  }

  if (!fs().directoryExists(destination.folder)) {
    // Either flag alone is enough to make the folder without asking.
    const uint16_t noAsk = FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION;
    if ((request.flags & noAsk) == 0 &&
        askShell(text::fill(text::kMakeDir, excludeTrailingBackslash(destination.folder)), text::kMakeDirCaption,
                 MB_YESNO | MB_ICONQUESTION, false) != Reply::Yes)
      return std::nullopt;
    if (!fs().forceDirectories(destination.folder)) {
      reportShellError(text::kCopyErrorCaption, text::fill(text::kCannotMakeDir, destination.folder));
      return std::nullopt;
    }
  }
  return destination;
}

// The attributes are read before anything changes, so formerAttr still tells what the target was;
// for a missing target it is INVALID_FILE_ATTRIBUTES and nothing is asked. A Yes to all is
// remembered for later targets and covers read-only ones too.
ReplaceQuestion::Answer ReplaceQuestion::clear(const std::string& target) {
  Answer answer;
  answer.formerAttr = fs().getAttributes(target);
  const bool exists = answer.formerAttr != INVALID_FILE_ATTRIBUTES;
  answer.readOnly = exists && (answer.formerAttr & FILE_ATTRIBUTE_READONLY) != 0;
  if (exists && !yesToAll_) {
    switch (askShell(text::fill(answer.readOnly ? text::kReplaceReadOnly : text::kReplace, extractFileName(target)),
                     text::kReplaceCaption, MB_YESNOCANCEL | MB_ICONQUESTION, true)) {
      case Reply::Yes: break;
      case Reply::YesToAll: yesToAll_ = true; break;
      case Reply::No: answer.way = Way::Skip; return answer;
      case Reply::Cancel: answer.way = Way::Cancel; return answer;
    }
  }
  // The operator agreed to replace it: a read-only target gives way.
  if (answer.readOnly && !fs().setAttributes(target, FILE_ATTRIBUTE_NORMAL)) answer.way = Way::Refused;
  return answer;
}

// Only the count matters when it is above one; `first` supplies the name and kind for a single
// entry.
bool deletionConfirmed(size_t count, const ShellEntry& first, bool toTrash) {
  const unsigned flags = MB_YESNO | (toTrash ? MB_ICONQUESTION : MB_ICONWARNING);
  std::string question;
  const char* caption;
  if (count > 1) {
    question = text::fill(toTrash ? text::kTrashMany : text::kDeleteMany, std::to_string(count));
    caption = text::kDeleteManyCaption;
  } else if (first.folder) {
    question = text::fill(toTrash ? text::kTrashFolder : text::kDeleteFolder, first.name);
    caption = text::kDeleteFolderCaption;
  } else {
    question = text::fill(toTrash ? text::kTrashFile : text::kDeleteFile, first.name);
    caption = text::kDeleteFileCaption;
  }
  return askShell(question, caption, flags, false) == Reply::Yes;
}

// Walks a folder depth first and stops at the first refusal. A Yes to all given deep inside a
// folder also holds for the remaining entries, because the recursion shares all_.
bool ReadOnlyCheck::allowed(const ShellEntry& entry) {
  if (entry.folder) {
    if (toTrash_) return true;
    for (const auto& child : shellEntriesIn(entry.path))
      if (!allowed(child)) return false;
    return true;
  }
  const uint32_t attr = fs().getAttributes(entry.path);
  // A file whose attributes cannot be read is let through without a question.
  if (all_ || attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_READONLY) == 0) return true;
  switch (askShell(text::fill(toTrash_ ? text::kTrashReadOnly : text::kDeleteReadOnly, entry.name),
                   text::kDeleteFileCaption, MB_YESNOCANCEL | MB_ICONWARNING, true)) {
    case Reply::Yes: return true;
    case Reply::YesToAll: all_ = true; return true;
    default: return false;
  }
}

bool sameEntry(const FileIdentity& now, const FileIdentity& checked) {
  // A folder is matched by volume and file id alone, so entries coming or going inside it do not
  // make it a different folder.
  if (checked.folder) return now.folder && now.volume == checked.volume && now.fileId == checked.fileId;
  return now == checked;
}

std::optional<std::map<std::string, FileIdentity>> checkedBelow(const std::string& folder,
                                                                 const std::vector<CheckedEntry>& checked) {
  const std::string prefix = upperLatin(includeTrailingBackslash(folder));
  std::map<std::string, FileIdentity> below;
  for (const auto& entry : checked) {
    // The prefix ends in a backslash, which keeps neighbours out: for C:\OLD, the entry
    // C:\OLD\SUB\A.TXT gets the key SUB\A.TXT, while C:\OLDER\B.TXT fails at the seventh
    // character. C:\OLD itself is too short to match, and the size test drops it when it is
    // written with a backslash.
    if (upperLatin(entry.path.substr(0, prefix.size())) != prefix || entry.path.size() == prefix.size()) continue;
    if (entry.marked) return std::nullopt;
    below[entry.path.substr(prefix.size())] = entry.identity;
  }
  return below;
}

namespace {

// Fails on the first entry that is unknown, unreadable or changed. Names are looked up with their
// letter case as listed, so a difference in case also fails.
bool treeHolds(const std::string& folder, const std::string& relative,
               const std::map<std::string, FileIdentity>& below, size_t& seen) {
  for (const auto& entry : shellEntriesIn(folder)) {
    const std::string name = relative + entry.name;
    const auto expected = below.find(name);
    const auto now = fs().identify(entry.path);
    if (expected == below.end() || !now || !sameEntry(*now, expected->second)) return false;
    ++seen;
    if (now->folder && !treeHolds(entry.path, name + "\\", below, seen)) return false;
  }
  return true;
}

}  // namespace

bool checkedTreeHolds(const std::string& folder, const std::map<std::string, FileIdentity>& below) {
  size_t seen = 0;
  // The walk finds extra entries, and the count finds lost ones: with three entries in `below` and
  // two still on disk, each one found matches, but 2 is not 3.
  return treeHolds(folder, "", below, seen) && seen == below.size();
}

std::optional<std::map<std::string, FileIdentity>> WholeFolders::below(const std::string& folder,
                                                                       const std::vector<CheckedEntry>& checked) {
  const auto self = std::find_if(checked.begin(), checked.end(),
                                 [&](const CheckedEntry& e) { return sameText(e.path, folder); });
  auto below = checkedBelow(folder, checked);
  // The folder must itself be among the checked entries, which is tested first because *self is
  // read next. An empty reason from checkedEntryChanged still counts as changed. The walk over the
  // disk comes last, once the cheaper tests have passed.
  if (self == checked.end() || !below || checkedEntryChanged(*self) || !checkedTreeHolds(folder, *below))
    return std::nullopt;
  return below;
}

// Paths are stored in upperLatin form because wentWhole looks them up that way: C:\Old with
// Sub\a.txt below it is kept as C:\OLD and C:\OLD\SUB\A.TXT.
void WholeFolders::gone(const std::string& folder, const std::map<std::string, FileIdentity>& below) {
  const std::string prefix = upperLatin(includeTrailingBackslash(folder));
  gone_.insert(upperLatin(folder));
  for (const auto& [relative, identity] : below) gone_.insert(prefix + upperLatin(relative));
}

// Identity is tested before the mark, so a mark is read only from the entry that was checked, not
// from another that took its path.
std::optional<std::string> checkedEntryChanged(const CheckedEntry& entry) {
  const auto now = fs().identify(entry.path);
  if (!now) return std::string();
  if (!sameEntry(*now, entry.identity)) return std::string(shelltext::kChangedSinceCheck);
  if (entry.marked && !fs().savedMarkHolds(entry.path)) return std::string(shelltext::kMarkGone);
  return std::nullopt;
}

bool CopyDeleteShell::fileOperation(const ShellRequest& request) {
  switch (request.operation) {
    case FO_COPY: return copyFiles(request);
    case FO_DELETE: return deleteFiles(request);
    // Any other operation fails before a file is touched.
    default: return false;
  }
}

}  // namespace plat
