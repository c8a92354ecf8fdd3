/*
 * Carries out file operations named by Windows paths on the host's file system. A typical call has
 * resolvePath find the host path, checks the rules the host does not keep by itself (read-only
 * files, drive roots, room on a limited medium), makes the system call and reports failures
 * through lastError under the Windows path. Copies and moves claim their room before bytes travel
 * and give it back when a step fails. The file system object has no fields of its own; its methods
 * share the drive table, the account of room and lastError.
 */
#include "platform/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/WinPath.h"
#include "platform/posix/AdvisoryLock.h"
#include "platform/posix/ConfigProfiles.h"
#include "platform/posix/ContentReading.h"
#include "platform/posix/DosAttributes.h"
#include "platform/posix/DosTime.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/HostCopy.h"
#include "platform/posix/HostFiles.h"
#include "platform/posix/MediumCapacity.h"
#include "platform/posix/MediumReadBack.h"
#include "platform/posix/PathResolver.h"
#include "platform/posix/PosixFile.h"
#include "platform/posix/PosixPlatform.h"

namespace plat::posix {

namespace {

// An inode number is unique only within its device, so both must agree. This recognises one entry
// reached under two spellings.
bool sameHostFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The medium a resolved path lies on when its drive has a Capacity.
std::optional<MediumLimit> limitedMediumOf(const ResolvedPath& resolved) { return mediumLimitOf(resolved.drive); }

// The slash added to the folder keeps "/m/ab" from counting as inside "/m/a". The root is handled
// apart, because "//" would match no ordinary path.
bool isInsideHost(const std::string& host, const std::string& folder) {
  return folder == "/" || host == folder || host.compare(0, folder.size() + 1, folder + "/") == 0;
}

// The reason a file cannot be marked or read, in words for the operator.
std::string readFailureText(int error) {
  switch (error) {
    case ENOENT: return "файл не найден";
    case EACCES:
    case EPERM: return "нет доступа к файлу";
    case ENOTSUP: return "файловая система не хранит атрибуты файлов";
    default: return "ошибка чтения или записи (код " + std::to_string(error) + ")";
  }
}

// Why a verified file's mark could not be stored, in words for the
// operator; ENOENT (the file went meanwhile) is no such case.
std::string markFailureText(int error) {
  switch (error) {
    case ENOTSUP: return "на этой файловой системе нельзя хранить отметки (нет расширенных атрибутов)";
    case EACCES:
    case EPERM: return "нет прав на изменение файла";
    case EROFS: return "носитель доступен только для чтения";
    case ENOSPC:
    case EDQUOT: return "на диске нет места для отметки";
    default: return "отметку записать не удалось (код " + std::to_string(error) + ")";
  }
}

// Reads a file for its mark; false with lastError set (Russian reason) when
// it cannot be read whole and unchanged.
bool readForMark(const ResolvedPath& resolved, ContentReading& reading) {
  reading = readContent(resolved.host);
  switch (reading.outcome) {
    case ContentReading::Outcome::Read: return true;
    case ContentReading::Outcome::NotAFile: return fail(EISDIR, resolved.windows, "это папка, а не файл");
    case ContentReading::Outcome::Changing:
      return fail(EAGAIN, resolved.windows, "файл изменялся во время проверки");
    case ContentReading::Outcome::Failed: break;
  }
  // Only a failed reading gets here; it alone passes on the error number it came with, while the
  // other outcomes are given fixed ones.
  return fail(reading.error, resolved.windows, readFailureText(reading.error));
}

bool failReadOnly(const std::string& path, const std::string& what) {
  return fail(EACCES, path, "cannot " + what + " \"" + path + "\": the file is read-only");
}

// The name a host entry shows under (its on-disk name; a drive root has none).
std::string entryName(const ResolvedPath& resolved) {
  return resolved.isDriveRoot ? std::string() : hostBaseName(resolved.host);
}

// The name comes apart from the host path because "." and ".." show under names their paths do not
// end in. Both time fields hold the same modification time, and a folder's size is 0 whatever the
// host says.
FindData findDataOf(const std::string& name, const std::string& host, const struct stat& st) {
  FindData data;
  data.name = name;
  data.attr = reportedAttributes(host, st, name);
  data.time = packedFromHostTime(st.st_mtime);
  data.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  data.unixTime = static_cast<int64_t>(st.st_mtime);
  return data;
}

/// Files read back by their host paths alone: nothing of the drive table
/// is looked at, so it runs on any thread.
struct HostReadBack final : PendingReadBack {
  // `hosts`, `windows` and `resolvedAt` run in parallel, one element for each path that resolved,
  // while `answers` has one for each path asked for.
  std::vector<std::string> hosts, windows;
  std::vector<size_t> resolvedAt;  // the answer of each host path
  std::vector<Expected<ContentEvidence>> answers;

