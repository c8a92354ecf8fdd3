// The FileSystem port over the Windows API: the machine's own drives,
// attributes, times and sharing. ARCHIVE and the saved marks go through the
// layer's records (SavedMarks.h), since Wine does not keep a cleared ARCHIVE.
#include "platform/win32/Win32Platform.h"

// The platform's headers come before <windows.h> (see Win32Libraries.cpp).
#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/WinPath.h"
#include "platform/win32/ApiPaths.h"
#include "platform/win32/FileContent.h"
#include "platform/win32/FileTimes.h"
#include "platform/win32/SavedMarks.h"
#include "platform/win32/WideNames.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32File.h"
#include "platform/win32/Win32Locks.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

namespace plat::win32 {

namespace {

// With any of the three flags left out, a handle held here would make other programs' attempts to
// read, write, or rename and delete the file fail with a sharing violation.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string currentDirectory() {
  std::wstring folder(MAX_PATH, L'\0');
  DWORD length = ::GetCurrentDirectoryW(DWORD(folder.size()), folder.data());
  // GetCurrentDirectoryW answers the length without the terminator when the buffer suffices, and
  // the size needed with the terminator when it does not. A result at or above the buffer size
  // therefore calls for a second try.
  if (length >= folder.size()) {
    folder.resize(length);
    length = ::GetCurrentDirectoryW(DWORD(folder.size()), folder.data());
  }
  folder.resize(length);
  std::string current = toUtf8(folder);
  // A root such as "C:\" is three characters long and keeps its backslash, because "C:" alone
  // means the current folder of that drive.
  return current.size() > 3 ? excludeTrailingBackslash(current) : current;
}

/// A path the logic gives, expanded and in the API's form.
struct ApiPath {
  std::string full;    // full Windows path, UTF-8: what messages name
  std::wstring wide;   // what the API is given (ApiPaths.h: extended when long)
};

// The shared first step of the methods that reach an entry by name. Relative paths are resolved
// against the current folder at the time of the call, so the same text can name another file after
// a folder change. When the result is empty lastError is already set, and callers just return
// their own failure value.
std::optional<ApiPath> apiPath(const std::string& path) {
  ApiPath api;
  api.full = expandFileName(path, currentDirectory());
  auto wide = toWide(api.full);
  if (!wide || api.full.empty()) {
    failWith(EINVAL, path, "\"" + path + "\" is not a valid file name");
    return std::nullopt;
  }
  api.wide = apiForm(*wide);
  return api;
}

// The trailing backslash has to go first, as no name follows it: "C:\a\b\" gives "b".
std::string nameOf(const std::string& full) { return extractFileName(excludeTrailingBackslash(full)); }

// The reason a file cannot be marked or read, in words for the operator.
std::string readFailureText(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "файл не найден";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "нет доступа к файлу";
    // Codes without a wording of their own keep their number in the text, so the operator can
    // still pass on the exact cause.
    default: return "ошибка чтения или записи (код " + std::to_string(error) + ")";
  }
}

// Why a verified file's mark could not be stored, in words for the
// operator.
std::string markFailureText(DWORD error) {
  switch (error) {
    // The content has already been read when this text is needed, so a refusal concerns changing
    // the file. The same codes in readFailureText speak of reaching it at all.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "нет прав на изменение файла";
    case ERROR_WRITE_PROTECT: return "носитель доступен только для чтения";
    case ERROR_DISK_FULL: return "на диске нет места для отметки";
    default: return "отметку записать не удалось (код " + std::to_string(error) + ")";
  }
}

// Reads a file for its mark; false with lastError set (Russian reason) when
// it cannot be read whole and unchanged.
bool readForMark(const ApiPath& path, FileContent& content) {
  content = readFileContent(path.wide, nameOf(path.full));
  switch (content.outcome) {
    case FileContent::Outcome::Read: return true;
    case FileContent::Outcome::NotAFile: return failWith(EISDIR, path.full, "это папка, а не файл");
    case FileContent::Outcome::Changing: return failWith(EAGAIN, path.full, "файл изменялся во время проверки");
    // Leaves the switch instead of returning, because this outcome alone carries a Windows error
    // that must be turned into an errno value and a text.
    case FileContent::Outcome::Failed: break;
  }
  return failWith(errnoOf(content.error), path.full, readFailureText(content.error));
}

// Passes on failWith's false, so a caller can return the call directly. `what` is the verb phrase
// that completes the message, such as "delete" or "open for writing".
bool failReadOnly(const std::string& path, const std::string& what) {
  return failWith(EACCES, path, "cannot " + what + " \"" + path + "\": the file is read-only");
}

