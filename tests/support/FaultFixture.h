// The fault matrix's fixture: a drive table over temporary folders (C: the
// station's disk with its temporary folder C:\TEMP, A: a diskette drive whose
// media are folders, or real small file systems mounted by the test), the
// programs run as child processes that may be stopped dead at a named point
// (TALVERO_STOP_AT), and the checks that must hold after any fault.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace faulttest {

namespace fs = std::filesystem;
using testing_support::ProcessResult;

/// A file system mounted for one test, unmounted when it ends.
class Mount {
 public:
  /// Mounts `type` ("tmpfs", "ramfs") with `options` at `at` (created).
  Mount(const fs::path& at, const std::string& type, const std::string& options);
  ~Mount();
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  [[nodiscard]] bool remountReadOnly();

 private:
  fs::path at_;
  bool ok_ = false;
  std::string error_;
};

/// Names of the regular files in a folder, hidden ones included.
std::vector<std::string> filesIn(const fs::path& folder);
/// The names of leftovers of a killed process: our work files
/// ("zdl1A2B-<pid>.TMP"), copies in progress (".NAME.copy-<pid>-XXXXXX").
bool isOurStray(const std::string& name);
/// Every file in `folder` that is not in `expected` is a leftover of ours
/// whose process is gone; answers how many there are.
int expectOnlyStaleStrays(const fs::path& folder, const std::set<std::string>& expected);

/// The names that `zipinfo -1` lists; empty when the archive is not sound
/// (`unzip -t` fails).
std::set<std::string> soundEntries(const fs::path& archive);

/// A new sample station of March 2004 (talvero-make-station) at `station`.
void makeSampleStation(const fs::path& station);
/// talvero-batch COMMAND on a sample station (its settings, in its program
/// folder) with `answers` on its standard input, stopped dead at `stopAt`
/// when given; the run's home folders lie in `scratch`.
ProcessResult runOnSampleStation(const fs::path& station, const fs::path& scratch, const std::string& command,
                                 const std::string& answers, const std::string& stopAt = "");

class FaultFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  /// Writes DRIVES.INI: C: and A: (diskette `diskette`, Capacity when
  /// given), plus `extra` sections.
  void writeDrives(const fs::path& diskette, std::optional<uint64_t> capacity, const std::string& extra = "");

  /// talvero-zip with `args` in C:\, answers on standard input, stopped at
  /// `stopAt` when given.
  ProcessResult tool(const std::vector<std::string>& args, const std::string& answers = "",
                     const std::string& stopAt = "");

  /// The process was killed (by its stop point).
  static bool killed(const ProcessResult& r) { return r.status == -1; }

  testing_support::TempDir tmp;
  fs::path c, temp, config;
};

}  // namespace faulttest