  // Fills the answers prepareReadBackAll left open and moves them out, so it is good for one run.
  // For three paths of which the second did not resolve, resolvedAt is {0, 2}: the second host
  // file's result goes to answers[2], and answers[1] keeps the error stored at preparation.
  std::vector<Expected<ContentEvidence>> run() override {
    std::vector<HostContent> contents;
    const std::vector<int> errors = readBackHostFiles(hosts, contents);
    for (size_t k = 0; k < hosts.size(); ++k) {
      const size_t i = resolvedAt[k];
      if (errors[k] == 0) {
        answers[i] = ContentEvidence{contents[k].size, contents[k].crc32};
      } else {
        failErrno(errors[k], windows[k], "cannot read back");
        answers[i] = lastError();  // this thread's
      }
    }
    return std::move(answers);
  }
};

class PosixFileSystem final : public FileSystem {
 public:
  std::string currentDir() override { return DriveTable::instance().currentDir(); }

  std::string expandFileName(const std::string& path) override { return expandWindowsPath(path); }

  // Asks the drive table itself and not mountedDrive, so a diskette drive without a medium still
  // answers its type. An empty root means the drive of the current folder.
  unsigned driveType(const std::string& root) override {
    const char letter = driveLetterOfPath(root.empty() ? currentDir() : root);
    if (!letter) return DRIVE_NO_ROOT_DIR;
    auto drive = DriveTable::instance().entry(letter);
    return drive ? drive->type : DRIVE_NO_ROOT_DIR;
  }

  bool directoryExists(const std::string& path) override {
    auto resolved = resolvePath(path);
    return resolved && isHostDir(resolved->host);
  }

  bool fileExists(const std::string& pathOrMask) override {
    if (hasWildcards(pathOrMask)) {
      auto found = findFiles(pathOrMask, faAnyFile);
      return !found.empty() && !(found.front().attr & FILE_ATTRIBUTE_DIRECTORY);
    }
    auto resolved = resolvePath(pathOrMask);
    if (!resolved) return false;
    struct stat st{};
    if (!statHost(resolved->host, st)) return failErrno(errno, resolved->windows, "cannot find");
    // A folder answers false with no error recorded here, unlike a missing file.
    return !S_ISDIR(st.st_mode);
  }

  bool forceDirectories(const std::string& path) override {
    const std::string full = excludeTrailingBackslash(expandWindowsPath(path));
    if (full.size() == 2 && full[1] == ':') return true;  // a bare drive root is taken as present
    auto resolved = resolvePath(full);
    if (!resolved) return false;
    if (resolved->isDriveRoot || isHostDir(resolved->host)) return true;
    // Climbs until it meets an existing folder or the drive itself, then creates on the way back
    // down: for C:\a\b\c with only C:\a present, b is made first and c after it.
    if (!forceDirectories(extractFilePath(resolved->windows))) return false;
    // Another process may create the folder between the check and mkdir; finding it there
    // afterwards counts as success.
    return createDir(resolved->windows) || isHostDir(resolved->host);
  }

