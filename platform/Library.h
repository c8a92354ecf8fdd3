// Port: run-time loading of shared modules (LoadLibrary / GetProcAddress).
#pragma once

#include <string>

namespace plat {

class Libraries {
 public:
  virtual ~Libraries();
  /// Loads a module by file path (host path or a bare name searched the
  /// platform's way); nullptr on failure, lastError() says why.
  virtual void* load(const std::string& path) = 0;
  virtual void* symbol(void* module, const std::string& name) = 0;
  virtual void unload(void* module) = 0;
  /// The platform's file name of a module named in the Windows way:
  /// "ZipDll.dll" -> "libzipdll.so".
  virtual std::string moduleFileName(const std::string& windowsName) = 0;
  /// The host path of a module shipped with the program, in the folder of
  /// the program's own modules (whether or not that folder lies on a drive).
  virtual std::string besideProgram(const std::string& windowsName) = 0;
};

}  // namespace plat
