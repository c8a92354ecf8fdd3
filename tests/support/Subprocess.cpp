/*
 * Runs a child by fork and exec with its three standard streams redirected to files in a temporary
 * folder that lasts only as long as the call. The input file is written before the fork, and the
 * two output files are read once the child has been reaped, so the result holds everything it
 * wrote.
 */
#include "support/Subprocess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "support/TempDir.h"

namespace testing_support {

ProcessResult runProcess(const ProcessRequest& request) {
  // Files rather than pipes: nothing can block however much the child
  // writes.
  TempDir io;
  const auto inFile = io.write("stdin", request.input);
  const auto outFile = io.path() / "stdout";
  const auto errFile = io.path() / "stderr";

  std::vector<char*> argv;
  for (const auto& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open(inFile.c_str(), O_RDONLY);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // From here to execvp a failure must end the child by _exit, which skips the exit handlers and
    // stdio buffers copied from the test program. The caller sees it as status 126 or 127, not as
    // an exception.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!request.workingDir.empty() && chdir(request.workingDir.c_str()) != 0) _exit(126);
    for (const auto& name : request.unsetEnv) unsetenv(name.c_str());
    for (const auto& [name, value] : request.env) setenv(name.c_str(), value.c_str(), 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid) throw std::runtime_error("waitpid failed");
  ProcessResult r;
  // A child killed by a signal has no exit status and gives -1.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = readHostFile(outFile);
  r.err = readHostFile(errFile);
  return r;
}

std::string programPath(const std::string& name) { return std::string(TALVERO_BIN_DIR) + "/" + name; }

}  // namespace testing_support
