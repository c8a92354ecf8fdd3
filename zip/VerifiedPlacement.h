// Putting files in place only once their bytes are known good: each written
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
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "zip/ZipExtract.h"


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
  /// The CRC-32 of the bytes handed over, for a source that learns its sum
  /// only as it gives them (a file nobody recorded): it stands for
  /// TPlacedFile::Crc32, which the read-back must then match.
  std::optional<uint32_t> Crc32;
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

/// What the placements of one run learn of the folders they fill, kept
/// across its placers: the folders cleared of the temporary files a killed
/// run left (each once per run), and the names each folder holds, listed
/// once (upper-cased, as the Windows layer compares names) and kept up to
/// date by the placements, so that a name not there yet costs no look-up
/// (the layer's case-insensitive look-up scans the folder for it). A name
/// another program makes meanwhile is not seen, but its file is never
/// replaced: putting the new file in place then fails.
struct TPlacementFolders {
  std::set<std::string> Swept;
  std::map<std::string, std::set<std::string>> Names;  // by folder (ending in '\')

  /// A folder made by the run (with its missing parents): its name and
  /// theirs are now held by the folders above them.
  void NoteMade(const std::string& Folder);
};

/// Places files a batch at a time. Each is written aside as it comes; the
/// batch is then read back together after one flush of its file system
/// (a flush per file costs a journal commit and a device cache flush each)
/// and every file checked, timed and put in place in the order given, the
/// policy asked about an existing file at its turn. A file's writeback is
/// started as soon as it is written, so the flush has little to wait for.
/// A full batch is read back on a worker thread while the next one is
/// written, and settled (on the calling thread, in order) when the next one
/// is full or Settle is called; the worker touches the files' bytes only.
class TVerifiedPlacer {
 public:
  using TDone = std::function<void(const TPlacement&)>;

  /// `Folders` is what the run knows of its folders so far.
  TVerifiedPlacer(TExistingPolicy OnExisting, TPlacementFolders& Folders);
  /// Files still aside are removed, never put in place.
  ~TVerifiedPlacer();
  TVerifiedPlacer(const TVerifiedPlacer&) = delete;
  TVerifiedPlacer& operator=(const TVerifiedPlacer&) = delete;

  /// Takes one file. Done is called once with its placement: before Add
  /// returns when it is decided without the read-back (identical, or failed
  /// before it was written whole), else when its batch settles. False when
  /// the run ends here: the filler, or the policy at an earlier file of the
  /// same name, cancelled; this file is then not placed (Done says
  /// Cancelled), and the files already written still wait for Settle.
  bool Add(const TPlacedFile& File, const TFiller& Fill, TDone Done);

  /// Settles every file waiting, in order. False when the operator
  /// cancelled at an existing file: that file and those after it are not
  /// placed (their Done says Cancelled).
  bool Settle();

 private:
  struct Waiting;
  bool place(Waiting& waiting, bool readBack, const plat::ContentEvidence& written);
  /// The names `folder` holds, the folder made when missing and cleared of
  /// a killed run's files; nullptr (lastError set) when it cannot be made.
  std::set<std::string>* namesOf(const std::string& folder);

  /// Starts reading the waiting batch back on a worker, settling the one
  /// read before it first; false as Settle.
  bool launch();
  /// Settles the batch being read back, if any; false as Settle.
  bool settleReading();
  /// Checks and places a batch read back, in order; false as Settle.
  bool settle(std::vector<Waiting>& batch, const std::vector<plat::Expected<plat::ContentEvidence>>& written);
  /// Says Cancelled to every file of a batch.
  static void cancelAll(std::vector<Waiting>& batch);

  TExistingPolicy onExisting_;
  TPlacementFolders& folders_;
  std::vector<Waiting> waiting_;
  int64_t waitingBytes_ = 0;
  std::vector<Waiting> reading_;  // the batch whose read-back runs
  std::future<std::vector<plat::Expected<plat::ContentEvidence>>> readBack_;
};
