// Runs one of the project's programs as a child process: in a given working
// folder, with given environment variables, standard input from a string,
// standard output and error captured.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

struct ProcessRequest {
  std::vector<std::string> argv;  // argv[0]: the program's path, or a name looked up on the PATH
  std::filesystem::path workingDir;
  std::vector<std::pair<std::string, std::string>> env;  // set in the child
  std::vector<std::string> unsetEnv;                     // removed in the child
  std::string input;                                     // standard input
};

ProcessResult runProcess(const ProcessRequest& request);

/// The path of a program built by this project.
std::string programPath(const std::string& name);

}  // namespace testing_support