  bool createDir(const std::string& path) override {
    auto resolved = resolvePath(path);
    if (!resolved) return false;
    if (::mkdir(resolved->host.c_str(), 0777) != 0)
      return failErrno(errno, resolved->windows, "cannot create the folder");
    return true;
  }

  bool removeDir(const std::string& path) override {
    auto resolved = resolvePath(path);
    if (!resolved) return false;
    if (resolved->isDriveRoot) return fail(EACCES, resolved->windows, "cannot remove a drive's root");
    // rmdir goes by the rights on the parent folder, not by those of the folder itself, so the
    // host alone would not keep a read-only one. It also refuses a folder that is not empty.
    if (isReadOnly(resolved->host)) return failReadOnly(resolved->windows, "remove the folder");
    if (::rmdir(resolved->host.c_str()) != 0)
      return failErrno(errno, resolved->windows, "cannot remove the folder");
    return true;
  }

  // Lists the entries of one folder whose names match the mask and whose reported attributes pass
  // the filter. An empty answer comes with lastError set, whether the path was bad, the folder
  // missing or nothing matched.
  std::vector<FindData> findFiles(const std::string& mask, uint32_t attrFilter) override {
    std::vector<FindData> found;
    const std::string full = expandWindowsPath(mask);
    const std::string pattern = extractFileName(full);
    if (pattern.empty()) {
      fail(ENOENT, full, "no file name or mask in \"" + full + "\"");
      return found;
    }
    // Only the folder part is resolved, since resolvePath refuses '*' and '?' in names. The length
    // of the full path therefore needs its own check below: the folder may fit where folder and
    // mask together do not.
    auto folder = resolvePath(extractFilePath(full));
    if (!folder) return found;
    if (utf8Length(full) >= MAX_PATH) {
      fail(ENAMETOOLONG, full, "path longer than " + std::to_string(MAX_PATH - 1) +
                                   " characters (ERROR_FILENAME_EXCED_RANGE)");
      return found;
    }
    struct stat st{};
    if (!statHost(folder->host, st) || !S_ISDIR(st.st_mode)) {
      fail(ENOENT, full, "folder not found for \"" + full + "\"");
      return found;
    }
    // Entries a filter does not name are left out: hidden, system, folders.
    const uint32_t excluded = ~attrFilter & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                             FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_VOLUME);
    auto consider = [&](const std::string& name, const std::string& host) {
      if (!matchesMask(name, pattern)) return;
      struct stat entry{};
      if (!statHost(host, entry)) return;  // vanished meanwhile
      FindData data = findDataOf(name, host, entry);
      // Only the hidden, system, folder and volume bits can exclude an entry. A filter of 0 drops
      // hidden files but keeps read-only and archive ones; adding FILE_ATTRIBUTE_HIDDEN lets
      // hidden files in beside the plain ones, not instead of them.
      if (data.attr & excluded) return;
      found.push_back(std::move(data));
    };
    // A drive's root has no "." and ".." entries, as on Windows.
    if (!folder->isDriveRoot) {
      consider(".", folder->host);
      consider("..", hostParent(folder->host));
    }
    for (const auto& name : listHostFolder(folder->host)) consider(name, joinHost(folder->host, name));
    if (found.empty()) fail(ENOENT, full, "no file matches \"" + full + "\"");
    return found;
  }

  uint32_t getAttributes(const std::string& path) override {
    auto resolved = resolvePath(path);
    if (!resolved) return INVALID_FILE_ATTRIBUTES;
    struct stat st{};
    if (!statHost(resolved->host, st)) {
      failErrno(errno, resolved->windows, "cannot read the attributes of");
      return INVALID_FILE_ATTRIBUTES;
    }
    return reportedAttributes(resolved->host, st, entryName(*resolved));
  }

  bool setAttributes(const std::string& path, uint32_t attr) override {
    auto resolved = resolvePath(path);
    if (!resolved) return false;
    int error = storeAttributes(resolved->host, attr);
    if (error == ENOTSUP)
      return fail(error, resolved->windows,
                  "cannot set the attributes of \"" + resolved->windows +
                      "\": its file system keeps no extended attributes (user.DOSATTRIB)");
    if (error) return failErrno(error, resolved->windows, "cannot set the attributes of");
    return true;
  }

