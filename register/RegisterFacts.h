// The facts the register keeps, as plain values: what a command verified
// (a copy and every file it holds), what a deletion removed and which
// copies vouched for it, what a check found. The register stores them as
// they are given; it never decides what is saved (the files' marks do).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace reg {

/// Times are the station's local clock (as its journals), kept as seconds
/// from 1970-01-01 00:00 of that clock.
int64_t secondsOf(plat::TDateTime time);
plat::TDateTime dateTimeOf(int64_t seconds);

/// A month as the station names it: yyyymm (200403).
using MonthKey = int32_t;

enum class Group { Results, Raw };

/// How a copy holds the month's files.
enum class CopyKind {
  SavedFolder,   // the month's folder copied onto a disk
  MonthArchive,  // the month's archive where it was packed
  ArchiveCopy,   // that archive copied onto a disk
  VolumeSet,     // that archive written as volumes over several disks
};

const char* groupName(Group group);  // "results", "raw"
const char* kindName(CopyKind kind);  // "folder", "archive", "archive-copy", "set"
std::optional<Group> groupFromName(const std::string& name);
std::optional<CopyKind> kindFromName(const std::string& name);

/// A medium as the station tells it apart: its label and, where the
/// platform has one, its volume serial number.
struct Medium {
  std::string label;
  std::optional<uint32_t> serial;

  bool operator==(const Medium&) const = default;
};

/// One file of the month as a verified copy holds it.
struct FileFact {
  std::string name;                // the file's name in its month folder
  int64_t size = 0;
  int32_t dosTime = 0;             // packed MS-DOS local last-write time
  uint32_t crc32 = 0;
  std::optional<uint64_t> digest;  // the saved mark's content digest, where it has one
};

/// One file, archive or volume on one medium that a copy consists of.
struct Volume {
  int32_t number = 1;              // 1..N of a set; 1 otherwise
  Medium medium;
  std::string path;                // Windows path on the medium (a folder for a saved folder)
  std::optional<int64_t> size;     // the archive's or volume's own bytes
  std::optional<uint32_t> crc32;
};

/// A copy of a month's group, as verified when it was written.
struct CopyFacts {
  MonthKey month = 0;
  Group group = Group::Results;
  CopyKind kind = CopyKind::SavedFolder;
  int64_t verifiedAt = 0;          // secondsOf the moment it was verified
  std::vector<Volume> volumes;
  std::vector<FileFact> files;
};

/// A file removed by a deletion, and the copies that vouched for it then.
struct DeletedFile {
  FileFact file;
  std::vector<int64_t> vouchingCopies;
};

struct DeletionFacts {
  MonthKey month = 0;
  Group group = Group::Results;
  std::string command;             // the menu item's text
  int64_t deletedAt = 0;
  std::vector<DeletedFile> files;
};

enum class Outcome { Intact, Damaged, Missing };
const char* outcomeName(Outcome outcome);  // "intact", "damaged", "missing"
std::optional<Outcome> outcomeFromName(const std::string& name);

/// What a check found of one file or entry.
struct CheckedFile {
  std::string name;
  Outcome outcome = Outcome::Intact;
  std::string detail;              // why, in the operator's words (empty when intact)
};

/// A check of one copy (or of a medium the register did not know, copy 0).
struct CheckFacts {
  int64_t copyId = 0;
  Medium medium;
  int64_t checkedAt = 0;
  Outcome outcome = Outcome::Intact;
  std::vector<CheckedFile> files;
};

enum class RestoreOutcome {
  Restored,   // written, verified and put in place
  Identical,  // the same file was there already: left
  Kept,       // a differing file was there and stays: not restored
  Failed,     // not put in place: `reason` says why
};
const char* restoreOutcomeName(RestoreOutcome outcome);  // "restored", "identical", "kept", "failed"
std::optional<RestoreOutcome> restoreOutcomeFromName(const std::string& name);

/// One file of a restore: the file as its source gave it, and what became
/// of it.
struct RestoredFile {
  FileFact file;                   // name, size, time and CRC-32 of the source; digest where known
  RestoreOutcome outcome = RestoreOutcome::Restored;
  std::string reason;              // Failed: why, in the operator's words
  std::string placedAs;            // Restored beside a differing file: the name it took ("" its own)
};

/// A restore of a month's group from one copy into one folder.
struct RestoreFacts {
  MonthKey month = 0;
  Group group = Group::Results;
  int64_t restoredAt = 0;
  std::optional<int64_t> copyId;   // the register's copy; none: a source the register did not know
  CopyKind kind = CopyKind::SavedFolder;  // what the source is
  Medium medium;                   // where it lies (a set: its last disk)
  std::string path;                // the source's Windows path there
  std::string destination;         // the folder the files went into
  bool cancelled = false;          // the operator ended it before every file was reached
  std::vector<RestoredFile> files;
};

/// A copy as the register knows it now.
struct CopyRecord {
  int64_t id = 0;
  CopyFacts facts;
  std::optional<int64_t> lastCheckedAt;
  std::optional<Outcome> lastOutcome;  // of the last check; none: never checked
  bool damaged() const { return lastOutcome && *lastOutcome != Outcome::Intact; }
};

/// A medium and when it was last found readable: the station's view of
/// which disks are due for a check.
struct MediumRecord {
  Medium medium;
  int32_t copies = 0;
  int64_t lastVerifiedAt = 0;           // the newest copy written onto it
  std::optional<int64_t> lastCheckedAt;
  std::optional<Outcome> lastOutcome;
  std::vector<MonthKey> months;
};

}  // namespace reg
