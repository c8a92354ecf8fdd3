// A station for the tests of the saved marks: the save folder on the
// diskette A:, the month's archives made in C:\STATION\ARCHIVE\ and carried
// on to C:\ZIP\, and after every command the check that each file carrying
// a saved mark has an identical copy or archive entry. On POSIX, Z: is the
// host's root, so that the temporary folder lies on a drive.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScenarioRunner.h"
#include "support/SavedMarkCheck.h"

namespace scenarios {

/// Settings of the saved-mark stations: saving and archiving both on, the
/// raw half asked for before it is packed, deletions without the trash.
Settings savedMarkSettings();

/// Answers that choose March 2004; for the deletions, the operator check
/// comes first.
inline constexpr const char* kMonth = "month 2004-03\n";
inline constexpr const char* kCheckedMonth = "ok\ntext 27612\nmonth 2004-03\n";

class MarkedStation {
 public:
  /// The commands run `way` (in this process unless said otherwise).
  explicit MarkedStation(Way way = inProcess(), const Settings& settings = savedMarkSettings());

  /// Runs the command with these answers and checks the rule.
  std::string run(const std::string& command, const std::string& answers);
  /// The files (relative to the station) whose saved mark holds without an
  /// identical copy: empty when the rule holds.
  std::vector<std::string> markedWithoutCopy() const;
  /// All files (relative to the station) that have no identical copy.
  std::vector<std::string> withoutCopy() const;
  bool marked(const std::string& relative) const;
  std::filesystem::path hostOf(const std::string& relative) const;

  Station station;
  const Way way;

 private:
  testing_support::SavedPlaces places() const;
};

/// The operator's answers to a deletion: Yes and OK to everything, but No
/// to the warning that files are not saved ("Данные могут быть потеряны").
int refuseOnlyWarnings(const std::string& text, unsigned flags);

/// The notice of files left unmarked, from a command's dialog lines ("" when
/// there is none); fails the test when there is more than one.
std::string unsavedNotice(const std::string& dialog);

}  // namespace scenarios