  // Reads the file anew and marks it only when its size and CRC-32 equal those of the saved copy.
  // A refusal leaves the stored mark as it was.
  bool markSaved(const std::string& path, const ContentEvidence& saved) override {
    auto resolved = resolvePath(path);
    if (!resolved) return false;
    // The mark would land on whatever the link leads to, in or out of the
    // station.
    struct stat own{};
    if (::lstat(resolved->host.c_str(), &own) == 0 && S_ISLNK(own.st_mode))
      return fail(0, resolved->windows, "это символическая ссылка, а не файл");
    ContentReading reading;
    if (!readForMark(*resolved, reading)) return false;
    // Code 0 goes with refusals that have no host error behind them; the text alone gives the
    // reason. Size is compared first because it gives the operator the more telling message.
    if (reading.size != saved.size)
      return fail(0, resolved->windows,
                      "размер файла (" + std::to_string(reading.size) + " Б) не совпадает с сохранённой копией (" +
                          std::to_string(saved.size) + " Б)");
    if (reading.crc32 != saved.crc32)
      return fail(0, resolved->windows, "содержимое файла не совпадает с сохранённой копией");
    // Status and digest both come from the reading just compared, not from a new look at the file,
    // so the mark describes exactly the content that was verified.
    SavedState state = savedStateOf(reading.status);
    state.digest = reading.digest;
    if (int error = storeSavedMark(resolved->host, state)) {
      // The file went away after it was read. Reporting it as missing keeps kErrorMarkNotStored
      // for files that were verified but could not keep their mark.
      if (error == ENOENT) return fail(error, resolved->windows, readFailureText(error));
      return fail(kErrorMarkNotStored, resolved->windows, markFailureText(error));
    }
    return true;
  }

  bool savedMarkHolds(const std::string& path) override {
    auto resolved = resolvePath(path);
    if (!resolved) return false;
    auto mark = savedMarkOf(resolved->host);
    if (!mark) return fail(0, resolved->windows, "файл не отмечен как сохранённый");
    struct stat st{};
    if (!statHost(resolved->host, st)) return failErrno(errno, resolved->windows, "cannot find");
    // A cheap look first: a changed status settles the matter without reading the content.
    if (!mark->matches(st)) return fail(0, resolved->windows, "файл изменён после сохранения");
    ContentReading reading;
    if (!readForMark(*resolved, reading)) return false;
    // The file may have changed between the look above and the reading, so the status taken with
    // the reading is compared as well. Only after that does a differing digest mean that the
    // content changed while the status did not, which gets its own code instead of passing for an
    // edit.
    if (!mark->matches(reading.status)) return fail(0, resolved->windows, "файл изменён после сохранения");
    if (reading.digest != *mark->digest)
      return fail(kErrorContentDecayed, resolved->windows, kDecayedText);
    return true;
  }

  std::optional<uint64_t> savedDigest(const std::string& path) override {
    auto resolved = resolvePath(path);
    if (!resolved) return std::nullopt;
    auto mark = savedMarkOf(resolved->host);
    struct stat st{};
    // Goes by the file's status alone and reads no content, so it is quick but does not notice
    // decay as savedMarkHolds does. A missing or outdated mark answers nullopt without an error
    // recorded here.
    if (!mark || !statHost(resolved->host, st) || !mark->matches(st)) return std::nullopt;
    return mark->digest;
  }

  // The host status of a file (not a folder) named by a Windows path; false
  // with lastError set when there is none.
  static bool statFile(const std::string& path, struct stat& st) {
    auto resolved = resolvePath(path);
    if (!resolved) return false;
    if (!statHost(resolved->host, st)) return failErrno(errno, resolved->windows, "cannot find");
    if (S_ISDIR(st.st_mode))
      return fail(EISDIR, resolved->windows, "\"" + resolved->windows + "\" is a folder");
    return true;
  }

