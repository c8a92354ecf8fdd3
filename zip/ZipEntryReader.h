// Reading entries' data out of the archive a TZip has open: a single file,
// or a multi-volume set read disk by disk. Each entry's local record is
// found where the catalogue places it, its data inflated (or taken as
// stored) and checked against the CRC-32 and size the catalogue states.
// The one inflate-and-check path of the component: the read-back of a
// written archive and the extraction both go through it.
//
// A set's disks are asked for through the Ui port as its catalogue asks
// for them: a disk is taken when its label names it and the local records
// on it are those the catalogue places there; any other disk is asked for
// again, and a cancelled prompt ends the reading (Cancelled). Data that
// goes on past the end of a volume is read on from the start of the next
// disk.
//
// Contract: never raises for what it reads; an entry that cannot be had is
// Damaged with the reason, a Russian phrase fit to show beside its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TZip;
struct TFileInfo;
struct libdeflate_decompressor;

namespace plat {
class File;
}

/// Takes the entry's data as it is inflated, piece by piece; answers false
/// to stop the reading (the entry then ends Stopped).
using TEntrySink = std::function<bool(const uint8_t* Data, size_t Size)>;

struct TEntryRead {
  enum Outcome {
    Intact,     // every byte given to the sink, with the stated size and CRC-32
    Damaged,    // the data cannot be had or does not check: Fault says why
    Stopped,    // the sink said stop
    Cancelled,  // a disk prompt was cancelled: nothing more can be read
  };
  Outcome Result = Damaged;
  std::string Fault;
  std::string LocalName;  // the name's bytes in the local header, when it was read
};

class TEntryReader {
 public:
  /// Reads the archive Zip has open (its catalogue read; for a set the last
  /// disk was in the drive). Zip must outlive the reader.
  explicit TEntryReader(const TZip& Zip);
  ~TEntryReader();
  TEntryReader(const TEntryReader&) = delete;
  TEntryReader& operator=(const TEntryReader&) = delete;

  /// Whether the open archive is a set spread over several disks.
  [[nodiscard]] bool IsSet() const;
  /// Indices of the catalogue's entries in the order they lie: by disk, then
  /// by offset. Reading a set in this order asks for each disk once.
  [[nodiscard]] std::vector<size_t> ReadingOrder() const;
  /// Reads one entry of the catalogue (Zip.Entries) into Sink.
  [[nodiscard]] TEntryRead Read(const TFileInfo& Info, const TEntrySink& Sink);
  /// Closes the volume it holds open (also done by the destructor).
  void Close();

 private:
  /// The volume of disk Disk (0-based) open; false when its prompt was
  /// cancelled.
  [[nodiscard]] bool bringDisk(int32_t Disk);
  /// Reads up to Count bytes of an entry's data, going on to the next disk
  /// of a set at the end of a volume; the number read, -1 when the next
  /// disk was not given.
  int64_t readData(uint8_t* Buffer, int64_t Count);
  /// Inflates an entry's data read whole and gives it to Sink; nullopt
  /// (nothing given) when it does not inflate cleanly to Size bytes with
  /// the CRC-32 stated, false when Sink said stop.
  std::optional<bool> inflateWhole(const std::vector<uint8_t>& Data, int64_t Size, uint32_t Crc32,
                                   const TEntrySink& Sink);

  struct DecompressorFree {
    void operator()(libdeflate_decompressor* Decompressor) const;
  };

  const TZip& zip_;
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> whole_;  // inflates an entry read whole
  std::unique_ptr<plat::File> volume_;
  int32_t disk_ = -1;  // the disk whose volume is open
};
