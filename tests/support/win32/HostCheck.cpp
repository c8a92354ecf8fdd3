/*
 * Starts a host script through Wine's start.exe and polls for the verdict file it leaves in a
 * temporary folder. That file alone decides the outcome: the launcher's exit status is not looked
 * at, and its error output serves only to explain a verdict that never came.
 */
#include "support/win32/HostCheck.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace testing_support {

std::vector<std::string> askHost(const std::string& script, const std::vector<std::string>& arguments) {
  const char* source = std::getenv("TALVERO_HOST_SOURCE");
  if (!source || !*source)
    throw std::runtime_error("no host to ask " + script +
                             ": TALVERO_HOST_SOURCE names the source tree as the host does (tests/scripts/"
                             "wine-scenarios.sh sets it)");
  TempDir io;
  const std::filesystem::path verdict = io.path() / "verdict.txt";
  ProcessRequest request;
  // The script path is joined with a slash because /unix takes a host path, while the verdict path
  // is passed in its Windows form.
  request.argv = {"start.exe", "/wait", "/unix", std::string(source) + "/" + script};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  request.argv.push_back(utf8Of(verdict));
  const ProcessResult started = runProcess(request);
  // `start /wait` does not wait for a host program: the verdict is awaited.
  std::error_code ec;
  // 600 rounds of 100 ms make the minute; the loop ends early as soon as the file exists.
  for (int waited = 0; waited < 600 && !std::filesystem::exists(verdict, ec); ++waited) ::Sleep(100);
  if (!std::filesystem::exists(verdict, ec))
    throw std::runtime_error("no verdict of " + script + " in a minute" +
                             (started.err.empty() ? std::string() : ": " + started.err));
  const std::string said = readHostFile(verdict);
  const std::vector<std::string> lines = linesOf(said);
  // An empty file counts as a failure too, and the check keeps begin() + 1 below within the
  // vector.
  if (lines.empty() || lines.front() != "ok") throw std::runtime_error(script + ": " + said);
  return {lines.begin() + 1, lines.end()};
}

}  // namespace testing_support