  std::optional<FileIdentity> identify(const std::string& path) override {
    auto resolved = resolvePath(path);
    if (!resolved) return std::nullopt;
    auto identity = hostIdentity(resolved->host);
    // Relies on errno as hostIdentity left it, so no other call may come between the two.
    if (!identity) failErrno(errno, resolved->windows, "cannot find");
    return identity;
  }

  int32_t fileAge(const std::string& path) override {
    struct stat st{};
    // -1 stands alike for a path that does not resolve, a missing file and a folder; lastError
    // tells them apart.
    if (!statFile(path, st)) return -1;
    return packedFromHostTime(st.st_mtime);
  }

  bool setFileAge(const std::string& path, int32_t packed) override {
    auto time = hostTimeFromPacked(packed);
    if (!time) {
      // Resolved only to name the file in the error, so a bad path is reported ahead of a bad
      // date.
      auto resolved = resolvePath(path);
      if (!resolved) return false;
      return fail(EINVAL, resolved->windows, "invalid packed date-time for \"" + resolved->windows + "\"");
    }
    return setLastWriteTime(path, static_cast<int64_t>(*time));
  }

  bool setLastWriteTime(const std::string& path, int64_t unixSeconds) override {
    auto resolved = resolvePath(path);
    if (!resolved) return false;
    struct stat st{};
    if (!statHost(resolved->host, st)) return failErrno(errno, resolved->windows, "cannot find");
    // The host lets an owner set the times of a file even without write permission, so the
    // read-only rule has to be applied here.
    if (isReadOnly(resolved->host)) return failReadOnly(resolved->windows, "set the time of");
    const time_t time = static_cast<time_t>(unixSeconds);
    // Setting a time stamp is not a write: a saved file stays saved.
    const bool keepSaved = savedStateCurrent(resolved->host);
    // `keepSaved` must be settled before this point, because the new time itself can make the
    // saved state look outdated. The first element leaves the access time alone; the second sets
    // the modification time in whole seconds.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time, 0}};
    if (::utimensat(AT_FDCWD, resolved->host.c_str(), times, 0) != 0)
      return failErrno(errno, resolved->windows, "cannot set the time of");
    if (keepSaved) refreshSavedState(resolved->host);
    return true;
  }

  int64_t fileSize(const std::string& path) override {
    struct stat st{};
    if (!statFile(path, st)) return -1;
    return st.st_size;
  }

  std::unique_ptr<File> open(const std::string& path, OpenMode mode) override {
    auto resolved = resolvePath(path);
    if (!resolved) return nullptr;
    struct stat st{};
    // Asked before the open, which may create the file: afterwards an emptied file could not be
    // told from a new one.
    const bool exists = statHost(resolved->host, st);
    if (exists && S_ISDIR(st.st_mode)) {
      fail(EISDIR, resolved->windows, "cannot open \"" + resolved->windows + "\": it is a folder");
      return nullptr;
    }
    int flags = O_CLOEXEC;
    // Create empties an existing file, CreateNew refuses one, and ReadWrite needs one. Append
    // creates a missing file and is write-only, so reading through it fails.
    switch (mode) {
      case OpenMode::Read: flags |= O_RDONLY; break;
      case OpenMode::ReadWrite: flags |= O_RDWR; break;
      case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
      case OpenMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
      case OpenMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    }
    // CreateNew is left out because O_EXCL refuses an existing file anyway, and "it exists" is
    // then the reason reported, not "read-only".
    if (mode != OpenMode::Read && mode != OpenMode::CreateNew && exists && isReadOnly(resolved->host)) {
      failReadOnly(resolved->windows, "open for writing");
      return nullptr;
    }
    int fd = ::open(resolved->host.c_str(), flags, 0666);
    if (fd < 0) {
      failErrno(errno, resolved->windows, "cannot open");
      return nullptr;
    }
    // A file open for writing on a limited medium starts from a fresh
    // figure of the room in use (taken after the open truncated the file).
    std::optional<MediumLimit> medium;
    // A file open only for reading cannot grow, so it gets no limit and the medium is not
    // measured.
    if (mode != OpenMode::Read) {
      medium = limitedMediumOf(*resolved);
      if (medium) (void)measureMedium(*medium);
    }
    // The new object owns the descriptor from here. Only a Create that found a file counts as
    // having changed it already; a newly created one is marked at its first write.
    return makePosixFile(fd, resolved->windows, mode == OpenMode::Create && exists, std::move(medium));
  }

