// DesktopShell: the shell port of the desktop program. Copies and deletions
// go to the platform's own shell (the POSIX layer); links (web pages,
// mailto:) open with the desktop's URL handler through QDesktopServices.
#pragma once

#include "platform/Shell.h"

namespace gui {

class DesktopShell final : public plat::Shell {
 public:
  /// `files` does the copies and deletions; it must outlive this shell.
  explicit DesktopShell(plat::Shell& files) : files_(files) {}

  [[nodiscard]] bool fileOperation(const plat::ShellRequest& request) override {
    return files_.fileOperation(request);
  }
  bool openLink(const std::string& link) override;
  std::vector<plat::LeftEntry> recoverInterruptedDeletions(const std::string& folder, bool below) override {
    return files_.recoverInterruptedDeletions(folder, below);
  }

 private:
  plat::Shell& files_;
};

/// Puts a DesktopShell over the installed shell port (after the platform's
/// installation, which replaces the ports).
void installDesktopShell();

}  // namespace gui
