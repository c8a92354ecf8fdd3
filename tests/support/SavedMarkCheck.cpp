/*
 * Walks the station's folders and sifts out the files that have a copy, the cheap test first. Each
 * file is compared with the copy roots; those left over are gathered and put to the archive reader
 * in a single request, together with every ZIP found below the archive folders. What that reader
 * finds in no archive is the answer.
 */
#include "support/SavedMarkCheck.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/Ports.h"
#include "support/ArchiveHolds.h"
#include "support/TempDir.h"

namespace testing_support {

namespace fsys = std::filesystem;

namespace {

bool isZip(const fsys::path& file) {
  std::string ext = utf8Of(file.extension());
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return ext == ".ZIP";
}

// Where a copy of the file stands below a copy root: data files at their
// station path, intermediate archives at their path below ARCHIVE\.
std::string copyRelative(const std::string& relative) {
  // "ARCHIVE/2004/200403RES.ZIP" is looked for as "2004/200403RES.ZIP" below a copy root, while
  // "DATA/..." and "RESULT/..." keep their whole path.
  const std::string archive = "ARCHIVE/";
  return relative.compare(0, archive.size(), archive) == 0 ? relative.substr(archive.size()) : relative;
}

bool sameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The copy's name as the station's drives find it: exactly, else by an
// ASCII case-insensitive match in its folder.
std::optional<fsys::path> findCopy(const fsys::path& wanted) {
  // The error code overloads make a missing copy folder end in nullopt instead of an exception.
  std::error_code ec;
  if (fsys::is_regular_file(wanted, ec)) return wanted;
  for (fsys::directory_iterator it(wanted.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && sameIgnoringAsciiCase(utf8Of(it->path().filename()), utf8Of(wanted.filename())))
      return it->path();
  return std::nullopt;
}

bool hasIdenticalCopy(const SavedPlaces& places, const std::string& relative, const std::string& content) {
  for (const auto& root : places.copyRoots) {
    // A copy with other content does not end the search: a later root may still hold an identical
    // one.
    const auto copy = findCopy(root / pathOfUtf8(copyRelative(relative)));
    if (copy && readHostFile(*copy) == content) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> filesWithoutCopy(const SavedPlaces& places, bool markedOnly) {
  std::vector<std::string> missing;
  std::vector<std::pair<std::string, fsys::path>> forArchives;
  for (const char* top : {"RESULT", "DATA", "ARCHIVE"}) {
    std::error_code ec;
    for (fsys::recursive_directory_iterator it(places.station / top, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      const std::string relative = utf8Of(fsys::relative(it->path(), places.station), true);
      // stationWindows must end in a backslash, as the relative path is simply appended:
      // "C:\STATION\" and "DATA/X" give "C:\STATION\DATA\X".
      std::string windows = places.stationWindows + relative;
      std::replace(windows.begin(), windows.end(), '/', '\\');
      // The mark is asked of this process's ports, so with markedOnly they must already map
      // stationWindows to the same folder as station.
      if (markedOnly && !plat::fs().savedMarkHolds(windows)) continue;
      if (hasIdenticalCopy(places, relative, readHostFile(it->path()))) continue;
      forArchives.emplace_back(relative, it->path());
    }
  }
  // With every file accounted for, the archives are neither listed nor read.
  if (forArchives.empty()) return missing;

  std::string input;
  for (const auto& folder : places.archiveFolders) {
    std::error_code ec;
    for (fsys::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && isZip(it->path())) input += "A\t" + utf8Of(it->path()) + "\n";
  }
  // One line per record, tab-separated: "A" with an archive's path, "F" with the name to report
  // and the host file whose bytes are to be matched.
  for (const auto& [relative, host] : forArchives) input += "F\t" + relative + "\t" + utf8Of(host) + "\n";
  missing = namesNoArchiveHolds(input);
  std::sort(missing.begin(), missing.end());
  return missing;
}

}  // namespace testing_support
