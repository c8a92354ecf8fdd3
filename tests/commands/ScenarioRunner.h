// Scenario runner for the menu commands: a generated station in a temporary
// folder, the commands run end to end as the headless driver runs them
// (start-up, first activation, the menu item) with the driver's Ui printing
// every dialog and taking scripted answers, and the results compared: the
// dialog lines of each step, the month journal's bytes, the files left.
// What a step expects is written in the words of support/ExpectedRun.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/ExpectedRun.h"
#include "support/ScriptedPorts.h"
#include "support/TempDir.h"

namespace scenarios {

/// The station of one scenario: C:\STATION\ with RESULT\0403\ and
/// DATA\0403\ (March 2004), the diskette drive A:, settings from Settings.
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

  bool exists(const std::string& windowsPath);
  uint32_t attributesOf(const std::string& windowsPath);
  /// Names below a host folder of the temporary tree ("a/RESULT"), sorted,
  /// "sub/name" style.
  std::vector<std::string> tree(const std::string& relativeHost) const;
  /// The trash's files/ entries.
  std::vector<std::string> trashed() const;
  std::string trashInfo(const std::string& name) const;
  std::string host(const std::string& relativeHost) const;

  testing_support::TempDir tmp;
  testing_support::ScriptedPorts ports{tmp};
};

/// Settings of TALVERO.INI for the scenarios.
struct Settings {
  const char* saveDir = "A:\\";
  bool saveRaw = true, askRaw = false, rawSeparately = false;
  bool removeAll = true, recycle = false;
  std::string archiving = "Архивация=0\n";  // the lines of [Архивация]
  std::string ini() const;
};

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
};

struct Scenario {
  const char* name;
  Settings settings;
  std::function<void(Station&)> prepare;
  std::vector<Step> steps;
  std::function<void(Station&)> check;  // the files left
};

/// Runs one menu command on the station as the headless driver does
/// (start-up with the operator check passed, first activation, the item)
/// with `answers` for its dialogs; the dialog lines it printed.
std::string runCommand(Station& station, const std::string& command, const std::string& answers,
                       int cancelProgressAt = 0);

/// Runs every scenario under SCOPED_TRACE, each on a new station.
void runScenarios(const std::vector<Scenario>& table);

inline constexpr const char* kCaption = "Архивация:Март-2004";
inline constexpr const char* kLastChance = "Последний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить файл(ы)?";
inline constexpr const char* kMayBeLost = "Данные могут быть потеряны безвозвратно!\rВы УВЕРЕНЫ, что хотите их стереть?";

}  // namespace scenarios
