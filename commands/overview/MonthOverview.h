// A month at a glance: every data file of the month, on the station or
// known to the register, with the state the operator decides by (fresh,
// saved on a disk, in an archive, checked, restored, deleted, damaged) and
// its place in the month as the station names it: day and sounding.
//
// Names are yymm + dd + a two-character sounding code (the term and the
// launch: "0403011A.RE1" is day 1, sounding "1A"); a name that does not fit
// the month's days goes in a list of its own. Pure: built from what was
// read off the station's disk and out of the register.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "register/RegisterFacts.h"

namespace overview {

enum class FileState { Fresh, SavedOnDisk, InArchive, Checked, Restored, Deleted, Damaged };

/// What the saved mark of a file on the station says.
enum class Mark {
  None,     // never marked, or changed since
  Holds,    // marked, and the content is the one marked
  Decayed,  // time and size as marked, content not: it may have decayed
};

/// A data file found in the month's folders.
struct StationFile {
  reg::Group group = reg::Group::Results;
  std::string name;
  int64_t size = 0;
  int32_t dosTime = 0;
  Mark mark = Mark::None;
  std::optional<uint64_t> digest;  // the mark's, while it holds
};

/// A file a restore put back (or could not).
struct RestoreFact {
  reg::Group group = reg::Group::Results;
  std::string name;
  int64_t restoredAt = 0;
  bool restored = true;  // false: it came back damaged and was refused
  std::string from;      // the medium or copy, in the operator's words
  std::string detail;    // why it failed
};

/// The deletion that removed a file, and the copies that vouched for it.
struct DeletionOf {
  int64_t deletedAt = 0;
  std::string command;
  std::vector<int64_t> vouchingCopies;
};

struct OverviewFile {
  reg::Group group = reg::Group::Results;
  std::string name;
  int day = 0;           // 1..31; 0 when the name fits no day of the month
  std::string sounding;  // the two characters after the day ("1A"), upper-cased
  std::string kind;      // the extension, upper-cased ("RE1")
  bool onStation = false;
  int64_t size = 0;
  int32_t dosTime = 0;
  FileState state = FileState::Fresh;
  std::vector<int64_t> goodCopies;     // verified copies holding it, not found damaged (it, at least)
  std::vector<int64_t> damagedCopies;  // copies holding it whose last check found it damaged or found them so
  std::optional<DeletionOf> deletion;  // the newest deletion of it
  std::optional<RestoreFact> restore;  // the newest restore of it
};

struct MonthOverview {
  reg::MonthKey month = 0;
  int days = 0;
  std::vector<std::string> soundings;  // the codes found, sorted
  /// Placed files by day, sounding, group and kind; then those that fit no
  /// day, by name.
  std::vector<OverviewFile> files;
  std::vector<reg::CopyRecord> copies;  // the month's copies the files name
  /// Of each copy whose last check found it damaged: the files that check
  /// found intact in it.
  std::map<int64_t, std::set<std::string>> foundIntact;

  const reg::CopyRecord* copy(int64_t id) const;
  /// Whether the copy's last check found it damaged and yet found this file
  /// in it intact: the copy still holds that file.
  bool intactInDamaged(int64_t copyId, const std::string& name) const;
};

struct OverviewSources {
  reg::MonthKey month = 0;
  std::vector<StationFile> station;
  std::vector<reg::CopyRecord> copies;         // the month's, as copiesOf gives them
  std::vector<reg::DeletionFacts> deletions;   // the month's, newest first
  std::vector<RestoreFact> restores;           // any order
  std::map<int64_t, std::set<std::string>> foundIntact;  // as MonthOverview's
};

MonthOverview buildOverview(const OverviewSources& sources);

/// The place of a kind (an extension) among its group's, in the order of
/// the station's masks: .RE?, .ED?, .CMT; .ST?, .TL?, .CR?; others last.
int kindOrder(reg::Group group, const std::string& kind);

/// Whether a copy's file is the station's file: name and size, then the
/// content digest (an archive entry known by CRC alone matches when
/// another of the month's copies gives that CRC with that digest); without
/// a digest, the time.
bool copyHolds(const reg::FileFact& copyFile, const StationFile& file, const std::vector<reg::CopyRecord>& copies);

}  // namespace overview
