// Extracting the archive a TZip has open (a single file or a multi-volume
// set) into a folder, every file verified before it is put in place.
//
// Each entry is written aside in its folder under a temporary name, read
// back from the medium and compared with the entry's CRC-32 and size; only
// then is it given its original time (the Info-ZIP "UT" extra field's
// modification time when the entry has one, else the MS-DOS time) and
// renamed into place. An entry that does not check is never put in place
// and is named with the reason; no temporary file remains, whatever ends
// the run (a cancel, an error). A set is read disk by disk, its disks asked
// for through the Ui port (TEntryReader).
//
// An existing file that holds what the entry holds (size and CRC-32) is
// left as it is; one that differs is decided by the caller's policy.
//
// Names are the catalogue's (stored Windows-1251 or CP866 bytes by the
// archive's rule, UTF-8 when flagged): a name that would leave the folder
// (absolute, "..") or that Windows cannot hold is refused and named.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TZip;
struct TFileInfo;

/// What to do with an existing file whose content differs from the entry's.
enum class TExistingChoice {
  Keep,      // leave the file; the entry is not restored
  Replace,   // the entry's file takes its place
  KeepBoth,  // the entry's file beside it, as NAME.~1 (.~2, ... when taken)
  Cancel,    // stop the extraction here
};

/// An existing file found where an entry goes, for the policy's question.
struct TExistingFile {
  std::string Path;        // its Windows path
  std::string EntryName;   // the entry's name in the archive
  int64_t Size = 0;        // the file as it is
  uint32_t Crc32 = 0;
  int32_t Age = -1;        // packed MS-DOS local time, -1 unknown
  int64_t EntrySize = 0;   // the entry, as verified
  uint32_t EntryCrc32 = 0;
  int32_t EntryDosTime = 0;                // the entry's packed MS-DOS local time
  std::optional<int64_t> EntryUnixTime;    // its "UT" time, seconds since 1970 (UTC)
};

/// Decides an existing file that differs from its entry (asked only after
/// the entry's data checked).
using TExistingPolicy = std::function<TExistingChoice(const TExistingFile&)>;

enum class TExtractOutcome {
  Restored,   // written, verified and put in place (Path)
  Identical,  // a file of the same size and CRC-32 was already there: left
  Kept,       // a differing file was there and was kept: the entry not written
  Failed,     // not put in place: Reason says why
};

struct TExtractedEntry {
  std::string FileName;  // as the catalogue gives it: UTF-8, "\" separators
  std::string Path;      // the Windows path it went to (or would have)
  TExtractOutcome Outcome = TExtractOutcome::Failed;
  std::string Reason;    // Failed: why, a Russian phrase fit to show beside the name
  bool Folder = false;   // a folder entry
  int64_t Size = 0;      // the entry's size and CRC-32 (as verified when Restored)
  uint32_t Crc32 = 0;
  int32_t DosTime = 0;   // the entry's packed MS-DOS local time
  std::optional<int64_t> UnixTime;  // its "UT" time, seconds since 1970 (UTC): the one given when present
};

struct TExtractResult {
  bool Cancelled = false;  // a disk prompt, the policy or the progress stopped it
  /// Every entry dealt with, in the order read (by disk, then by offset);
  /// after a cancel the entries not reached are not listed.
  std::vector<TExtractedEntry> Entries;

  [[nodiscard]] bool allRestored() const;  // nothing failed and nothing cancelled
};

/// Progress: the entry being extracted, the bytes (uncompressed) done so
/// far and in all; answers false to cancel.
using TExtractProgress = std::function<bool(const std::string& FileName, int64_t Done, int64_t Total)>;

struct TExtractOptions {
  /// Existing files that differ; unset: kept.
  TExistingPolicy OnExisting;
  /// Which entries to extract; unset: all.
  std::function<bool(const TFileInfo&)> Select;
  TExtractProgress Progress;
};

/// Extracts the entries of the archive Zip has open (OpenExistingArchive:
/// for a set, its last disk) into Destination, a Windows path of a folder
/// (created when missing). Raises only when Destination cannot be created
/// (the platform's file error); every entry's own failure is in the result.
[[nodiscard]] TExtractResult ExtractArchive(const TZip& Zip, const std::string& Destination,
                                            const TExtractOptions& Options = {});

/// The "UT" extra field's modification time (seconds since 1970, UTC), when
/// the extra field holds one.
[[nodiscard]] std::optional<int64_t> ExtendedTimestamp(const std::string& ExtraField);
