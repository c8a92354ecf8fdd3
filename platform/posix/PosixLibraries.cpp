/*
 * Loads shared libraries through dlopen and turns Windows module names into the host's names. A
 * failed load or lookup returns null and leaves its text in the last platform error.
 */
#include "platform/posix/PosixLibraries.h"

#include <dlfcn.h>

#include "platform/FileSystem.h"
#include "platform/posix/HostFiles.h"
#include "platform/posix/ProgramFolder.h"

namespace plat::posix {

namespace {

// dlerror hands out its text once and then forgets it, so this must run right after the failing
// call. Callers clear older text first; a null module therefore gives the plain message.
std::string dlMessage(const std::string& what) {
  const char* detail = ::dlerror();
  return detail ? what + ": " + detail : what;
}

class PosixLibraries final : public Libraries {
 public:
  void* load(const std::string& path) override {
    ::dlerror();
    // RTLD_NOW makes an unresolved function fail here, not at its first call.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) setLastError(PlatformError{0, path, dlMessage("cannot load " + path)});
    return module;
  }

  void* symbol(void* module, const std::string& name) override {
    ::dlerror();
    void* address = module ? ::dlsym(module, name.c_str()) : nullptr;
    if (!address) setLastError(PlatformError{0, name, dlMessage("no entry point " + name)});
    return address;
  }

  void unload(void* module) override {
    if (module) ::dlclose(module);
  }

  // Only the name part changes: "lib" + lower-case name without its
  // extension + ".so"; a folder in front is kept as written.
  std::string moduleFileName(const std::string& windowsName) override {
    // For "C:\Tools\ZipDll.dll" split is 8, giving "C:\Tools\libzipdll.so"; the colon covers
    // "D:ZipDll.dll", which has no backslash.
    const size_t split = windowsName.find_last_of("\\/:");
    const std::string folder = split == std::string::npos ? "" : windowsName.substr(0, split + 1);
    std::string name = split == std::string::npos ? windowsName : windowsName.substr(split + 1);
    // A leading dot is not taken as the start of an extension.
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folder + "lib" + name + ".so";
  }

  std::string besideProgram(const std::string& windowsName) override {
    const std::string folder = hostModuleFolder();
    return folder.empty() ? std::string() : joinHost(folder, moduleFileName(windowsName));
  }
};

}  // namespace

Libraries& posixLibraries() {
  static PosixLibraries instance;
  return instance;
}

}  // namespace plat::posix
