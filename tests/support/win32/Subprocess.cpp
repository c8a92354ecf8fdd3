// Child processes on Windows (support/Subprocess.h): CreateProcessW with
// standard input, output and error in files, so that nothing can block
// however much the child writes.
#include "support/Subprocess.h"

#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "support/TempDir.h"

namespace testing_support {

namespace {

// Converts in two calls, the first asking only for the length. Empty text returns early because
// MultiByteToWideChar treats a zero length as an error.
std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

// One argument quoted as CommandLineToArgvW splits it back.
std::wstring quoted(const std::wstring& argument) {
  // An argument without blanks or quotes passes unchanged, backslashes included. An empty one must
  // be quoted, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote, so they are held back until the next character
    // is known. Before a quote they are doubled and one more escapes the quote: a\"b is written
    // a\\\"b. Before any other character they stay as they are.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // Trailing backslashes are doubled since the closing quote follows them; otherwise the last one
  // would escape it. The argument "a b\" thus ends in two backslashes before the quote.
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

HANDLE inheritable(const std::filesystem::path& file, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable, without which the child could not use it as a standard
  // stream.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE h = ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + file.string());
  return h;
}

// Sets the variables for the child while it starts; puts them back after.
class ChildEnvironment {
 public:
  // Works on the test program's own environment, because CreateProcessW is given no environment
  // block and the child then receives a copy of the parent's. Removals come first, so a name in
  // both lists ends up set.
  explicit ChildEnvironment(const ProcessRequest& request) {
    for (const auto& name : request.unsetEnv) change(wide(name), nullptr);
    for (const auto& [name, value] : request.env) change(wide(name), wide(value).c_str());
  }
  ~ChildEnvironment() {
    // Undone in reverse order: when a name was both removed and set, its first saved value, the
    // original one, is restored last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      ::SetEnvironmentVariableW(it->name.c_str(), it->had ? it->value.c_str() : nullptr);
  }

 private:
  struct Saved {
    std::wstring name, value;
    bool had;
  };
  void change(const std::wstring& name, const wchar_t* value) {
    wchar_t old[32767];
    const DWORD n = ::GetEnvironmentVariableW(name.c_str(), old, 32767);
    // The old value is saved before the change below overwrites it; `had` tells the destructor
    // whether to set it again or remove the variable.
    saved_.push_back({name, std::wstring(old, n), n > 0});
    ::SetEnvironmentVariableW(name.c_str(), value);
  }
  std::vector<Saved> saved_;
};

}  // namespace

ProcessResult runProcess(const ProcessRequest& request) {
  TempDir io;
  const auto inFile = io.write("stdin", request.input);
  const auto outFile = io.path() / "stdout";
  const auto errFile = io.path() / "stderr";

  std::wstring commandLine;
  // Windows passes one command line rather than an argument vector, so each argument is quoted on
  // its own and joined by a space.
  for (const auto& argument : request.argv) commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wide(argument));

  HANDLE in = inheritable(inFile, GENERIC_READ, OPEN_EXISTING);
  // CREATE_ALWAYS makes the file even if the child writes nothing, so that reading it later gives
  // an empty string.
  HANDLE out = inheritable(outFile, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inheritable(errFile, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring folder = request.workingDir.empty() ? std::wstring() : wide(request.workingDir.string());
  BOOL started;
  {
    // The block limits the changed environment to the start itself; the child has its own copy by
    // the time the variables are put back.
    ChildEnvironment environment(request);
    // CreateProcessW may write into the command line, hence the mutable buffer. With no separate
    // program name it takes the first argument and searches for it. TRUE lets the child inherit
    // the three file handles.
    started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                               folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  }
  ::CloseHandle(in);
  ::CloseHandle(out);
  ::CloseHandle(err);
  // Checked after the parent's stream handles are closed, so a failed start leaves none of them
  // open.
  if (!started) throw std::runtime_error("cannot start " + request.argv.at(0));
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  ProcessResult r;
  // The unsigned code is reinterpreted as signed, so 0xFFFFFFFF becomes -1 and an exception code
  // such as 0xC0000005 becomes negative.
  r.status = static_cast<int>(code);
  r.out = readHostFile(outFile);
  r.err = readHostFile(errFile);
  return r;
}

std::string programPath(const std::string& name) {
  // The project's programs lie beside the test program, as installed.
  wchar_t self[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The folder comes from the running executable, not from the working folder, so a test may
  // change the latter freely.
  const std::filesystem::path folder = std::filesystem::path(std::wstring(self, n)).parent_path();
  return (folder / (name + ".exe")).string();
}

}  // namespace testing_support
