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

namespace plat {

struct ShellRequest {
  unsigned operation = 0;            // FO_COPY or FO_DELETE
  uint16_t flags = 0;                // FOF_* bits
  std::vector<std::string> sources;  // full paths or masks
  std::vector<std::string> targets;  // copy: one target folder (or file per source)
  std::string progressTitle;         // FOF_SIMPLEPROGRESS window title
};

class Shell {
 public:
  virtual ~Shell();
  [[nodiscard]] virtual bool fileOperation(const ShellRequest& request) = 0;
  /// Opens a link (web page, mailto:) with the desktop's handler (ShellExecute
  /// "open"); the result is ignored by the callers.
  virtual bool openLink(const std::string& link) = 0;
};

/// Splits a NUL-separated list closed by a second NUL into its items.
std::vector<std::string> splitNulList(const std::string& list);
/// Joins items into a NUL-separated list closed by a second NUL.
std::string joinNulList(const std::vector<std::string>& items);

}  // namespace plat
