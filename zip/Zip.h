// TZip: the archive component. It opens and catalogues one ZIP archive at a
// time, rewrites its comment, adds files through the external engine and
// writes multi-volume copies onto removable disks.
//
// Contract:
// - The archive file is never held open between operations; each operation
//   opens it, works and closes it, also when it raises.
// - Run-time failures raise ZipException with the system's Russian message;
//   a failure to open or create a file raises the platform's file error
//   (std::runtime_error); preconditions of Add show an information box.
// - Texts in memory (names, comments) are UTF-8. In the file they are in the
//   OEM code page (CP866) when the archive's OemNames rule says so, else in
//   the ANSI code page (Windows-1251); see OemToAnsiText.
// - All paths are Windows paths of the drive table; files, volumes and boxes
//   go through the platform's ports only.
//
// The work is split by concern: Zip.cpp (lifetime), ZipCatalogue.cpp
// (opening and reading), ZipComment.cpp, ZipCodePages.cpp, ZipSpan.cpp
// (multi-volume writer); the engine binding and Add live in ZipDlls.* and
// ZipAdd.cpp. Entries' data are read by TEntryReader (ZipEntryReader.h) and
// written out by ExtractArchive (ZipExtract.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "zip/ZipReadBack.h"
#include "zip/ZipRecords.h"

class TBackFrm;
class TProgressForm;

namespace plat {
class File;
}

/// The component's exception: carries only its message.
class ZipException : public std::runtime_error {
 public:
  explicit ZipException(const std::string& message) : std::runtime_error(message) {}
};

/// The end-of-central-directory record as stored (22 bytes), its comment and
/// where it was found.
struct TEOCHInfo {
  uint32_t Signature = 0;
  uint16_t ThisDisk = 0;       // disk holding this record, 0 for the first
  uint16_t CentralDisk = 0;    // disk where the central directory starts
  uint16_t EntriesOnDisk = 0;  // central headers on this disk
  uint16_t TotalEntries = 0;   // central headers in all
  uint32_t CentralSize = 0;    // bytes of the central directory
  uint32_t CentralOffset = 0;  // from the start of the disk where it starts
  uint16_t CommentLength = 0;  // bytes of the comment as stored
  std::string Comment;         // the archive comment (UTF-8 in memory)
  int32_t EndRecordPos = -1;   // file position of the record, -1 when none read
  int32_t CentralEndPos = -1;  // where the central directory ends: the Zip64
                               // end record when one precedes, else EndRecordPos

  static TEOCHInfo load(const uint8_t* p);
  /// The 22 stored bytes (signature to CommentLength).
  void store(uint8_t* p) const;
};

/// One entry of the catalogue (a central-directory header and its texts).
struct TFileInfo {
  zipformat::CentralHeader Header;  // the 46 bytes as stored
  bool Encrypted = false;           // flag bit 0
  std::string FileName;             // stored name, "/" turned into "\"
  std::string StoredName;           // the name's bytes as stored (local headers hold the same)
  std::string ExtraField;           // extra-field bytes as stored
  std::string FileComment;          // entry comment
  int32_t SpanDisk = 0;             // disk (0-based) of the local header after WriteSpan
  int32_t SpanOffset = 0;           // its offset on that disk after WriteSpan
};

/// One volume of a set (or the one plain file) WriteSpan wrote, as read
/// back from its disk before it took its name.
struct TSpanVolume {
  int32_t Disk = 1;                // 1..N
  std::string Label;               // the disk's label ("" for a plain archive)
  std::optional<uint32_t> Serial;  // the disk's volume serial number, where it has one
  std::string Path;                // the volume's Windows path on the disk
  int64_t Size = 0;
  uint32_t Crc32 = 0;
};

class TZip;
using TNotifyEvent = std::function<void(TZip& Sender)>;
using TZEDBeginFileEvent = std::function<void(TZip& Sender, const std::string& Filename,
                                              int32_t FileSize, int32_t BatchCount,
                                              int32_t TotalBytesInBatch)>;
using TProgressEvent = std::function<void(TZip& Sender, const std::string& Filename,
                                          int32_t BytesDone, int32_t TotalBytes)>;
using TZEDEndBatchEvent = std::function<void(TZip& Sender, int32_t SkippedCount,
                                             int32_t BatchCount, int32_t TotalBytesInBatch)>;

/// AddOptions bits (the engine's option set).
inline constexpr uint8_t kAddFreshen = 0x01;
inline constexpr uint8_t kAddUpdate = 0x02;
inline constexpr uint8_t kAddRecurse = 0x04;
inline constexpr uint8_t kAddExpandSpecs = 0x08;

