// Putting one file in place only once its bytes are known good: written
// aside under a temporary name in the target's folder, read back from the
// medium and compared with the size and CRC-32 it must have, given its
// time, and only then renamed into place. The extraction of an archive and
// the restore of a saved folder both go through it.
//
// Contract: never raises. A file that does not check is never put in
// place; no temporary file remains, whatever ends the placement. An
// existing file of the same size and CRC-32 is left untouched (Identical);
// one that differs is decided by the policy, asked only after the new
// bytes checked.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "zip/ZipExtract.h"

namespace plat {
class File;
}

/// The file to be placed, as its source states it.
struct TPlacedFile {
  std::string Path;       // the Windows path it goes to
  std::string Name;       // as the source names it (the policy's EntryName)
  int64_t Size = 0;
  uint32_t Crc32 = 0;
  int32_t DosTime = 0;               // packed MS-DOS local time
  std::optional<int64_t> UnixTime;   // seconds since 1970 (UTC): given instead when present
  /// Why a file read back differently from what it must hold.
  const char* DiffersText = nullptr;  // nullptr: the archive's words
};

/// What the source's writer did with the file opened aside.
struct TFilled {
  enum Outcome {
    Written,    // every byte handed to the file (WriteFault may say it did not take them)
    Damaged,    // the source cannot give its bytes: Fault says why
    Cancelled,  // the operator stopped the run
  };
  Outcome Result = Written;
  std::string Fault;
  std::string WriteFault;  // the platform's message of a write that failed
};

/// Writes the source's bytes into the file opened aside.
using TFiller = std::function<TFilled(plat::File& Aside)>;

struct TPlacement {
  TExtractOutcome Outcome = TExtractOutcome::Failed;
  std::string Reason;      // Failed: why
  std::string Path;        // where it went (NAME.~1 beside a differing file)
  bool Cancelled = false;  // the filler or the policy stopped the run: nothing placed
};

/// NAME.~1, NAME.~2, ...: the first such name not taken, the name a file
/// takes beside a differing one (as the deletions' put-back names one).
[[nodiscard]] std::string BesideName(const std::string& Path);

/// Places one file. `Swept` holds the folders already cleared of the
/// temporary files a killed run left (each folder is cleared once per run).
[[nodiscard]] TPlacement PlaceVerified(const TPlacedFile& File, const TFiller& Fill, const TExistingPolicy& OnExisting,
                                       std::set<std::string>& Swept);
