// Scenario runner for the menu commands: a generated station in a temporary
// folder, the commands run end to end as the headless driver runs them
// (start-up, first activation, the menu item) with the driver's Ui printing
// every dialog and taking scripted answers, and the results compared: the
// dialog lines of each step, the month journal's bytes, the files left.
// What a step expects is written in the words of support/ExpectedRun.h.
//
// A table runs in one of the ways its platform offers (scenarioWays()): in
// this process on the POSIX ports, or through the headless driver program
// (talvero-batch, talvero-batch.exe) started for each step. The same rows
// serve every way; a row a way cannot give is left out by name, with the
// reason, never silently.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StationPorts.h"
#include "support/ExpectedRun.h"
#include "support/TempDir.h"

namespace scenarios {

/// How many files of the sample month each half's archive takes.
struct SampleMonth {
  int results = 0;  // RESULT\0403\: .RE?, .ED?, .CM?
  int raw = 0;      // DATA\0403\: .ST?, .TL?, .CR?
};

/// What Station::sampleMonth(scale) writes, counted without writing it:
/// the numbers a table's rows expect.
SampleMonth sampleMonthCounts(unsigned scale = 1);

/// The station of one scenario: C:\STATION\ with RESULT\0403\ and
/// DATA\0403\ (March 2004), the diskette drive A:, settings from Settings.
/// Host-relative names ("c/STATION/DATA", "a/RESULT") name places on the
/// drives C: and A:; on POSIX they lie in the temporary folder (the drive
/// table's C: and A:), on Windows they are the drives themselves.
class Station {
 public:
  explicit Station(const std::string& settings);

  /// Writes a file below C:\STATION\ ("DATA\\0403\\0403011A.ST1") with a
  /// time in March 2004 (the 10th, noon); answers its Windows path.
  std::string put(const std::string& relative, const std::string& bytes = "data");
  /// Sets a file's time (2004-03-dd hh:00) or attributes.
  void age(const std::string& windowsPath, int year, int month, int day);
  void attributes(const std::string& windowsPath, uint32_t attr);
  /// A file in the state a verified save leaves it: marked saved.
  std::string saved(const std::string& relative, const std::string& bytes = "data");
  /// The backup marker as a save writes it, dated 1 April 2004.
  void marker(const char* name);
  /// March 2004 as the station's sounding software leaves it (the sample
  /// station's generators, tools/make-station/SampleFiles.h): two soundings
  /// a day and three aborted ones, results in RESULT\0403\, raw data in
  /// DATA\0403\, each file written by put() and dated on its sounding's
  /// day. `scale` multiplies the records: at 1 the raw-data archive is about
  /// 1.8 MB, a set of three 700000-byte diskettes. The same bytes on every
  /// platform and run.
  SampleMonth sampleMonth(unsigned scale = 1);
  /// Writes a file or makes a folder behind the program's back, at a
  /// host-relative name.
  void write(const std::string& relativeHost, const std::string& bytes);
  void make(const std::string& relativeHost);
  /// Puts a diskette of `bytes` bytes into A: (throws NotHere where media
  /// have the size they have).
  void limitDiskette(uint64_t bytes);
  /// Makes `count` further diskettes, the host-relative folders "disk2",
  /// "disk3", ..., that an answer line `medium A: disk<n>` puts into A:
  /// (the runner hands the program the folder's host path); `medium A:`
  /// alone takes the diskette out. The first diskette is "a". Throws
  /// NotHere on Windows, where the medium of A: cannot be changed under the
  /// program.
  void spareDiskettes(int count);
  /// The volume label of a diskette, a host-relative folder ("a",
  /// "disk2"); "" when it has none. POSIX: the `.windows-label` file the
  /// POSIX layer keeps in the medium's root; Windows: A:'s own label.
  std::string labelOf(const std::string& relativeHost) const;
  /// A spanned set tested by `7z t`: its volumes (host-relative names, in
  /// disk order) copied as set.z01, set.z02, ..., set.zip beside the
  /// station; the set's entry names when the test passed (a failure and no
  /// names otherwise). Sets span several diskettes, so on Windows the rows
  /// that make them are left out before (see spareDiskettes).
  std::vector<std::string> spannedSetEntries(const std::vector<std::string>& volumes);

  bool exists(const std::string& windowsPath);
  uint32_t attributesOf(const std::string& windowsPath);
  /// Names below a host-relative folder ("a/RESULT"), sorted, "sub/name"
  /// style.
  std::vector<std::string> tree(const std::string& relativeHost) const;
  /// The entry names of the ZIP archive at a host-relative name
  /// ("c/ZIP/2004/200403RES.ZIP"), as `zipinfo -1` lists them, once
  /// `unzip -t` passed on it; a failure of the test, and no names, when the
  /// archive is missing or unsound. POSIX: the host's Info-ZIP programs.
  /// Windows: the same check of the host's programs on the archive's file,
  /// given by the Windows station.
  std::vector<std::string> archiveEntries(const std::string& relativeHost) const;
  /// The names of what the deletions put into the trash (the Recycle Bin).
  std::vector<std::string> trashed() const;
  /// Where a trashed entry came from, as host() names it ("" when unknown).
  std::string trashedFrom(const std::string& name) const;
  /// The host path of a host-relative name.
  std::string host(const std::string& relativeHost) const;

