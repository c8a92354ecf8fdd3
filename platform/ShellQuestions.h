// The shell's planning and questions, the same in every platform layer:
// where a copy goes (a folder, or one file's new name) and whether its
// missing folder is made; whether an existing target file is replaced; and,
// before a deletion touches anything, the question about what goes and the
// one about each read-only file. Files are looked at through the FileSystem
// port. What each layer keeps is the work itself: the copying, the trash or
// Recycle Bin, the shell's own operation.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Ports.h"
#include "platform/Shell.h"
#include "platform/ShellDialogs.h"
#include "platform/ShellTexts.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"

namespace plat {

/// One entry a source names.
struct ShellEntry {
  std::string path;   // full Windows path
  std::string name;   // name only, as on disk
  bool folder = false;
  uint64_t size = 0;  // bytes of a file (a layer may count a folder's files)
};

/// The entries a name or mask matches, in listing order (hidden and system
/// ones too, "." and ".." never).
std::vector<ShellEntry> shellEntriesMatching(const std::string& mask);
/// The entries directly inside a folder.
std::vector<ShellEntry> shellEntriesIn(const std::string& folder);

/// What a layer makes of an entry: its own item, or nullopt when it cannot
/// reach the entry.
template <class Item>
using ShellItemMaker = std::function<std::optional<Item>(ShellEntry)>;
/// The key under which two names of one entry are the same.
template <class Item>
using ShellItemKey = std::function<std::string(const Item&)>;

/// The entries the request's sources name: a mask gives every file and
/// folder it matches, a plain path (a trailing backslash allowed) itself;
/// an entry named twice counts once. A mask that matches nothing adds
/// nothing. nullopt when a plain path does not exist or an entry cannot be
/// reached: the error box (`caption`) has named it.
template <class Item>
std::optional<std::vector<Item>> shellSources(const ShellRequest& request, const char* caption,
                                              const ShellItemMaker<Item>& make, const ShellItemKey<Item>& key);

/// Where a copy goes: a folder, and the copy's own name when one plain
/// source goes to a name that is no folder.
struct CopyDestination {
  std::string folder;      // with its trailing backslash
  std::string singleName;  // empty: each source keeps its name

  /// Where the entry is copied to.
  std::string targetOf(const ShellEntry& entry) const {
    return folder + (singleName.empty() ? entry.name : singleName);
  }
};

/// The copy's destination, its folder made when missing (asked first unless
/// the request says not to ask); nullopt when the operator refused or the
/// folder cannot be made (the error box has said so).
std::optional<CopyDestination> copyDestination(const ShellRequest& request);

/// An existing target file of a copy: asked about, and a read-only one
/// made to give way once the operator agreed.
class ReplaceQuestion {
 public:
  /// `yesToAll`: replace without asking (FOF_NOCONFIRMATION).
  explicit ReplaceQuestion(bool yesToAll) : yesToAll_(yesToAll) {}

  enum class Way { Clear, Skip, Cancel, Refused };
  struct Answer {
    Way way = Way::Clear;     // Refused: a read-only target would not give way
    uint32_t formerAttr = 0;  // the target's attributes before
    bool readOnly = false;    // the target was read-only and has given way
  };
  /// Clears the way to `target`: Clear when it is missing or may be
  /// replaced, Skip when the operator said No, Cancel on Cancel.
  Answer clear(const std::string& target);

 private:
  bool yesToAll_;
};

/// The question before a deletion (the one entry, or how many), then the
/// one about each read-only file (Yes to all ends them). The trash and the
/// Recycle Bin take folders whole, so only read-only files named directly
/// are asked about there; a permanent deletion asks about every read-only
/// file at every level. False when the operator refused anything: then
/// nothing goes. FOF_NOCONFIRMATION asks nothing.
template <class Entry>
bool deletionAgreed(const std::vector<Entry>& items, uint16_t flags);

/// The two halves of deletionAgreed.
bool deletionConfirmed(size_t count, const ShellEntry& first, bool toTrash);
class ReadOnlyCheck {
 public:
  explicit ReadOnlyCheck(bool toTrash) : toTrash_(toTrash) {}
  bool allowed(const ShellEntry& entry);

