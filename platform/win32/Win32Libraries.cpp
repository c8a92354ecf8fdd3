#include "platform/win32/Win32Libraries.h"

// The platform's headers come before <windows.h>: plat's constants carry
// the API's own names (FILE_ATTRIBUTE_READONLY, ...), which <windows.h>
// defines as macros of the same values.
#include "platform/FileSystem.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/WideNames.h"

#include <windows.h>

#include <cerrno>
#include <string>

namespace plat::win32 {

namespace {

void recordFailure(const std::string& path, const std::string& what) {
  DWORD code = ::GetLastError();
  setLastError(PlatformError{errnoOf(code), path, what + " (Windows error " + std::to_string(code) + ")"});
}

/// The folder of the running program's file, without a trailing backslash.
std::string programFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (n == 0) return std::string();
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    name.resize(name.size() * 2);
  }
  const size_t split = name.find_last_of(L"\\/");
  return split == std::wstring::npos ? std::string() : toUtf8(name.substr(0, split));
}

class Win32Libraries final : public Libraries {
 public:
  void* load(const std::string& path) override {
    std::optional<std::wstring> name = toWide(path);
    if (!name) {
      setLastError(PlatformError{EINVAL, path, "cannot load " + path + ": the name is not UTF-8"});
      return nullptr;
    }
    // A module named with its folder finds the DLLs it needs in that
    // folder first (the platform layer beside the engine).
    const bool hasFolder = path.find_first_of("\\/:") != std::string::npos;
    HMODULE module = ::LoadLibraryExW(name->c_str(), nullptr, hasFolder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
    // The loader takes no path of MAX_PATH characters or more: say so
    // rather than that the file is missing.
    if (!module && name->size() >= MAX_PATH)
      setLastError(PlatformError{ENAMETOOLONG, path,
                                 "cannot load " + path + ": its path is " + std::to_string(name->size()) +
                                     " characters long, and Windows loads no library from a path of " +
                                     std::to_string(MAX_PATH) + " characters or more"});
    else if (!module)
      recordFailure(path, "cannot load " + path);
    return reinterpret_cast<void*>(module);
  }

  void* symbol(void* module, const std::string& name) override {
    FARPROC address = module ? ::GetProcAddress(static_cast<HMODULE>(module), name.c_str()) : nullptr;
    if (!address) {
      recordFailure(name, "no entry point " + name);
      return nullptr;
    }
    return reinterpret_cast<void*>(address);
  }

  void unload(void* module) override {
    if (module) ::FreeLibrary(static_cast<HMODULE>(module));
  }

  std::string moduleFileName(const std::string& windowsName) override { return windowsName; }

  std::string besideProgram(const std::string& windowsName) override {
    const std::string folder = programFolder();
    return folder.empty() ? std::string() : folder + "\\" + windowsName;
  }
};

}  // namespace

Libraries& win32Libraries() {
  static Win32Libraries instance;
  return instance;
}

}  // namespace plat::win32