  /// The settings folder, as the driver program is given it.
  std::string configFolder() const;
  /// Makes the station's drives known to a driver program started next
  /// (POSIX: DRIVES.INI from this process's drive table).
  void shareDrives();

  testing_support::TempDir tmp;  // the settings and the answers (POSIX: the drives too)
  StationPorts ports{tmp};
};

/// Thrown by a preparation this platform cannot give; the runner leaves
/// the row out and says why.
class NotHere : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Settings of TALVERO.INI for the scenarios.
struct Settings {
  const char* saveDir = "A:\\";
  bool saveRaw = true, askRaw = false, rawSeparately = false;
  bool removeAll = true, recycle = false;
  std::string archiving = "Архивация=0\n";  // the lines of [Архивация]
  std::string more;                          // further sections, as written
  std::string ini() const;
};

using testing_support::ButtonAnswer;
using testing_support::Expected;
using testing_support::ExpectedRun;
using testing_support::journaledBox;
using testing_support::journalLine;
using testing_support::line;
using testing_support::operatorCheck;
using testing_support::plainBox;
using testing_support::seq;

/// The month dialog answered March 2004 (shown as the month before the
/// fixed clock's April), BeginOperation's caption and time-stamp line.
ExpectedRun monthChosen();

struct Step {
  std::string command;   // menu item name
  std::string answers;   // after the start-up's
  ExpectedRun expect;
  int cancelProgressAt = 0;                   // a progress report cancelled
  std::function<void(Station&)> before = {};  // done before the step
  /// The command weighs files an earlier step wrote at the host's time
  /// (archives) against what the program dated by its own clock (the
  /// markers): a way on a fixed clock cannot give it.
  bool weighsHostTimes = false;
  /// Whether the command must count as failed (talvero-batch's exit status
  /// 5) or must not; unset: either.
  std::optional<bool> failed = {};
  /// The step changes the station while one of its questions is open
  /// (Station::ports.whileBoxOpen, set by `before`): only a way beside the
  /// operator can.
  bool actsWhileAsked = false;
};

struct Scenario {
  const char* name;
  Settings settings;
  std::function<void(Station&)> prepare;
  std::vector<Step> steps;
  std::function<void(Station&)> check;  // the files left
};

/// Runs one menu command on the station in this process, as the headless
/// driver does (start-up with the operator check passed, first activation,
/// the item) with `answers` for its dialogs; the dialog lines it printed.
/// POSIX only.
/// `failed`, when given, receives whether the command counted as failed.
std::string runCommand(Station& station, const std::string& command, const std::string& answers,
                       int cancelProgressAt = 0, bool* failed = nullptr);

/// A way of running a table's steps.
struct Way {
  std::string name;  // a test name's part
  /// Runs the step on the station: the dialog lines it printed after the
  /// start-up.
  std::function<std::string(Station&, const Step&)> run;
  /// Why a step cannot be run this way ("" when it can).
  std::function<std::string(const Step&)> cannot;
  /// The program keeps the real time: the month dialog's proposal and the
  /// journal's time stamps are today's, so they are compared without it.
  bool realClock = false;
  /// The test sits beside the operator: it can answer a question as it
  /// comes (ScriptedPorts::answerBoxesWith) and act while a box is open
  /// (whileBoxOpen). A driver program takes a script written beforehand.
  bool beside = false;
};

/// In this process on the POSIX ports (the fixed clock, the scripted Ui).
Way inProcess();
/// Through the headless driver program, one start per step.
Way throughDriver();
/// The ways this platform offers: POSIX both, Windows the driver.
std::vector<Way> scenarioWays();
/// For INSTANTIATE_TEST_SUITE_P: the way's name; and as GoogleTest
/// prints a way.
std::string wayName(const testing::TestParamInfo<Way>& info);
inline void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

/// Runs every scenario under SCOPED_TRACE, each on a new station, the
/// steps the given way.
void runScenarios(const std::vector<Scenario>& table, const Way& way);

/// A table's test, instantiated for every way of the platform.
class ScenarioTable : public testing::TestWithParam<Way> {};

inline constexpr const char* kCaption = "Архивация:Март-2004";
inline constexpr const char* kLastChance = "Последний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить файл(ы)?";
inline constexpr const char* kMayBeLost = "Данные могут быть потеряны безвозвратно!\rВы УВЕРЕНЫ, что хотите их стереть?";

}  // namespace scenarios
