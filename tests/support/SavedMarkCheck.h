// The rule the deletions rely on, checked from outside the program: a file
// that carries a saved mark has an identical copy in a save folder or an
// identical entry in one of the month's archives. Copies are compared byte
// for byte; archives are read by Python's ZIP reader (tests/support/
// archive_holds.py), not by the program's own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

/// Where the copies of a station's files may be.
struct SavedPlaces {
  std::filesystem::path station;   // host folder of the workstation
  std::string stationWindows;      // its Windows path, "C:\STATION\"
  /// Host folders that hold copies at the files' own places: RESULT\...,
  /// DATA\... (a save folder), yyyy\yyyymmRES.ZIP (a ZIP folder, for the
  /// intermediate archives below ARCHIVE\).
  std::vector<std::filesystem::path> copyRoots;
  /// Host folders searched, with their subfolders, for *.ZIP archives.
  std::vector<std::filesystem::path> archiveFolders;
};

/// The files below the station's RESULT\, DATA\ and ARCHIVE\ folders
/// (with `markedOnly`, only those whose saved mark holds) that have neither
/// copy: their paths relative to the station, "/" separators, sorted.
std::vector<std::string> filesWithoutCopy(const SavedPlaces& places, bool markedOnly);

}  // namespace testing_support
