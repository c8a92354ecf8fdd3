/*
 * Passes copying, deleting and recovery on to the shared shell support, and opens links itself by
 * running a desktop helper.
 */
#include "platform/posix/PosixShell.h"

#include <spawn.h>
#include <sys/wait.h>

#include "platform/posix/ShellSupport.h"

extern char** environ;

namespace plat::posix {
namespace {

class PosixShell final : public CopyDeleteShell {
 public:
  bool copyFiles(const ShellRequest& request) override { return shellCopy(request); }
  bool deleteFiles(const ShellRequest& request) override { return shellDelete(request); }
  std::vector<LeftEntry> recoverInterruptedDeletions(const std::string& folder, bool below) override {
    return recoverStagedDeletions(folder, below);
  }

  // The desktop's handler for links: xdg-open.
  bool openLink(const std::string& link) override {
    char program[] = "xdg-open";
    std::string argument = link;
    // The arguments go straight to the program with no command shell between, so spaces or quotes
    // in the link need no escaping.
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    // Blocks until the helper ends, which also reaps the child; only a normal exit with code 0
    // counts as opened.
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

}  // namespace

Shell& posixShell() {
  static PosixShell shell;
  return shell;
}

}  // namespace plat::posix