class TZip {
 public:
  /// Owner: the main window (may be null, as in the command-line tool).
  explicit TZip(TBackFrm* Owner = nullptr);
  ~TZip();
  TZip(const TZip&) = delete;
  TZip& operator=(const TZip&) = delete;

  TBackFrm* Owner() const { return owner_; }

  // --- the open archive -----------------------------------------------------
  const std::string& ZipFileName() const { return zipFileName_; }
  /// Opens the archive P and reads its catalogue; an empty P closes it. A
  /// missing file opens as an empty archive that exists only here (its
  /// folder must exist) until Add has the engine write it: nothing is
  /// created under its name before. Raises ZipException; OnContentsChanged
  /// follows every assignment that does not raise.
  void SetZipFileName(const std::string& P);
  /// Opens an archive that must exist, for a command that reads it: as
  /// SetZipFileName, but a missing file raises ZipException "Архив P не
  /// найден." and nothing is opened or created.
  void OpenExistingArchive(const std::string& P);

  /// The archive comment as last read or written.
  const std::string& ZipComment() const { return EndRecord.Comment; }
  /// Rewrites the comment in place at the end of the archive; of an archive
  /// not written yet, keeps it for the engine, which writes it with the
  /// entries. Ignored when no archive is open, the open file is one disk of
  /// a set, or the text is unchanged. Raises ZipException when the text does not fit the archive's
  /// code page or the comment field.
  void SetZipComment(const std::string& T);

  /// Number of entries in the catalogue.
  [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(Entries.size()); }

  // --- adding files (engine binding, ZipAdd.cpp / ZipDlls.cpp) -----------------
  /// Runs the engine over FileSpecs; the engine's count of files added.
  /// An archive the engine wrote is read back at once (LastReadBack); when
  /// it cannot be read or any entry does not inflate to its CRC-32, the old
  /// archive is put back (a new one removed) and ZipException names the
  /// entry. A read-back of kReadBackProgressBytes or more shows the progress
  /// dialog; its cancel puts the old archive back and sets AddFailed.
  [[nodiscard]] int32_t Add();
  /// Data (uncompressed bytes) from which Add's read-back shows the
  /// progress dialog: a smaller archive is checked in a moment.
  static constexpr int64_t kReadBackProgressBytes = int64_t{8} << 20;
  /// The run itself, called only by Add.
  int32_t RunEngine();

  // --- multi-volume writer (ZipSpan.cpp) --------------------------------------
  /// Copies the open archive as a multi-volume set onto removable disks (or
  /// as one plain file when it fits the first disk). True when the whole set
  /// was written; false when nothing was asked or a disk prompt was
  /// cancelled. Raises ZipException for the writer's failures, and before
  /// asking for any disk when the archive is missing or holds no entry.
  [[nodiscard]] bool WriteSpan(const std::string& Target, int32_t MaxVolumeSize,
                               int32_t FirstDiskReserve);

  // --- internal operations, public for the engine binding and tests -----------
  /// Rebuilds the catalogue from the file (with the disk prompts of a set).
  /// A cancelled disk prompt, a disk without the set's end record or a set
  /// disk whose records disagree with the directory raises ZipException
  /// naming the disk; the catalogue is then empty.
  void ReadCatalogue();
  /// Position of the end record in the open file, -1 when none is found
  /// within the last 22 + 65535 bytes (the record and the longest comment).
  [[nodiscard]] static int64_t FindEndRecord(plat::File& S);
  /// Reads the central directory of a single archive, or of a set whose
  /// directory lies wholly on its last disk, from the open file into
  /// Entries, names and comments as stored bytes; false on a short or wrong
  /// header. Raises ZipException when the headers found do not fill the
  /// directory's declared size exactly with the declared count.
  [[nodiscard]] bool ReadCentralDirectory(std::unique_ptr<plat::File>& S);
  void ClearCatalogue();
  /// Why the volume open in S, read as disk Disk (0-based) of the open set,
  /// does not hold the local records the catalogue places on that disk
  /// (a disk of another set, or a damaged one); empty when it does.
  [[nodiscard]] std::string DiskMismatch(plat::File& S, int32_t Disk) const;
  /// Stored bytes of a name or comment -> text in memory, by OemNames: OEM
  /// (CP866) when set; otherwise ANSI (Windows-1251), bytes that already
  /// form valid UTF-8 being taken as they are (archives written on Linux).
  [[nodiscard]] std::string OemToAnsiText(const std::string& T) const;
  /// Text in memory -> stored bytes, the inverse rule: CP866 when OemNames is
  /// set, else Windows-1251. Raises ZipException when a character has no
  /// place in that code page.
  [[nodiscard]] std::string AnsiToOemText(const std::string& T) const;

