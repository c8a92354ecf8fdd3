// Set-up of the Win32 ports: the configuration folder and the ports
// installed into ports().
#include "platform/SystemPorts.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Libraries.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/WideNames.h"

#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace plat::win32 {

namespace {

std::string& configFolder() {
  static std::string folder;
  return folder;
}

std::string environment(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? toUtf8(std::wstring(value, length)) : std::string();
}

}  // namespace

std::string configDir(const std::string& option) {
  if (!option.empty()) return option;
  std::string fromEnvironment = environment(L"TALVERO_CONFIG_DIR");
  if (!fromEnvironment.empty()) return fromEnvironment;
  wchar_t windows[MAX_PATH];
  const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
  return length > 0 && length < MAX_PATH ? toUtf8(std::wstring(windows, length)) : std::string();
}

Status install(const std::string& configDir) {
  // Held as a full path: the program may change its current folder later.
  configFolder() = configDir.empty() ? configDir : win32FileSystem().windowsPath(configDir);
  Ports& installed = ports();
  installed.fs = &win32FileSystem();
  installed.volumes = &win32Volumes();
  installed.clock = &win32Clock();
  installed.libraries = &win32Libraries();
  installed.shell = &win32Shell();
  return {};
}

const std::string& installedConfigDir() { return configFolder(); }

}  // namespace plat::win32

namespace plat {

std::string systemConfigDir(const std::string& option) { return win32::configDir(option); }

Status installSystemPorts(const std::string& configDir) { return win32::install(configDir); }

std::vector<std::string> commandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(win32::toUtf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void prepareConsole() {
  ::SetConsoleOutputCP(CP_UTF8);
  ::SetConsoleCP(CP_UTF8);
  // Lines end in LF as the Linux programs write them, so that scripts read
  // the same bytes from both.
  ::_setmode(::_fileno(stdout), _O_BINARY);
}

}  // namespace plat
