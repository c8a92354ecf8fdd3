#include "platform/posix/PosixShell.h"

namespace plat::posix {
namespace {

// Placeholder until the real implementation lands: refuses everything.
class UnavailableShell final : public Shell {
 public:
  bool fileOperation(const ShellRequest&) override { return false; }
  bool openLink(const std::string&) override { return false; }
};

}  // namespace

Shell& posixShell() {
  static UnavailableShell shell;
  return shell;
}

}  // namespace plat::posix
