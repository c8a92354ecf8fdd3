// What the shell's copy and delete share: the expansion of a source list
// into the entries it names, the shell's questions and error reports through
// the Ui port, and the progress window with its cancel button.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Shell.h"

namespace plat::posix {

/// One entry a source names.
struct ShellItem {
  std::string windows;  // full Windows path
  std::string host;     // its host path
  std::string name;     // name only, as on disk
  bool folder = false;
  uint64_t size = 0;    // bytes of a file; a folder's files, all levels
};

/// Expands the sources: a mask gives every file and folder it matches
/// (hidden and system ones too, "." and ".." never), in listing order; a
/// plain path gives itself. Duplicates are dropped. nullopt when a plain
/// path does not exist or cannot be resolved; `failed` then names it. A mask
/// that matches nothing adds nothing.
std::optional<std::vector<ShellItem>> expandSources(const std::vector<std::string>& sources,
                                                    std::string& failed);

/// The entries directly inside a folder (not "." and "..").
std::vector<ShellItem> folderChildren(const ShellItem& folder);

/// The shell's four-way answer.
enum class Reply { Yes, YesToAll, No, Cancel };
/// Asks one of the shell's questions; `yesToAll` offers that button too.
Reply askShell(const std::string& text, const char* caption, unsigned flags, bool yesToAll);
/// Reports a failure in the shell's error box (OK button only).
void reportShellError(const char* caption, const std::string& text);

/// The operation's bracket on the Ui port: shellBegin on construction,
/// shellEnd on destruction; progress() answers false once cancelled.
class ShellSession {
 public:
  ShellSession(unsigned operation, uint16_t flags, const std::string& title);
  ~ShellSession();
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  void setTotal(uint64_t total) { total_ = total; }
  /// Adds `amount` to what is done and shows it; false when the operator
  /// cancelled (now or before).
  [[nodiscard]] bool progress(uint64_t amount);

 private:
  uint64_t done_ = 0, total_ = 0;
  bool cancelled_ = false;
};

/// The copy and delete operations behind Shell::fileOperation.
[[nodiscard]] bool shellCopy(const ShellRequest& request);
[[nodiscard]] bool shellDelete(const ShellRequest& request);

}  // namespace plat::posix
