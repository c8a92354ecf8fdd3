// Reading an archive back after it was written: the catalogue, then every
// entry's data inflated and checked against the CRC-32 and size its headers
// state. What the commands mark as saved is decided from this, never from
// the engine's own account of what it packed.
//
// Contract: never raises. An archive that cannot be read at all answers
// Readable == false and no entries; an entry whose data is damaged, cut
// short, encrypted or packed by an unknown method is listed with
// DataIntact == false.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// One entry of an archive as read back from its medium.
struct TReadBackEntry {
  std::string FileName;    // as the catalogue gives it: UTF-8, "\" separators
  std::string StoredName;  // the name's bytes as stored, "/" separators
  int64_t Size = 0;        // uncompressed size the central header states
  uint32_t Crc32 = 0;      // CRC-32 the central header states
  bool DataIntact = false; // data read, inflated to Size bytes with that CRC
};

struct TArchiveReadBack {
  bool Readable = false;
  bool Cancelled = false;  // the progress callback stopped the read-back (Readable false)
  std::vector<TReadBackEntry> Entries;

  /// The intact entry stored under Name ("\" or "/" separators), compared
  /// case-sensitively as ZIP names are, either as text or as the stored
  /// bytes (a name kept byte for byte in a code page of its own); nullptr
  /// when there is none.
  [[nodiscard]] const TReadBackEntry* intactEntry(const std::string& Name) const;
};

/// Progress of a read-back: the entry being inflated, the bytes of data
/// (uncompressed) checked so far and in all; called at the start of every
/// entry and after every chunk. Answers false to stop the read-back.
using TReadBackProgress = std::function<bool(const std::string& FileName, int64_t Done, int64_t Total)>;

/// Reads the single-file archive at Path (a Windows path) back from its
/// medium (flushed, cached pages dropped, then read) and checks every
/// entry's data. An archive whose entries overlap is refused by its
/// catalogue (Readable false) before any entry is inflated.
[[nodiscard]] TArchiveReadBack ReadBackArchive(const std::string& Path, const TReadBackProgress& Progress = {});
