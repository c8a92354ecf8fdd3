// Port: the Windows file system as the logic sees it.
//
// Every path is a Windows path (UTF-8) resolved through the drive table:
// names are looked up case-insensitively, ".." stays inside its drive.
// Attributes are Windows' own bits; a file that was written after its
// ARCHIVE bit was cleared reports ARCHIVE again. READONLY files refuse to be
// opened for writing or deleted, whoever runs the program.
//
// Failures are answered as false / nullopt / nullptr; lastError() then
// describes the most recent failure of this thread (like GetLastError).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Expected.h"
#include "platform/PlatformError.h"
#include "platform/WinTypes.h"

namespace plat {

/// One entry found by findFiles (Delphi's TSearchRec).
struct FindData {
  std::string name;   // name only, as stored on disk
  uint32_t attr = 0;  // Windows attribute bits (DIRECTORY for folders)
  int32_t time = 0;   // packed MS-DOS local last-write time
  uint64_t size = 0;  // bytes
  /// The last-write time in whole seconds since 1970 (UTC), which the
  /// packed time cannot show before 1980 or after 2107.
  int64_t unixTime = 0;
};

/// An open file; closed by its destructor (errors then ignored: call close()
/// to see them).
class File {
 public:
  virtual ~File();
  /// Reads up to `count` bytes; the number read, -1 on error.
  virtual int64_t read(void* buffer, int64_t count) = 0;
  /// Writes `count` bytes; the number written, -1 on error.
  virtual int64_t write(const void* buffer, int64_t count) = 0;
  [[nodiscard]] virtual bool seek(int64_t offset) = 0;  // from the start
  virtual int64_t position() = 0;
  virtual int64_t size() = 0;  // -1 on error
  [[nodiscard]] virtual bool truncate(int64_t size) = 0;
  [[nodiscard]] virtual bool close() = 0;
  /// Starts writing what was written so far to the device, without waiting
  /// for it: a file that will be read back soon is then on its way while
  /// the next one is made. Only a hint; nothing is reported.
  virtual void startWriteback() {}
};

/// What a file holds, told by its size and the CRC-32 of its bytes: the
/// evidence a copy or an archive entry gives that it saved the file.
struct ContentEvidence {
  int64_t size = 0;
  uint32_t crc32 = 0;
};

/// A read-back made ready on the thread that asked for it (its names
/// resolved there), to be done on any one thread.
class PendingReadBack {
 public:
  virtual ~PendingReadBack();
  /// Reads the files back, answering as FileSystem::readBackAll does; once.
  /// Touches none of the layer's shared state, so it may run on a worker
  /// while the thread that made it goes on.
  virtual std::vector<Expected<ContentEvidence>> run() = 0;
};

/// An exclusive lock between programs on a file or folder (Windows'
/// exclusive sharing); released when destroyed or when the program ends,
/// however it ends.
class FileLock {
 public:
  virtual ~FileLock();
};

/// What makes an entry the very one a check saw: the file system and the
/// file's number on it, its size and its last-write time at the file
/// system's full precision. Links are not followed: a link is itself.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t fileId = 0;
  int64_t size = 0;
  int64_t writeTime = 0;  // in the platform's own units
  bool folder = false;
  bool link = false;

  bool operator==(const FileIdentity&) const = default;
};

enum class OpenMode {
  Read,            // existing file, read only
  ReadWrite,       // existing file, read and write (fails on READONLY)
  Create,          // create or truncate, read and write
  CreateNew,       // create, failing when the file exists
  Append,          // open for writing at the end, creating it when missing
};

class FileSystem {
 public:
  virtual ~FileSystem();

  /// The program's current folder as a full Windows path without a
  /// trailing backslash (a drive root keeps its backslash: "C:\").
  virtual std::string currentDir() = 0;
  /// ExpandFileName against the current folder.
  virtual std::string expandFileName(const std::string& path) = 0;

  /// GetDriveType of a root such as "C:\" (DRIVE_* values).
  virtual unsigned driveType(const std::string& root) = 0;

  virtual bool directoryExists(const std::string& path) = 0;
  /// True when something matches the name or mask and the first entry found
  /// is not a folder (hidden and system entries count).
  virtual bool fileExists(const std::string& pathOrMask) = 0;
  /// Creates the folder with its missing parents; a bare drive root ("D:",
  /// "D:\") counts as present without looking at the drive.
  [[nodiscard]] virtual bool forceDirectories(const std::string& path) = 0;
  [[nodiscard]] virtual bool createDir(const std::string& path) = 0;
  [[nodiscard]] virtual bool removeDir(const std::string& path) = 0;

  /// FindFirst/FindNext over a name or mask with an attribute filter:
  /// faArchive (32) gives ordinary files only (no folders, hidden or system
  /// entries); faAnyFile (63) gives every entry, "." and ".." included
  /// (they come first when the mask matches them). Order: the folder's
  /// listing order, sorted by name so that runs are repeatable.
  virtual std::vector<FindData> findFiles(const std::string& mask, uint32_t attrFilter) = 0;

  /// Windows attributes, INVALID_FILE_ATTRIBUTES on failure.
  virtual uint32_t getAttributes(const std::string& path) = 0;
  /// Sets the attributes (NORMAL alone clears all). Fails on a file system
  /// without extended attributes. Clearing ARCHIVE this way hides the file
  /// from the ARCHIVE bit until it is written again, but never makes it
  /// count as saved (savedMarkHolds): only markSaved does.
  [[nodiscard]] virtual bool setAttributes(const std::string& path, uint32_t attr) = 0;