  bool deleteFile(const std::string& path) override {
    auto resolved = resolvePath(path);
    if (!resolved) return false;
    struct stat st{};
    if (!statHost(resolved->host, st)) return failErrno(errno, resolved->windows, "cannot delete");
    if (S_ISDIR(st.st_mode))
      return fail(EISDIR, resolved->windows, "cannot delete \"" + resolved->windows + "\": it is a folder");
    // unlink, like rmdir, looks at the rights on the folder and would remove a read-only file.
    if (isReadOnly(resolved->host)) return failReadOnly(resolved->windows, "delete");
    if (::unlink(resolved->host.c_str()) != 0) return failErrno(errno, resolved->windows, "cannot delete");
    return true;
  }

  // Renames in one step within a host file system and falls back on copy and delete between two.
  // The checks run first, then the claim of room, then the move; from the claim on, an exit must
  // settle it through moved() or failed().
  bool renameFile(const std::string& from, const std::string& to, bool replace) override {
    auto source = resolvePath(from);
    if (!source) return false;
    auto target = resolvePath(to);
    if (!target) return false;
    struct stat sourceStat{}, targetStat{};
    // lstat, so that a link is renamed itself and not judged by what it leads to.
    if (::lstat(source->host.c_str(), &sourceStat) != 0)
      return failErrno(errno, source->windows, "cannot rename");
    std::string targetHost = target->host;
    if (::lstat(target->host.c_str(), &targetStat) == 0) {
      // When C:\a.txt is renamed to C:\A.TXT, the search ignoring case finds a.txt for the target
      // as well, so both paths lead to one entry. This test comes before `replace` is looked at,
      // or a mere change of case would be refused as an existing target.
      if (sameHostFile(sourceStat, targetStat)) {
        // The same entry under another case: rename to the case given.
        targetHost = joinHost(hostParent(target->host), target->name);
        if (targetHost == source->host) return true;
      } else if (!replace) {
        return fail(EEXIST, target->windows, "cannot rename to \"" + target->windows + "\": it exists");
      } else if (S_ISDIR(targetStat.st_mode) || S_ISDIR(sourceStat.st_mode)) {
        return fail(EACCES, target->windows, "cannot replace \"" + target->windows + "\" by renaming");
      } else if (isReadOnly(target->host)) {
        return failReadOnly(target->windows, "replace");
      }
    }
    // A move onto a limited medium from elsewhere brings its bytes along.
    // They are claimed whole before anything moves, the replaced file's
    // room given back after, as a copy does (on a medium of its own the
    // move would be one).
    auto medium = limitedMediumOf(*target);
    // Stays 0 for a move within the medium, which adds no bytes to it; moved() then has nothing to
    // release.
    uint64_t claimed = 0;
    if (medium && !isInsideHost(source->host, medium->hostFolder)) {
      const uint64_t bytes = S_ISDIR(sourceStat.st_mode) ? bytesInUse(source->host)
                             : S_ISREG(sourceStat.st_mode) ? static_cast<uint64_t>(sourceStat.st_size)
                                                           : 0;
      (void)measureMedium(*medium);
      // Asks for all or nothing: a refusal returns without a release, so no part of the claim may
      // stay behind.
      claimed = claimRoom(*medium, bytes, true);
      if (claimed < bytes) return failDiskFull(*medium, target->windows, bytes);
    }
    // The replaced file's size must be taken before the rename, after which the name belongs to
    // the new file. Moving 100 bytes over a 30-byte file claims 100 and releases 30, a growth of
    // 70. A mere change of case replaces nothing and is ruled out by comparing the two host paths.
    const bool replacing = claimed && targetHost == target->host &&
                           ::lstat(targetHost.c_str(), &targetStat) == 0 && S_ISREG(targetStat.st_mode);
    const uint64_t replaced = replacing ? static_cast<uint64_t>(targetStat.st_size) : 0;
    auto moved = [&] {
      if (medium && claimed) releaseRoom(*medium, replaced);
      return true;
    };
    // `error` arrives by value, so releaseRoom cannot spoil errno before it is reported.
    auto failed = [&](int error, const std::string& path, const char* what) {
      if (medium) releaseRoom(*medium, claimed);
      return failErrno(error, path, what);
    };
    if (::rename(source->host.c_str(), targetHost.c_str()) == 0) return moved();
    // Folders are not copied between host file systems: for them EXDEV is a plain failure, and the
    // claim goes back.
    if (errno != EXDEV || S_ISDIR(sourceStat.st_mode)) return failed(errno, source->windows, "cannot rename");
    // Another host file system: copy, then remove the original.
    if (int error = copyHostFile(source->host, targetHost)) return failed(error, target->windows, "cannot move to");
    (void)moved();
    // The copy is complete and its room settled by now, so the target stays. A false from here
    // means that both files exist.
    if (::unlink(source->host.c_str()) != 0)
      return failErrno(errno, source->windows, "moved, but cannot remove");
    return true;
  }

