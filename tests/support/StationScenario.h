// Scenario runs of the headless driver on a generated station.
//
// A Station is a sample workstation written by talvero-make-station into a
// temporary folder, with its settings and drive table rewritten for the
// scenario, on which the real talvero-batch runs one menu command with an
// answers script. The result keeps the dialog lines that follow the start-up
// (the start-up's operator check is answered by the runner), with the month
// dialog's line reduced to the month chosen (the month it shows depends on
// today's date).
//
// Drive table of a station:
//   C: = root/ (fixed), holding the workstation STATION/
//   A: = media/disk1 (removable, capacity settable); other diskettes are
//        media/diskN, put in by `medium A: <disk(N)>` answer lines
//   D: = media/hard (fixed), a fixed final folder
//   Z: = / (fixed), so the temporary folder lies on a drive
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace scenario {

/// The [Архивация] and [Удаление] settings of a scenario.
struct ZipSettings {
  std::string intermediate = "C:\\STATION\\ARCHIVE\\";  // "" = no intermediate folder
  std::string zipDir = "A:\\";
  bool span = false;
  bool clean = false;
  bool raw = true;
  bool askRaw = true;
  bool rawSeparately = true;
  bool recycle = true;
  std::string zipDll;  // the ZIPDLL key, "" = not written
};

struct RunResult {
  int status = -1;
  std::vector<std::string> lines;  // after the start-up, MONTH lines reduced
  std::string out;                 // the whole standard output
  std::string err;
};

class Station {
 public:
  /// Writes a one-month station for `lastMonth` ("2004-03").
  explicit Station(const testing_support::TempDir& tmp, const std::string& lastMonth = "2004-03");

  std::filesystem::path dir() const { return dir_; }
  std::filesystem::path root() const { return dir_ / "root/STATION"; }
  std::filesystem::path config() const { return dir_ / "config"; }
  /// media/diskN (created); disk(1) is in A: at start.
  std::filesystem::path disk(int n) const;
  std::filesystem::path hard() const { return dir_ / "media/hard"; }

  /// Rewrites TALVERO.INI with these archiving settings.
  void configure(const ZipSettings& settings);
  /// Rewrites DRIVES.INI with this capacity of the diskettes in A:.
  void setDisketteCapacity(uint64_t bytes);

  /// Runs talvero-batch COMMAND in the program folder; `answers` follow
  /// those of the start-up's operator check.
  RunResult run(const std::string& command, const std::string& answers);

  /// The bytes of the month journal ARCHIVE\yyyy\yyyymm.LOG ("" when
  /// missing).
  std::string journal(const std::string& yyyymm) const;
  /// Windows attributes of a Windows path of this station (as the program
  /// sees them), INVALID_FILE_ATTRIBUTES when there is no such file.
  uint32_t attributes(const std::string& windowsPath) const;
  /// The volume label of a diskette folder ("" when it has none).
  static std::string labelOf(const std::filesystem::path& disk);

 private:
  std::filesystem::path dir_;
  const testing_support::TempDir& tmp_;
  uint64_t capacity_ = 1457664;
};

/// Runs a shell command line; its exit status (output discarded unless
/// `output` is given).
int runShell(const std::string& command, std::string* output = nullptr);
/// `unzip -t` passes on the archive.
bool unzipTests(const std::filesystem::path& archive);
/// The volumes of a spanned set, in disk order, copied as NAME.z01, .z02,
/// ..., NAME.zip into `work` and tested by `7z t`; true when it passes.
bool sevenZipTestsSet(const std::vector<std::filesystem::path>& volumes, const std::filesystem::path& work);
/// Entry names of an archive (zipinfo -1).
std::vector<std::string> entriesOf(const std::filesystem::path& archive);
/// Host files below a folder, as paths relative to it, sorted ("" entries
/// for none).
std::vector<std::string> filesBelow(const std::filesystem::path& folder);

}  // namespace scenario
