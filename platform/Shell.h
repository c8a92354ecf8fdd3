// Port: the shell's bulk copy and delete (SHFileOperation).
//
// Sources are full Windows paths or masks; a mask expands to the files and
// folders it matches, a folder is copied or deleted with all it holds.
// Questions (replace, delete, create folder) and the progress window go
// through the UI port. The answer is true only when everything asked was
// done and nothing was aborted; a mask that matches nothing is success.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace plat {

/// An entry a deletion checked, as it was then.
struct CheckedEntry {
  std::string path;       // full Windows path
  FileIdentity identity;  // what it was at the check
  bool marked = false;    // its saved mark held then, and must hold when it goes
};

/// An entry a checked deletion left where it was, and why (a short Russian
/// phrase for the operator).
struct LeftEntry {
  std::string path;
  std::string reason;
};

struct ShellRequest {
  unsigned operation = 0;            // FO_COPY or FO_DELETE
  uint16_t flags = 0;                // FOF_* bits
  std::vector<std::string> sources;  // full paths or masks
  std::vector<std::string> targets;  // copy: one target folder (or file per source)
  std::string progressTitle;         // FOF_SIMPLEPROGRESS window title

  /// Delete only. When not empty, the sources are what the questions name,
  /// and only these entries go: each file only while it is still the file
  /// checked (its identity, and its mark where it held one), checked right
  /// before it goes; then each folder (listed after what it holds) only
  /// when nothing is left in it. An entry that stays for such a reason is
  /// added to `left` and is no failure; one that is gone already is
  /// skipped.
  std::vector<CheckedEntry> checked;
  std::vector<LeftEntry>* left = nullptr;
};

class Shell {
 public:
  virtual ~Shell();
  [[nodiscard]] virtual bool fileOperation(const ShellRequest& request) = 0;
  /// Opens a link (web page, mailto:) with the desktop's handler (ShellExecute
  /// "open"); the result is ignored by the callers.
  virtual bool openLink(const std::string& link) = 0;
  /// Puts back what a deletion that was interrupted (the program killed
  /// between moving its files aside and removing them) left moved aside in
  /// `folder`, and in the folders below it when `below`, where the layer
  /// deletes so. Answers the paths put back; the reason holds the name it
  /// was given instead when its own was taken meanwhile (empty otherwise).
  virtual std::vector<LeftEntry> recoverInterruptedDeletions(const std::string& folder, bool below);
};

/// Splits a NUL-separated list closed by a second NUL into its items.
std::vector<std::string> splitNulList(const std::string& list);
/// Joins items into a NUL-separated list closed by a second NUL.
std::string joinNulList(const std::vector<std::string>& items);

}  // namespace plat