  bool renameToFreeName(const std::string& from, const std::string& to) override {
    auto source = resolvePath(from);
    if (!source) return false;
    // The target name is taken as written, on the caller's word that its folder holds it in no
    // other case; this spares reading a large folder at each rename.
    auto target = resolvePath(to, true);
    if (!target) return false;
    // A move to another folder keeps renameFile's care (room on a limited
    // medium, another file system).
    if (source->isDriveRoot || target->isDriveRoot || hostParent(source->host) != hostParent(target->host))
      return renameFile(from, to, false);
    // RENAME_NOREPLACE has the kernel check and rename in one step, so a file appearing under the
    // target name at the last moment is refused and not overwritten.
    if (::renameat2(AT_FDCWD, source->host.c_str(), AT_FDCWD, target->host.c_str(), RENAME_NOREPLACE) == 0) return true;
    // A file system that cannot refuse to replace: the look-up after all.
    if (errno == EINVAL || errno == ENOSYS) return renameFile(from, to, false);
    if (errno == EEXIST) return fail(EEXIST, target->windows, "cannot rename to \"" + target->windows + "\": it exists");
    return failErrno(errno, source->windows, "cannot rename");
  }

  bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override {
    auto source = resolvePath(from);
    if (!source) return false;
    auto target = resolvePath(to);
    if (!target) return false;
    struct stat sourceStat{}, targetStat{};
    if (!statHost(source->host, sourceStat)) return failErrno(errno, source->windows, "cannot copy");
    if (S_ISDIR(sourceStat.st_mode))
      return fail(EISDIR, source->windows, "cannot copy \"" + source->windows + "\": it is a folder");
    if (statHost(target->host, targetStat)) {
      // Comes before the other checks on the target, so with failIfExists a folder or the source
      // itself is also reported as existing.
      if (failIfExists) return fail(EEXIST, target->windows, "cannot copy to \"" + target->windows + "\": it exists");
      if (S_ISDIR(targetStat.st_mode))
        return fail(EISDIR, target->windows, "cannot copy to \"" + target->windows + "\": it is a folder");
      // Compares inodes and not names, so a copy onto the same file under another case is caught
      // too.
      if (sameHostFile(sourceStat, targetStat))
        return fail(EINVAL, target->windows, "cannot copy \"" + source->windows + "\" onto itself");
      if (isReadOnly(target->host)) return failReadOnly(target->windows, "replace");
    }
    // On a limited medium the copy claims its whole size first: it is
    // written beside the file it replaces, whose room comes back only when
    // the copy takes its name. A copy that does not fit writes nothing.
    auto medium = limitedMediumOf(*target);
    const uint64_t size = static_cast<uint64_t>(sourceStat.st_size);
    if (medium) {
      (void)measureMedium(*medium);
      if (claimRoom(*medium, size, true) < size) return failDiskFull(*medium, target->windows, size);
    }
    // Taken before the copy, while the old file still has the name; 0 when nothing is replaced.
    const uint64_t replaced = medium && statHost(target->host, targetStat) && S_ISREG(targetStat.st_mode)
                                  ? static_cast<uint64_t>(targetStat.st_size)
                                  : 0;
    if (int error = copyHostFile(source->host, target->host, medium ? std::optional<uint64_t>(size) : std::nullopt)) {
      if (!medium) return failErrno(error, target->windows, "cannot copy to");
      // The copy did not take the target's name, so whatever was there keeps its room and the
      // whole claim goes back.
      releaseRoom(*medium, size);
      if (error == ENOSPC) return failDiskFull(*medium, target->windows, size);
      return failErrno(error, target->windows, "cannot copy to");
    }
    // For a 100-byte copy over a 30-byte file, 100 were claimed and 30 are released, leaving the
    // account 70 higher. The full 100 had to be free all the same, as both files exist for a
    // while.
    if (medium) releaseRoom(*medium, replaced);
    return true;
  }