 private:
  bool toTrash_;
  bool all_ = false;
};

template <class Entry>
bool deletionAgreed(const std::vector<Entry>& items, uint16_t flags) {
  if ((flags & FOF_NOCONFIRMATION) != 0) return true;
  const bool toTrash = (flags & FOF_ALLOWUNDO) != 0;
  if (!deletionConfirmed(items.size(), items.front(), toTrash)) return false;
  ReadOnlyCheck readOnly(toTrash);
  for (const auto& item : items)
    if (!readOnly.allowed(item)) return false;
  return true;
}

template <class Item>
std::optional<std::vector<Item>> shellSources(const ShellRequest& request, const char* caption,
                                              const ShellItemMaker<Item>& make, const ShellItemKey<Item>& key) {
  std::vector<Item> items;
  std::set<std::string> seen;
  auto missing = [caption](const std::string& name) {
    reportShellError(caption, shelltext::fill(shelltext::kNotFound, name));
    return std::nullopt;
  };
  for (const auto& source : request.sources) {
    std::string full = fs().expandFileName(source);
    const bool mask = hasWildcards(full);
    if (!mask && full.size() > 3 && full.back() == '\\') full.pop_back();
    auto found = shellEntriesMatching(full);
    if (!mask) {
      // A checked entry gone since the check has nothing left to delete.
      if (found.empty() && !request.checked.empty()) continue;
      if (found.empty()) return missing(full);
      found.resize(1);
    }
    for (auto& entry : found) {
      const std::string path = entry.path;
      auto item = make(std::move(entry));
      if (!item) return missing(mask ? path : full);
      if (seen.insert(key(*item)).second) items.push_back(std::move(*item));
    }
  }
  return items;
}

/// Whether an entry is the one checked: a file the same and unchanged, a
/// folder the same folder (its time moves with what comes and goes in it).
bool sameEntry(const FileIdentity& now, const FileIdentity& checked);

/// The checked entries below `folder` (not the folder itself), by their
/// path relative to it ("SUB\NAME"); nullopt when one of them was marked
/// (its mark must be read as it goes, one by one).
std::optional<std::map<std::string, FileIdentity>> checkedBelow(const std::string& folder,
                                                                 const std::vector<CheckedEntry>& checked);

/// Whether a folder holds exactly `below` (checkedBelow): the same entries,
/// unchanged, and nothing more. Such a folder may go whole.
bool checkedTreeHolds(const std::string& folder, const std::map<std::string, FileIdentity>& below);

/// The entries a checked deletion dealt with as one: a folder the sources
/// name that is still the folder checked and holds exactly what was checked
/// below it may go whole, as the shell takes a folder (into the trash or
/// the Recycle Bin as one entry, to be restored as one).
class WholeFolders {
 public:
  /// checkedBelow(folder), when the folder may go whole; nullopt otherwise.
  static std::optional<std::map<std::string, FileIdentity>> below(const std::string& folder,
                                                                  const std::vector<CheckedEntry>& checked);
  /// Records that a folder went whole with what it held.
  void gone(const std::string& folder, const std::map<std::string, FileIdentity>& below);
  /// Whether a checked entry went with its folder.
  bool wentWhole(const CheckedEntry& entry) const { return gone_.count(upperLatin(entry.path)) != 0; }

 private:
  std::set<std::string> gone_;
};

/// Whether a checked entry may still go: nullopt when it is the entry
/// checked (and its mark, where it held one, still holds); otherwise why it
/// stays, an empty reason when it is gone already.
std::optional<std::string> checkedEntryChanged(const CheckedEntry& entry);

/// The shell of a platform layer: copies and deletions (the system moves
/// and renames nothing through the shell).
class CopyDeleteShell : public Shell {
 public:
  bool fileOperation(const ShellRequest& request) final;

 protected:
  [[nodiscard]] virtual bool copyFiles(const ShellRequest& request) = 0;
  [[nodiscard]] virtual bool deleteFiles(const ShellRequest& request) = 0;
};

}  // namespace plat