/// The attributes the file system stores, INVALID_FILE_ATTRIBUTES when the
/// entry is missing (GetLastError set).
DWORD storedAttributes(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

/// The attributes as the logic sees them: a cleared ARCHIVE the file
/// system does not keep comes from the layer's record.
uint32_t reportedAttributes(const std::wstring& path, DWORD stored, const FileStamp& stamp) {
  // Only a file whose stored ARCHIVE bit is set needs a look at its record. A bit already clear is
  // the answer, and folders are reported as stored.
  if ((stored & FILE_ATTRIBUTE_DIRECTORY) || !(stored & FILE_ATTRIBUTE_ARCHIVE)) return stored;
  auto record = loadSavedRecord(path);
  if (!record || !recordHidesArchive(*record, stamp)) return stored;
  const uint32_t shown = stored & ~FILE_ATTRIBUTE_ARCHIVE;
  // Windows reports a file without attributes as NORMAL, not as 0. Stored ARCHIVE alone (0x20)
  // leaves 0 and is shown as NORMAL (0x80), while ARCHIVE with READONLY (0x21) is shown as 0x01.
  return shown ? shown : FILE_ATTRIBUTE_NORMAL;
}

FileStamp stampOf(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  // Each 64-bit value is joined from two 32-bit halves, and the high half is widened before the
  // shift, since a DWORD cannot be shifted by its full width. High 1 and low 5 give 4294967301.
  return FileStamp{int64_t((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime),
                   int64_t((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow)};
}

// Has to build exactly the stamp the other overload builds: findFiles checks records against this
// one, while the methods for a single path use the other.
FileStamp stampOf(const WIN32_FIND_DATAW& data) {
  return FileStamp{int64_t((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime),
                   int64_t((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow)};
}

/// Clears the stored ARCHIVE bit and records `record` (its stamp and
/// digest); `record.archiveKept` is found out here. Answers the Windows
/// error, 0 on success.
DWORD clearArchive(const std::wstring& path, DWORD stored, SavedRecord record) {
  // NORMAL is valid only when it stands alone, so it is taken out together with ARCHIVE and put
  // back when no other bit remains.
  const DWORD wanted = stored & ~(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL);
  if (!::SetFileAttributesW(path.c_str(), wanted ? wanted : FILE_ATTRIBUTE_NORMAL)) return ::GetLastError();
  // SetFileAttributesW may succeed and the file system still show ARCHIVE, so the bit is read
  // again. The record is stored last because archiveKept is known only now; a failed second look
  // counts as not kept.
  const DWORD now = storedAttributes(path);
  record.archiveKept = now != INVALID_FILE_ATTRIBUTES && !(now & FILE_ATTRIBUTE_ARCHIVE);
  if (!storeSavedRecord(path, record)) return ::GetLastError();
  return 0;
}

// Has no fields, so what lasts between calls lies in the file system and in the saved records. A
// verified mark is a record holding a digest and the file's write time and size. markSaved makes
// it, savedMarkHolds and savedDigest test it, setWriteFileTime carries it across a time change,
// and deleting, renaming or copying over the file drops it. A new method that alters a file must
// decide what becomes of its record.
class Win32FileSystem final : public FileSystem {
 public:
  std::string currentDir() override { return currentDirectory(); }

  std::string expandFileName(const std::string& path) override {
    return plat::expandFileName(path, currentDirectory());
  }

  unsigned driveType(const std::string& root) override {
    // An empty root stands for the current drive. Only the drive part is used, with its backslash
    // put back as GetDriveTypeW expects: "C:\data" is asked about as "C:\".
    const std::string drive = extractFileDrive(root.empty() ? currentDirectory() : expandFileName(root));
    auto wide = toWide(includeTrailingBackslash(drive));
    // GetDriveTypeW gives this same answer for an invalid root, so callers have a single value to
    // handle.
    if (drive.empty() || !wide) return DRIVE_NO_ROOT_DIR;
    return ::GetDriveTypeW(wide->c_str());
  }

  bool directoryExists(const std::string& path) override {
    auto api = apiPath(path);
    if (!api) return false;
    const DWORD stored = storedAttributes(api->wide);
    // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit among them, so a missing entry must
    // be ruled out before the bit is tested.
    return stored != INVALID_FILE_ATTRIBUTES && (stored & FILE_ATTRIBUTE_DIRECTORY);
  }

  bool fileExists(const std::string& pathOrMask) override {
    if (hasWildcards(pathOrMask)) {
      auto found = findFiles(pathOrMask, faAnyFile);
      return !found.empty() && !(found.front().attr & FILE_ATTRIBUTE_DIRECTORY);
    }
    auto api = apiPath(pathOrMask);
    if (!api) return false;
    const DWORD stored = storedAttributes(api->wide);
    if (stored == INVALID_FILE_ATTRIBUTES) return failWindows(api->full, "cannot find");
    return !(stored & FILE_ATTRIBUTE_DIRECTORY);
  }

  // Works upwards by recursion until it meets a folder that exists, then creates the missing ones
  // on the way back. For "C:\a\b" with neither present it asks for "C:\a", which asks for "C:" and
  // gets true, and then "C:\a" and "C:\a\b" are made in that order.
  bool forceDirectories(const std::string& path) override {
    const std::string full = excludeTrailingBackslash(expandFileName(path));
    if (full.size() == 2 && full[1] == ':') return true;  // a bare drive root is taken as present
    if (directoryExists(full)) return true;
    const std::string parent = excludeTrailingBackslash(extractFilePath(full));
    // A path that is its own parent would recurse without end, so this check is what stops the
    // climb when no drive root is reached.
    if (parent.empty() || parent == full) return failWith(ENOENT, full, "no folder above \"" + full + "\"");
    if (!forceDirectories(parent)) return false;
    // Another program may create the folder between the check above and this call. createDir then
    // fails, but the folder is there and that is enough.
    return createDir(full) || directoryExists(full);
  }

  bool createDir(const std::string& path) override {
    auto api = apiPath(path);
    if (!api) return false;
    if (!::CreateDirectoryW(api->wide.c_str(), nullptr)) return failWindows(api->full, "cannot create the folder");
    return true;
  }

  bool removeDir(const std::string& path) override {
    auto api = apiPath(path);
    if (!api) return false;
    // The path is already expanded here, so three characters or fewer can only be a root such as
    // "C:\".
    if (api->full.size() <= 3) return failWith(EACCES, api->full, "cannot remove a drive's root");
    const DWORD stored = storedAttributes(api->wide);
    // A failed attribute query is not reported at this point: RemoveDirectoryW runs into the same
    // entry and supplies the error.
    if (stored != INVALID_FILE_ATTRIBUTES && (stored & FILE_ATTRIBUTE_READONLY))
      return failReadOnly(api->full, "remove the folder");
    if (!::RemoveDirectoryW(api->wide.c_str())) return failWindows(api->full, "cannot remove the folder");
    return true;
  }

  // Lists the whole folder and does the selection here: first the name against the mask, then the
  // attributes against the filter, then the sorting. Each way of returning an empty list sets
  // lastError first.
  std::vector<FindData> findFiles(const std::string& mask, uint32_t attrFilter) override {
    std::vector<FindData> found;
    const std::string full = expandFileName(mask);
    // Only the last part of the path acts as a mask. "C:\data\*.txt" is split into the folder
    // "C:\data\" and the pattern "*.txt"; wildcards in the folder part are not expanded.
    const std::string pattern = extractFileName(full);
    if (pattern.empty()) {
      failWith(ENOENT, full, "no file name or mask in \"" + full + "\"");
      return found;
    }
    const std::string folder = extractFilePath(full);
    auto wideFolder = apiForm(folder);
    if (!wideFolder) {
      failWith(EINVAL, full, "\"" + full + "\" is not a valid file name");
      return found;
    }
    // Every entry of the folder, matched by the system's own mask rule (a
    // '?' never matches nothing) rather than by the API's, which would also
    // match the short 8.3 names.
    WIN32_FIND_DATAW data{};
    HANDLE search = ::FindFirstFileW((*wideFolder + L"*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
      // The search asks for "*", and an ordinary folder has at least "." and "..". This code
      // therefore means an empty place without them, such as an empty drive root, and is told
      // apart from a folder that cannot be listed.
      if (::GetLastError() == ERROR_FILE_NOT_FOUND) {
        failWith(ENOENT, full, "no file matches \"" + full + "\"");
      } else {
        failWith(ENOENT, full, "folder not found for \"" + full + "\"");
      }
      return found;
    }
    // Entries a filter does not name are left out: hidden, system, folders.
    const uint32_t excluded = ~attrFilter & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                             FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_VOLUME);
    // Kept apart from the other names because '.' sorts after characters such as '!', '#' and '-'.
    // One common sort would put a file named "#1" before the dot entries.
    std::vector<FindData> dots;
    do {
      const std::wstring wideName = data.cFileName;
      const std::string name = toUtf8(wideName);
      // In a do-while loop `continue` goes to the condition, so FindNextFileW still moves on to
      // the next entry.
      if (!matchesMask(name, pattern)) continue;
      FindData entry;
      entry.name = name;
      const FileStamp stamp = stampOf(data);
      // The filter and the caller both see the layer's view of ARCHIVE. The name is tested first,
      // so records are looked up only for entries that match the mask.
      entry.attr = reportedAttributes(*wideFolder + wideName, data.dwFileAttributes, stamp);
      if (entry.attr & excluded) continue;
      entry.time = packedFromFileTime(stamp.lastWrite);
      // 100-nanosecond ticks since 1601, floored to seconds since 1970.
      const int64_t ticks = stamp.lastWrite - 116444736000000000LL;
      // Integer division rounds towards zero, which would be one second too late before 1970. One
      // tick before the epoch (-1) becomes -((1 + 9999999) / 10000000) = -1, while -10000000 is
      // exactly -1 as well.
      entry.unixTime = ticks >= 0 ? ticks / 10000000 : -((-ticks + 9999999) / 10000000);
      entry.size = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : uint64_t(stamp.size);
      (name == "." || name == ".." ? dots : found).push_back(std::move(entry));
    } while (::FindNextFileW(search, &data));
    ::FindClose(search);
    // Makes the order independent of the file system's own. Names are compared byte by byte, so
    // "B.txt" comes before "a.txt".
    std::sort(found.begin(), found.end(), [](const FindData& a, const FindData& b) { return a.name < b.name; });
    std::sort(dots.begin(), dots.end(), [](const FindData& a, const FindData& b) { return a.name < b.name; });
    found.insert(found.begin(), dots.begin(), dots.end());
    if (found.empty()) failWith(ENOENT, full, "no file matches \"" + full + "\"");
    return found;
  }

  uint32_t getAttributes(const std::string& path) override {
    auto api = apiPath(path);
    // The failure value has every bit set, so a caller must compare with it before testing a
    // single attribute.
    if (!api) return INVALID_FILE_ATTRIBUTES;
    // The extended query brings write time and size along with the attributes, and
    // reportedAttributes needs both to judge a record.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(api->wide.c_str(), GetFileExInfoStandard, &data)) {
      failWindows(api->full, "cannot read the attributes of");
      return INVALID_FILE_ATTRIBUTES;
    }
    return reportedAttributes(api->wide, data.dwFileAttributes, stampOf(data));
  }

  // Takes one of two ways. Folders, and files that are to have ARCHIVE, get the attributes
  // directly; a file that is to lose ARCHIVE goes through clearArchive, which also leaves a
  // record.
  bool setAttributes(const std::string& path, uint32_t attr) override {
    auto api = apiPath(path);
    if (!api) return false;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(api->wide.c_str(), GetFileExInfoStandard, &data))
      return failWindows(api->full, "cannot set the attributes of");
    const bool folder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // NORMAL alone clears all; the bits Windows lets a program set.
    const DWORD settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                           FILE_ATTRIBUTE_TEMPORARY;
    // Bits a caller passes back from getAttributes but Windows does not accept here, such as the
    // folder bit, are dropped silently instead of failing the call.
    const DWORD wanted = attr & settable;
    if (folder || (wanted & FILE_ATTRIBUTE_ARCHIVE)) {
      if (!::SetFileAttributesW(api->wide.c_str(), wanted ? wanted : FILE_ATTRIBUTE_NORMAL))
        return failWindows(api->full, "cannot set the attributes of");
      // ARCHIVE was asked for, so the file is to count as unsaved; a record left behind could go
      // on hiding the bit.
      if (!folder) dropSavedRecord(api->wide);
      return true;
    }
    // A cleared ARCHIVE hides the file from the bit until it is written
    // again; a mark of a verified save made before stays with it (a file
    // made read-only after its save is still saved).
    auto record = loadSavedRecord(api->wide);
    const FileStamp stamp = stampOf(data);
    SavedRecord cleared;
    cleared.stamp = stamp;
    // The digest is carried over only while write time and size are those it was recorded with.
    // Otherwise the new record has no digest, and savedMarkHolds will say the file is not marked.
    if (record && record->digest && record->stamp == stamp) cleared.digest = record->digest;
    // clearArchive hands the error back as a value, and it is set again as the thread's last error
    // because failWindows takes its code from there.
    if (DWORD error = clearArchive(api->wide, wanted | FILE_ATTRIBUTE_ARCHIVE, cleared)) {
      ::SetLastError(error);
      return failWindows(api->full, "cannot set the attributes of");
    }
    return true;
  }

  // Reads the file afresh and marks it only if size and CRC32 agree with the saved copy. The
  // digest stored comes from this same read, and savedMarkHolds later compares the content with
  // it.
  bool markSaved(const std::string& path, const ContentEvidence& saved) override {
    auto api = apiPath(path);
    if (!api) return false;
    FileContent content;
    if (!readForMark(*api, content)) return false;
    // The size is compared first so that the message can give both numbers. Code 0 shows a
    // mismatch, not an error of the system.
    if (content.size != saved.size)
      return failWith(0, api->full,
                      "размер файла (" + std::to_string(content.size) + " Б) не совпадает с сохранённой копией (" +
                          std::to_string(saved.size) + " Б)");
    if (content.crc32 != saved.crc32)
      return failWith(0, api->full, "содержимое файла не совпадает с сохранённой копией");
    const DWORD stored = storedAttributes(api->wide);
    if (stored == INVALID_FILE_ATTRIBUTES) return failWith(ENOENT, api->full, readFailureText(::GetLastError()));
    SavedRecord record;
    // The stamp comes from the read, not from a new query. If a write changes the time or size
    // after the read, the file no longer fits the record and the mark does not hold.
    record.stamp = content.stamp;
    record.digest = content.digest;
    if (DWORD error = clearArchive(api->wide, stored, record)) {
      // The file disappeared after it was read, so the operator is told that it is missing and not
      // that its mark could not be stored.
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return failWith(errnoOf(error), api->full, readFailureText(error));
      return failWith(kErrorMarkNotStored, api->full, markFailureText(error));
    }
    return true;
  }

  // Goes from cheap to costly: the record, then attributes and stamp, and only then a read of the
  // whole content.
  bool savedMarkHolds(const std::string& path) override {
    auto api = apiPath(path);
    if (!api) return false;
    auto record = loadSavedRecord(api->wide);
    if (!record || !record->digest) return failWith(0, api->full, "файл не отмечен как сохранённый");
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(api->wide.c_str(), GetFileExInfoStandard, &data))
      return failWindows(api->full, "cannot find");
    // Either sign is enough: ARCHIVE showing again, or a write time or size other than the
    // recorded one.
    if ((reportedAttributes(api->wide, data.dwFileAttributes, stampOf(data)) & FILE_ATTRIBUTE_ARCHIVE) ||
        !(record->stamp == stampOf(data)))
      return failWith(0, api->full, "файл изменён после сохранения");
    FileContent content;
    if (!readForMark(*api, content)) return false;
    // Compared a second time because the file may have been written between the attribute query
    // above and the read.
    if (!(content.stamp == record->stamp)) return failWith(0, api->full, "файл изменён после сохранения");
    // The stamp still fits, so no write shows, yet the bytes differ. That is reported as decayed
    // content, with its own code, and not as a later change.
    if (content.digest != *record->digest) return failWith(kErrorContentDecayed, api->full, kDecayedText);
    return true;
  }

  // Answers from the record and the present stamp without reading the content, so it is quick on
  // large files. Where the bytes themselves must be proved, savedMarkHolds is the one to call.
  std::optional<uint64_t> savedDigest(const std::string& path) override {
    auto api = apiPath(path);
    if (!api) return std::nullopt;
    auto record = loadSavedRecord(api->wide);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!record || !record->digest || !::GetFileAttributesExW(api->wide.c_str(), GetFileExInfoStandard, &data) ||
        !(record->stamp == stampOf(data)))
      return std::nullopt;
    return record->digest;
  }

  // The attribute data of a file (not a folder) named by a Windows path;
  // false with lastError set when there is none.
  static bool fileData(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    auto api = apiPath(path);
    if (!api) return false;
    if (!::GetFileAttributesExW(api->wide.c_str(), GetFileExInfoStandard, &data))
      return failWindows(api->full, "cannot find");
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      return failWith(EISDIR, api->full, "\"" + api->full + "\" is a folder");
    return true;
  }

  std::optional<FileIdentity> identify(const std::string& path) override {
    auto api = apiPath(path);
    if (!api) return std::nullopt;
    // No access asked for: the entry's information only, a folder too, a
    // link (reparse point) itself and not what it names.
    HANDLE handle = ::CreateFileW(api->wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      failWindows(api->full, "cannot find");
      return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!ok) {
      failWindows(api->full, "cannot find");
      return std::nullopt;
    }
    FileIdentity identity;
    identity.volume = info.dwVolumeSerialNumber;
    // An index is unique only within its volume, so it has to be compared together with the serial
    // number. Two hard links to one file give the same pair under different names.
    identity.fileId = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    identity.link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    identity.size = identity.folder ? 0 : int64_t((uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    identity.writeTime =
        int64_t((uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    return identity;
  }

  int32_t fileAge(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!fileData(path, data)) return -1;
    return packedFromFileTime(stampOf(data).lastWrite);
  }

  bool setFileAge(const std::string& path, int32_t packed) override {
    auto time = fileTimeFromPacked(packed);
    if (!time) {
      // Expanded here just to name the file in the message; with a valid time, setWriteFileTime
      // does its own expansion.
      auto api = apiPath(path);
      if (!api) return false;
      return failWith(EINVAL, api->full, "invalid packed date-time for \"" + api->full + "\"");
    }
    return setWriteFileTime(path, *time);
  }

  // Second 0 becomes 116444736000000000, the same constant findFiles subtracts to go the other
  // way.
  bool setLastWriteTime(const std::string& path, int64_t unixSeconds) override {
    // FILETIME counts 100 ns from 1601; 11644473600 s lie between 1601 and 1970.
    return setWriteFileTime(path, (unixSeconds + 11644473600) * 10000000);
  }

  /// Sets the last-write FILETIME value.
  bool setWriteFileTime(const std::string& path, int64_t time) {
    auto api = apiPath(path);
    if (!api) return false;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(api->wide.c_str(), GetFileExInfoStandard, &data))
      return failWindows(api->full, "cannot find");
    if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return failReadOnly(api->full, "set the time of");
    // Setting a time stamp is not a write: a saved file stays saved.
    auto record = loadSavedRecord(api->wide);
    // Settled before the time is changed, because the comparison needs the old stamp. Where the
    // file system keeps a cleared ARCHIVE, the bit itself tells whether the file was written
    // since; elsewhere the recorded stamp has to match.
    const bool keepSaved = record && (record->archiveKept ? !(data.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE)
                                                          : record->stamp == stampOf(data));
    // FILE_WRITE_ATTRIBUTES is all SetFileTime needs, so no access to the data is asked for. The
    // backup flag is what lets a folder be opened too.
    HANDLE file = ::CreateFileW(api->wide.c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failWindows(api->full, "cannot set the time of");
    const FILETIME written{DWORD(uint64_t(time) & 0xFFFFFFFFu), DWORD(uint64_t(time) >> 32)};
    // The null pointers leave the creation and last-access times as they are.
    const BOOL ok = ::SetFileTime(file, nullptr, nullptr, &written);
    ::CloseHandle(file);
    if (!ok) return failWindows(api->full, "cannot set the time of");
    if (keepSaved) {
      // The record moves to the new time along with the file. Without this the next savedMarkHolds
      // would find a different stamp and report a change.
      record->stamp.lastWrite = time;
      (void)storeSavedRecord(api->wide, *record);
    }
    return true;
  }

  // Answers -1 for a folder as well as for a missing file, since fileData refuses both; an empty
  // file gives 0.
  int64_t fileSize(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!fileData(path, data)) return -1;
    return stampOf(data).size;
  }

  std::unique_ptr<File> open(const std::string& path, OpenMode mode) override {
    auto api = apiPath(path);
    if (!api) return nullptr;
    const DWORD stored = storedAttributes(api->wide);
    const bool exists = stored != INVALID_FILE_ATTRIBUTES;
    if (exists && (stored & FILE_ATTRIBUTE_DIRECTORY)) {
      failWith(EISDIR, api->full, "cannot open \"" + api->full + "\": it is a folder");
      return nullptr;
    }
    // Read needs no right to write. CreateNew is left to CreateFileW, so that an existing file is
    // refused because it exists and not because it is read-only.
    if (mode != OpenMode::Read && mode != OpenMode::CreateNew && exists && (stored & FILE_ATTRIBUTE_READONLY)) {
      failReadOnly(api->full, "open for writing");
      return nullptr;
    }
    DWORD access = GENERIC_READ | GENERIC_WRITE, disposition = OPEN_EXISTING;
    switch (mode) {
      case OpenMode::Read: access = GENERIC_READ; break;
      case OpenMode::ReadWrite: break;
      // Not CREATE_ALWAYS: Windows refuses it on a hidden or system file.
      case OpenMode::Create: disposition = OPEN_ALWAYS; break;
      case OpenMode::CreateNew: disposition = CREATE_NEW; break;
      // Only writing is asked for, so a read through an appending file fails.
      case OpenMode::Append: access = GENERIC_WRITE; disposition = OPEN_ALWAYS; break;
    }
    // Shared as POSIX files are: the system's programs keep out of each
    // other's way through lockExclusive.
    HANDLE file = ::CreateFileW(api->wide.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      failWindows(api->full, "cannot open");
      return nullptr;
    }
    // OPEN_ALWAYS keeps the old content, and a new handle's pointer stands at 0, so setting the
    // end there empties the file. On failure the message is made before CloseHandle can change the
    // last error.
    if (mode == OpenMode::Create && !::SetEndOfFile(file)) {
      failWindows(api->full, "cannot truncate");
      ::CloseHandle(file);
      return nullptr;
    }
    // The File object owns the handle from here on. It is told about Append because the pointer
    // starts at 0 and must be moved to the end before each write.
    return makeWin32File(file, api->full, mode == OpenMode::Append);
  }

  bool deleteFile(const std::string& path) override {
    auto api = apiPath(path);
    if (!api) return false;
    const DWORD stored = storedAttributes(api->wide);
    if (stored == INVALID_FILE_ATTRIBUTES) return failWindows(api->full, "cannot delete");
    if (stored & FILE_ATTRIBUTE_DIRECTORY)
      return failWith(EISDIR, api->full, "cannot delete \"" + api->full + "\": it is a folder");
    if (stored & FILE_ATTRIBUTE_READONLY) return failReadOnly(api->full, "delete");
    if (!::DeleteFileW(api->wide.c_str())) return failWindows(api->full, "cannot delete");
    // Dropped only after the deletion succeeded: a file that stays keeps its mark, and a later
    // file of the same name does not inherit it.
    dropSavedRecord(api->wide);
    return true;
  }

  bool renameFile(const std::string& from, const std::string& to, bool replace) override {
    auto source = apiPath(from);
    if (!source) return false;
    auto target = apiPath(to);
    if (!target) return false;
    const DWORD sourceStored = storedAttributes(source->wide);
    if (sourceStored == INVALID_FILE_ATTRIBUTES) return failWindows(source->full, "cannot rename");
    const DWORD targetStored = storedAttributes(target->wide);
    // Compared without regard to case, so "C:\A.txt" and "C:\a.txt" count as one entry and the
    // existing target is not taken for an obstacle.
    const bool sameEntry = ::CompareStringOrdinal(source->wide.c_str(), -1, target->wide.c_str(), -1, TRUE) == CSTR_EQUAL;
    if (targetStored != INVALID_FILE_ATTRIBUTES && !sameEntry) {
      if (!replace) return failWith(EEXIST, target->full, "cannot rename to \"" + target->full + "\": it exists");
      // Joining the two attribute sets tests both ends at once: a folder neither replaces anything
      // nor is replaced.
      if ((targetStored | sourceStored) & FILE_ATTRIBUTE_DIRECTORY)
        return failWith(EACCES, target->full, "cannot replace \"" + target->full + "\" by renaming");
      if (targetStored & FILE_ATTRIBUTE_READONLY) return failReadOnly(target->full, "replace");
    }
    if (sameEntry) {
      if (source->wide == target->wide) return true;
      // A new case of the same name. Wine takes the target for the entry
      // itself and keeps the old case: the name goes through another first.
      const std::wstring aside = apiForm(plainForm(target->wide) + L".~case");
      // Without flags an entry that already has the temporary name is not overwritten; the rename
      // fails instead.
      if (!::MoveFileExW(source->wide.c_str(), aside.c_str(), 0)) return failWindows(source->full, "cannot rename");
      // If the second step fails, the first is reversed so that the file does not stay under the
      // temporary name.
      if (!::MoveFileExW(aside.c_str(), target->wide.c_str(), 0)) {
        ::MoveFileExW(aside.c_str(), source->wide.c_str(), 0);
        return failWindows(source->full, "cannot rename");
      }
      dropSavedRecord(source->wide);
      return true;
    }
    // COPY_ALLOWED lets a file go to another drive, which Windows does by copying and deleting.
    // Without `replace`, a target that appeared after the check above still makes the call fail.
    const DWORD flags = MOVEFILE_COPY_ALLOWED | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(source->wide.c_str(), target->wide.c_str(), flags))
      return failWindows(source->full, "cannot rename");
    // A mark names the file it was made for: under another name the file
    // counts as unsaved (no copy carries that name).
    dropSavedRecord(source->wide);
    // A record under the target's name described the content that has just been replaced.
    dropSavedRecord(target->wide);
    return true;
  }

  bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override {
    auto source = apiPath(from);
    if (!source) return false;
    auto target = apiPath(to);
    if (!target) return false;
    const DWORD sourceStored = storedAttributes(source->wide);
    if (sourceStored == INVALID_FILE_ATTRIBUTES) return failWindows(source->full, "cannot copy");
    if (sourceStored & FILE_ATTRIBUTE_DIRECTORY)
      return failWith(EISDIR, source->full, "cannot copy \"" + source->full + "\": it is a folder");
    const DWORD targetStored = storedAttributes(target->wide);
    if (targetStored != INVALID_FILE_ATTRIBUTES) {
      if (failIfExists) return failWith(EEXIST, target->full, "cannot copy to \"" + target->full + "\": it exists");
      if (targetStored & FILE_ATTRIBUTE_DIRECTORY)
        return failWith(EISDIR, target->full, "cannot copy to \"" + target->full + "\": it is a folder");
      // Catches the same path in another spelling of case, so that the operator reads the real
      // reason instead of a sharing error from CopyFileW.
      if (::CompareStringOrdinal(source->wide.c_str(), -1, target->wide.c_str(), -1, TRUE) == CSTR_EQUAL)
        return failWith(EINVAL, target->full, "cannot copy \"" + source->full + "\" onto itself");
      if (targetStored & FILE_ATTRIBUTE_READONLY) return failReadOnly(target->full, "replace");
    }
    // failIfExists is passed on as well, so a target created after the check above is still not
    // overwritten.
    if (!::CopyFileW(source->wide.c_str(), target->wide.c_str(), failIfExists))
      return failWindows(target->full, "cannot copy to");
    // A new copy is a file not yet saved, whatever its original's marks.
    dropSavedRecord(target->wide);
    // CopyFileW takes over the source's attributes, so a copy of a file with ARCHIVE cleared would
    // look saved. The bit is set again, and NORMAL is taken out because it may not stand beside
    // another.
    const DWORD copied = storedAttributes(target->wide);
    if (copied != INVALID_FILE_ATTRIBUTES && !(copied & FILE_ATTRIBUTE_ARCHIVE))
      ::SetFileAttributesW(target->wide.c_str(), (copied & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_ARCHIVE);
    return true;
  }

  std::optional<ContentEvidence> readBack(const std::string& path) override {
    auto api = apiPath(path);
    if (!api) return std::nullopt;
    // What was written goes to the device first; the read then passes the
    // cache where the file system lets it.
    HANDLE flush = ::CreateFileW(api->wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    // A refused open does not end the call: a read-only file cannot be opened for writing, yet its
    // content can still be read back.
    if (flush != INVALID_HANDLE_VALUE) {
      ::FlushFileBuffers(flush);
      ::CloseHandle(flush);
    }
    FileContent content = readFileContent(api->wide, nameOf(api->full), true);
    switch (content.outcome) {
      // Size and CRC32 are the pair markSaved compares, so this result can serve as its evidence.
      case FileContent::Outcome::Read: return ContentEvidence{content.size, content.crc32};
      case FileContent::Outcome::NotAFile: failWith(EISDIR, api->full, "cannot read back \"" + api->full + "\": it is a folder"); break;
      case FileContent::Outcome::Changing: failWith(EAGAIN, api->full, "\"" + api->full + "\" changed while it was read back"); break;
      case FileContent::Outcome::Failed:
        ::SetLastError(content.error);
        failWindows(api->full, "cannot read back");
        break;
    }
    return std::nullopt;
  }

  std::unique_ptr<FileLock> lockExclusive(const std::string& path) override {
    auto api = apiPath(path);
    if (!api) return nullptr;
    // The lock goes by the expanded path, so a relative and a full spelling of one file reach
    // lockPath as the same text.
    return lockPath(api->full);
  }

  std::optional<std::string> readProfile(std::string_view bareName) override {
    const std::string& folder = installedConfigDir();
    if (folder.empty()) return std::nullopt;
    auto wide = apiForm(includeTrailingBackslash(folder) + std::string(bareName));
    if (!wide) return std::nullopt;
    HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0) bytes.append(buffer, got);
    ::CloseHandle(file);
    // A read that breaks off discards the bytes gathered so far: the caller gets the whole file or
    // nothing. An empty file gives an empty string, which is not the same as nullopt.
    if (!ok) return std::nullopt;
    return bytes;
  }

  // Host paths are Windows paths on this platform, so expanding the name is all the conversion
  // there is.
  std::string hostPath(const std::string& path) override { return expandFileName(path); }

  std::string windowsPath(const std::string& hostPath) override {
    auto wide = toWide(hostPath);
    if (!wide || hostPath.empty()) return std::string();
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = ::GetFullPathNameW(wide->c_str(), DWORD(full.size()), full.data(), nullptr);
    // The length follows the same rule as in currentDirectory: a result that does not fit is the
    // size needed, terminator included.
    if (length >= full.size()) {
      full.resize(length);
      length = ::GetFullPathNameW(wide->c_str(), DWORD(full.size()), full.data(), nullptr);
    }
    full.resize(length);
    // The extended prefix is removed so that callers see an ordinary path. As in currentDirectory,
    // the trailing backslash goes except on a root such as "C:\".
    std::string result = toUtf8(plainForm(full));
    return result.size() > 3 ? excludeTrailingBackslash(result) : result;
  }
};

}  // namespace

FileSystem& win32FileSystem() {
  // Built on the first call, which the language guarantees happens once even with several threads,
  // and kept until the program ends. Callers share this object and must not delete it.
  static Win32FileSystem instance;
  return instance;
}

}  // namespace plat::win32