  std::optional<ContentEvidence> readBack(const std::string& path) override {
    auto resolved = resolvePath(path);
    if (!resolved) return std::nullopt;
    HostContent content;
    if (int error = readBackHostFile(resolved->host, content)) {
      failErrno(error, resolved->windows, "cannot read back");
      return std::nullopt;
    }
    return ContentEvidence{content.size, content.crc32};
  }

  std::vector<Expected<ContentEvidence>> readBackAll(const std::vector<std::string>& paths) override {
    // Runs the two-step form at once on the calling thread, so both ways give the same answers.
    return prepareReadBackAll(paths)->run();
  }

  // Does everything that needs the drive table on the calling thread, which leaves run() free to
  // go to another one.
  std::unique_ptr<PendingReadBack> prepareReadBackAll(const std::vector<std::string>& paths) override {
    auto pending = std::make_unique<HostReadBack>();
    // One slot per path from the start lets results be stored by index. The blank error is a
    // filler: a path that fails to resolve overwrites it below, the others in run().
    pending->answers.assign(paths.size(), Expected<ContentEvidence>(PlatformError{}));
    for (size_t i = 0; i < paths.size(); ++i) {
      if (auto resolved = resolvePath(paths[i])) {
        pending->hosts.push_back(resolved->host);
        pending->windows.push_back(resolved->windows);
        pending->resolvedAt.push_back(i);
      } else {
        // Copied now, because the next path that fails replaces lastError.
        pending->answers[i] = lastError();
      }
    }
    return pending;
  }

  std::unique_ptr<FileLock> lockExclusive(const std::string& path) override {
    auto resolved = resolvePath(path);
    if (!resolved) return nullptr;
    return lockHostPath(resolved->host, resolved->windows);
  }

  std::optional<std::string> readProfile(std::string_view bareName) override {
    // The bare name is looked up in the installed configuration folder and is not resolved as a
    // Windows path here.
    return readConfigProfile(installedConfigDir(), bareName);
  }

  std::string hostPath(const std::string& path) override {
    auto resolved = resolvePath(path);
    // An empty string means that the path did not resolve, with lastError set; a host path that is
    // answered need not exist.
    return resolved ? resolved->host : std::string();
  }

  std::string windowsPath(const std::string& host) override {
    return windowsPathOfHost(DriveTable::instance().entries(), host);
  }
};

}  // namespace

FileSystem& posixFileSystem() {
  // Built at the first call; C++ guarantees a single construction even when several threads arrive
  // together.
  static PosixFileSystem instance;
  return instance;
}

}  // namespace plat::posix