  /// Marks a file saved: reads it once and, only when its size and CRC-32
  /// equal `saved` (what the verified copy or archive entry holds) and it
  /// did not change while being read, clears ARCHIVE (other bits kept) and
  /// stores with the mark the file's modification time, size and a digest
  /// of its content. Otherwise the file stays unmarked and lastError says
  /// why: its message is a short Russian phrase fit to show the operator
  /// beside the file's name ("содержимое файла не совпадает с сохранённой
  /// копией"); the name itself is in lastError().path. When the file held
  /// what the copy holds and only the mark could not be stored, the code is
  /// kErrorMarkNotStored (platform/ErrorCodes.h) and the message says why
  /// ("на этой файловой системе нельзя хранить отметки (нет расширенных
  /// атрибутов)", "нет прав на изменение файла").
  [[nodiscard]] virtual bool markSaved(const std::string& path, const ContentEvidence& saved) = 0;
  /// Whether a file's saved mark still holds: it was marked by markSaved and
  /// its time, size and content (read now) are those stored with the mark.
  /// A cleared ARCHIVE without that stored state never holds. A file whose
  /// time and size are those marked but whose content is not answers false
  /// with lastError().code kErrorContentDecayed.
  virtual bool savedMarkHolds(const std::string& path) = 0;
  /// The digest of the content stored with the file's saved mark (a 64-bit
  /// hash of its bytes), when it has one and its time and size are still
  /// those marked; the content is not read. nullopt otherwise.
  virtual std::optional<uint64_t> savedDigest(const std::string& path) = 0;

  /// The identity of a file, folder or link as it is now; nullopt
  /// (lastError set) when there is none.
  virtual std::optional<FileIdentity> identify(const std::string& path) = 0;

  /// FileAge: packed MS-DOS local last-write time, -1 when there is no file.
  virtual int32_t fileAge(const std::string& path) = 0;
  /// Sets the last-write time (packed MS-DOS local time).
  [[nodiscard]] virtual bool setFileAge(const std::string& path, int32_t packed) = 0;
  /// Sets the last-write time to whole seconds since 1970 (UTC), which
  /// also holds times the packed form cannot (before 1980, after 2107).
  [[nodiscard]] virtual bool setLastWriteTime(const std::string& path, int64_t unixSeconds) = 0;
  /// Size in bytes, -1 when there is no file.
  virtual int64_t fileSize(const std::string& path) = 0;

  virtual std::unique_ptr<File> open(const std::string& path, OpenMode mode) = 0;
  [[nodiscard]] virtual bool deleteFile(const std::string& path) = 0;
  /// Renames or moves within one drive; fails when the target exists unless
  /// `replace`.
  [[nodiscard]] virtual bool renameFile(const std::string& from, const std::string& to,
                                        bool replace = false) = 0;
  /// Renames a file within its folder to a name that the caller knows the
  /// folder does not hold in any case (it listed the folder and has made no
  /// such name since), so that no other case of the name is looked for.
  /// Never replaces: fails when the name exists as written, whoever made it.
  [[nodiscard]] virtual bool renameToFreeName(const std::string& from, const std::string& to);
  /// CopyFile: contents and modification time; a new copy reports ARCHIVE.
  [[nodiscard]] virtual bool copyFile(const std::string& from, const std::string& to,
                                      bool failIfExists) = 0;

  /// Reads a file back from its medium: its pages are flushed to the
  /// device and dropped from the cache first, so the figures tell what the
  /// disk holds, not what was just written to memory. nullopt (lastError
  /// set) when it cannot be read whole or changed while it was read.
  virtual std::optional<ContentEvidence> readBack(const std::string& path) = 0;
  /// Reads several files back, each as readBack does, answering in the
  /// order given. Where the platform can flush them to their devices
  /// together it does so once, which costs far less than a flush per file.
  virtual std::vector<Expected<ContentEvidence>> readBackAll(const std::vector<std::string>& paths);
  /// readBackAll in two steps: the names are resolved now, on this thread;
  /// the reading is done by the answer's run(), on the thread that calls it
  /// (a worker, while this thread writes the next files). A platform that
  /// cannot read on another thread reads them now and run() only answers.
  virtual std::unique_ptr<PendingReadBack> prepareReadBackAll(const std::vector<std::string>& paths);

  /// Takes the exclusive lock of `path` (a file that need not exist yet, or
  /// a folder) without waiting, for as long as the answer lives. Another
  /// program holding it: nullptr with lastError().code EWOULDBLOCK; this
  /// program may take a lock it holds again. Locks are advisory: they keep
  /// out the system's own programs, not other tools.
  [[nodiscard]] virtual std::unique_ptr<FileLock> lockExclusive(const std::string& path) = 0;

  /// The bytes of a settings file named bare (such as "TALVERO.INI"), the
  /// way GetPrivateProfileString finds one: in the configuration folder,
  /// its name matched case-insensitively. nullopt when it is missing or
  /// cannot be read.
  virtual std::optional<std::string> readProfile(std::string_view bareName) = 0;

  /// The host path a Windows path resolves to, for front ends and tests
  /// (empty when the drive is not in the table).
  virtual std::string hostPath(const std::string& path) = 0;
  /// The Windows path of a host path (empty when it lies on no drive).
  virtual std::string windowsPath(const std::string& hostPath) = 0;
};

/// The most recent failure of this thread: a message naming what failed.
const PlatformError& lastError();
void setLastError(PlatformError error);

}  // namespace plat
