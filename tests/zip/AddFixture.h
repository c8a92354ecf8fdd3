// A station for adding files: C:\ is the workstation root with the month's
// RESULT\0403\ and DATA\0403\ folders, the program runs in C:\TALVERO, the
// temporary folder is C:\TEMP, and E: shows the build's folder so that the
// engine library can be named by drive path (E:\BIN). The library loader is
// wrapped to record what is loaded and, for the version and entry-point
// cases, to stand other functions in for the engine's.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ZipTestSupport.h"
#include "platform/Library.h"
#include "platform/Ports.h"
#include "zip/ZipDllAbi.h"

namespace addtest {

class RecordingLibraries : public plat::Libraries {
 public:
  explicit RecordingLibraries(plat::Libraries& real) : real_(real) {}

  std::vector<std::string> loads;
  int unloads = 0;
  GetZipDllVersionFn versionOverride = nullptr;
  ZipDllExecFn execOverride = nullptr;
  bool hideExec = false;

  void* load(const std::string& path) override {
    loads.push_back(path);
    return real_.load(path);
  }
  void* symbol(void* module, const std::string& name) override {
    if (name == "GetZipDllVersion" && versionOverride) return reinterpret_cast<void*>(versionOverride);
    if (name == "ZipDllExec" && hideExec) return nullptr;
    if (name == "ZipDllExec" && execOverride) return reinterpret_cast<void*>(execOverride);
    return real_.symbol(module, name);
  }
  void unload(void* module) override {
    ++unloads;
    real_.unload(module);
  }
  std::string moduleFileName(const std::string& name) override { return real_.moduleFileName(name); }
  std::string besideProgram(const std::string& name) override { return real_.besideProgram(name); }

 private:
  plat::Libraries& real_;
};

class AddFixture : public ziptest::ZipFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Writes a file below the workstation root.
  std::filesystem::path put(const std::string& relative, const std::string& bytes) {
    return tmp.write("c/" + relative, bytes);
  }
  /// The month: three result files, two raw files and a few that no mask takes.
  void writeMonth();
  /// Files left in C:\TEMP (backups and engine work files).
  std::vector<std::string> tempFiles() const;

  static constexpr const char* kArchive = "C:\\ARCHIVE\\2004\\200403RES.ZIP";
  std::filesystem::path archiveHost() const { return cHost / "ARCHIVE" / "2004" / "200403RES.ZIP"; }

  RecordingLibraries* libraries = nullptr;

 private:
  plat::Libraries* realLibraries_ = nullptr;
  std::string oldTmpdir_;
};

}  // namespace addtest