  // --- fields -----------------------------------------------------------------
  std::string Password;       // for the engine; cleared whenever ZipFileName is set
  std::string DllDirectory;   // folder of ZipDll.dll
  std::string TempDirectory;  // work folder handed to the engine (TempFolder)
  bool OemNames = false;      // names and comments of the archive are OEM
  std::vector<TFileInfo> Entries;      // the catalogue, in central-directory order
  std::vector<std::string> FileSpecs;  // masks for the next Add
  TEOCHInfo EndRecord;                 // end record of the open archive
  bool AddFailed = false;              // the last engine run was cancelled
  /// The archive as read back after the last Add that wrote it; empty when
  /// the engine wrote nothing.
  std::optional<TArchiveReadBack> LastReadBack;
  /// The volumes of the last WriteSpan that wrote its whole set.
  std::vector<TSpanVolume> LastSpanVolumes;
  bool ShowProgressDialog = true;
  TNotifyEvent OnContentsChanged;

  // Engine run state (set by the engine callback during Add).
  float ProgressScale = 0;
  std::unique_ptr<TProgressForm> ProgressForm;  // the dialog of the current run
  std::string CurrentFile;
  int32_t BatchCount = 0;
  int32_t BatchBytes = 0;
  int32_t BytesDone = 0;
  int32_t SkippedCount = 0;

  std::string BaseDirectory;   // folder relative masks are taken from (one-shot)
  /// The comment the next Add gives the archive (one-shot): written by the
  /// engine with the entries, in the same replace; when the engine has
  /// nothing to add, rewritten in place after the run. A refused or failed
  /// run leaves the old comment with the old archive.
  std::optional<std::string> AddComment;
  uint8_t AddOptions = kAddUpdate;
  uint8_t OverwriteMode = 1;   // answer rule of the engine's overwrite question

  TZEDBeginFileEvent OnZEDBeginFileEvent;
  TProgressEvent OnZEDProgressEvent;
  TZEDEndBatchEvent OnZEDEndBatchEvent;
  TProgressEvent OnMergeProgress;  // declared, never raised
  TProgressEvent OnSpanProgress;   // raised by WriteSpan after each chunk

 private:
  struct SpanJob;
  [[nodiscard]] bool PrepareDisk(SpanJob& job);
  [[nodiscard]] bool NextVolume(SpanJob& job);
  // The set past the first disk's check, in the order it goes onto the disks
  // (false when a disk prompt was cancelled): the entries (local header,
  // name and extra field, data split wherever a disk is full), the central
  // directory with the copy's disk numbers and offsets, the end record and
  // the archive comment.
  [[nodiscard]] bool writeSpanSet(SpanJob& job);
  [[nodiscard]] bool writeSpanEntry(SpanJob& job, TFileInfo& entry, int64_t sourceSize);
  [[nodiscard]] bool writeSpanData(SpanJob& job, int64_t total, int64_t sourceSize);
  [[nodiscard]] bool writeSpanCentral(SpanJob& job, TEOCHInfo& record);
  void writeSpanEnd(SpanJob& job, TEOCHInfo& record);
  void contentsChanged();
  // Reading a set (ZipCatalogue.cpp). A directory spread over disks is read
  // from its last disk first, then each earlier disk is asked for and taken
  // only when the local records on it are the ones the directory describes;
  // a disk that is not asks again, a cancel raises.
  void readSetDirectory(std::unique_ptr<plat::File>& S);
  /// The central headers filling [start, end) of the open file exactly,
  /// appended to part with their texts as stored; false when they do not.
  [[nodiscard]] bool readDirectoryPart(plat::File& S, int64_t start, int64_t end,
                                       std::vector<TFileInfo>& part) const;
  /// Why the local records on the disk in the drive (Disk, 0-based) are not
  /// those of the headers given (names as stored) that point at it; empty
  /// when every one is.
  [[nodiscard]] std::string localMismatch(plat::File& S, int32_t Disk, const std::vector<TFileInfo>& Headers) const;
  /// Stored name and comment bytes -> text in memory, by the archive's rule
  /// (the stored bytes kept in StoredName).
  void decodeTexts(TFileInfo& info) const;
  /// Add's read-back of the archive the engine wrote (ZipAdd.cpp).
  void checkWrittenArchive(std::string& backupPath);

  TBackFrm* owner_ = nullptr;
  std::string zipFileName_;
};
