// arcdata: the file-set utilities the commands use on a month's masks, and
// the test for "empty" record files.
//
// A mask is a full Windows path whose name part may hold wildcards. The
// save state lives in the files' attributes: the saving commands mark a
// file as saved only when its copy or archive entry, read back, holds what
// the file holds (MarkSavedFiles); a write since then brings ARCHIVE back,
// and the deletions, which trust only a mark whose stored content digest
// still matches the file, refuse or warn (SavedSince, CheckedFiles.h). Marker files
// (WriteBackupMark) record the moment of a save of a whole set.
//
// Messages of these functions go to the plain message box (Ui::showMessage)
// and are not journaled.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

class TBackFrm;

/// One file found by CollectEmptyFiles: its name (no folder) and size (a
/// string list item with its associated integer).
struct NamedSize {
  std::string Name;
  int64_t Size = 0;
};
using NamedSizeList = std::vector<NamedSize>;

/// True when some entry of the mask is a file (hidden and system ones
/// count), wherever it stands in the listing. The platform's file-exists
/// test looks at the first entry only, so a folder whose name fits the mask
/// would hide the files listed after it; where the answer decides whether
/// files are saved or deleted, this test is asked instead.
[[nodiscard]] bool anyFileMatches(const std::string& Mask);

/// Sets every ordinary file of the mask (no folders, hidden or system
/// files) to exactly NORMAL. At the first file that refuses: shows its name
/// + ":Ошибка доступа файла(ов)" and answers false (later files untouched).
/// A mask matching nothing answers true.
[[nodiscard]] bool ResetAttributes(const std::string& Mask);

/// What saves the file of that name (no folder): the size and CRC-32 of
/// its copy as read back from the medium, or of its archive entry as read
/// back and checked; nullopt when nothing verified holds it.
using SavedCopyOf = std::function<std::optional<plat::ContentEvidence>(const std::string& Name)>;

/// An entry of a month's mask that a command left unmarked: its name (no
/// folder) and why, when that is known.
struct UnsavedFile {
  std::string Name;
  std::string Reason;         // empty: no verified copy holds it
  bool CopyVerified = false;  // the copy is good; only the mark could not be stored (Reason says why)
  bool Link = false;          // a symbolic link: not station data, never saved or marked through
};

/// The file of that name just refused by markSaved: with the reason when
/// the mark alone failed (lastError() kErrorMarkNotStored).
UnsavedFile UnmarkedFile(const std::string& Name);

/// The entries of the mask that a save must leave out, with why: symbolic
/// links (never followed out of the station), names Windows cannot hold,
/// files that cannot be read. Folders, hidden and system files are no
/// entries of a save and are not listed.
std::vector<UnsavedFile> UnsaveableFiles(const std::string& Mask);

/// What a save hands on for the mask: the mask itself when none of its
/// entries must be left out, else the full paths of its files that can be
/// saved (none when the mask matches no file).
std::vector<std::string> SaveableSources(const std::string& Mask);

/// A file whose copy or archive entry was just found to hold what it
/// holds: the facts a register of copies keeps of it.
struct VerifiedFile {
  std::string Name;
  int64_t Size = 0;
  int32_t Time = 0;                // packed MS-DOS local last-write time
  uint32_t Crc32 = 0;
  std::optional<uint64_t> Digest;  // of its saved mark; none when the mark could not be stored
};

/// Marks as saved each ordinary file of the mask (no folders, hidden or
/// system files) whose saved copy holds exactly what the file holds now
/// (the file is read again: one written since its copy was made is not
/// marked); a file that fails loses any mark it had (its old copy may be
/// the one just replaced). The files left unmarked are appended to
/// Unsaved, with the reason when it is known; symbolic links are never
/// marked (nor through them) and are appended as links. True when every
/// file (links aside) was marked. Shows nothing: the command tells the
/// operator once about all of them (UnsavedFilesText). Verified, when
/// given, receives each file the copy was found to hold.
[[nodiscard]] bool MarkSavedFiles(const std::string& Mask, const SavedCopyOf& CopyOf,
                                  std::vector<UnsavedFile>& Unsaved, std::vector<VerifiedFile>* Verified = nullptr);

/// The operator's notice of files a command could not mark as saved: how
/// many, and the first few names, one paragraph for each reason: files
/// without a verified copy, files that could not be saved and why, files
/// whose copies were good but whose marks could not be stored and why, and
/// the links left as they are.
std::string UnsavedFilesText(const std::vector<UnsavedFile>& Files);

/// Whether an entry `f` of a mask (at `Path`) counts as saved since
/// `Stamp`: a file with exactly NORMAL attributes whose saved mark still
/// holds (time, size and content, read now, are those marked when its copy
/// or archive entry was verified) and whose last-write stamp is not later
/// than Stamp (a packed MS-DOS local time). Hidden and system files (the
/// shell's deletion would take them) are never NORMAL, so they always count
/// as fresh; so does a folder, which the deletion would take whole.
bool SavedSince(const std::string& Path, const plat::FindData& f, int32_t Stamp);

/// Appends the ordinary files of the mask that are "empty" record files
/// (IsEmptyDataFile) and smaller than 60 bytes, at most six per call.
void CollectEmptyFiles(const std::string& Mask, NamedSizeList& List);

/// Lists the files of the mask (folders skipped, hidden and system files
/// included): name, " <dd-mm-yy hh:nn:ss> ", size, " Б \r" each; "..."
/// after the fifth. True when at least one file was listed.
bool DescribeFiles(const std::string& Mask, std::string& Text);

/// Size of the first entry matching the path or mask; -1 when none.
int64_t FileSizeOf(const std::string& Path);

/// The shell's copy or delete. Source and Target are NUL-separated lists
/// closed by a second NUL (Target empty for deletions); Flags are FOF_*
/// bits; Title captions the progress window. True only when everything was
/// done and nothing was aborted (a refusal in the shell's own questions is
/// a failure). Owner is the window the shell's dialogs belong to.
[[nodiscard]] bool ShellFileOp(TBackFrm* Owner, unsigned Operation, uint16_t Flags,
                               const std::string& Source, const std::string& Target,
                               const std::string& Title);

/// The commands' deletion: the shell deletes Sources (paths and masks) with
/// its simple progress window captioned Title, into the recycle bin when
/// RecycleFlag (the settings' choice) is FOF_ALLOWUNDO. As ShellFileOp.
[[nodiscard]] bool ShellDeleteFiles(TBackFrm* Owner, uint16_t RecycleFlag, const std::vector<std::string>& Sources,
                                    const std::string& Title);

/// Writes the backup marker: replaces any old file by a new empty one with
/// the attributes READONLY + HIDDEN + SYSTEM. On failure shows its name +
/// ":Не могу создать файл" and answers false.
[[nodiscard]] bool WriteBackupMark(const std::string& Path);

/// True when the record file holds fewer than two records. A file that
/// cannot be opened for reading and writing, is shorter than its header or
/// states a record size of 0 is never judged empty: what cannot be read is
/// never deleted.
[[nodiscard]] bool IsEmptyDataFile(const std::string& FileName);
