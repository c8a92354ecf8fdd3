// The station's register of copies: one SQLite database (by default
// ARCHIVE\TALVERO.DB under the workstation root) recording, as facts
// verified at the time, every copy of a month the commands verified, every
// deletion with the copies that vouched for each file, every check and
// every restore.
//
// A command writes its facts in one transaction (begin .. commit). Every
// failure is answered, never raised: the register must never stop a
// command, so its callers tell the operator and go on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Expected.h"
#include "register/RegisterFacts.h"
#include "register/Sqlite.h"

namespace reg {

class Register {
 public:
  /// Opens the register at a Windows path, creating it (and its folder)
  /// when missing and bringing its tables up to date. A file that is no
  /// register or is damaged is renamed aside (NAME.damaged-yyyymmddhhnnss,
  /// never deleted) and a new one started: `keptAside` then holds where
  /// the old one went. Fails when no register can be had (a read-only or
  /// full disk, a register of a newer program).
  static plat::Expected<std::unique_ptr<Register>> open(const std::string& path, std::string* keptAside = nullptr);

  /// Opens an existing register at a Windows path for reading only: never
  /// creates, brings forward or writes it. Refuses a missing file and a
  /// register whose tables are not those of this program's version.
  static plat::Expected<std::unique_ptr<Register>> openForReading(const std::string& path);

  const std::string& path() const { return path_; }

  // --- one command's writes ------------------------------------------------
  plat::Status begin();
  plat::Status commit();
  void rollback();

  /// Records a verified copy; its id.
  plat::Expected<int64_t> addCopy(const CopyFacts& copy);
  /// Records a deletion.
  plat::Status addDeletion(const DeletionFacts& deletion);
  /// Records a check; its id.
  plat::Expected<int64_t> addCheck(const CheckFacts& check);
  /// Records a restore; its id.
  plat::Expected<int64_t> addRestore(const RestoreFacts& restore);

  // --- reading -------------------------------------------------------------
  /// The month's copies, newest first, with their last checks.
  plat::Expected<std::vector<CopyRecord>> copiesOf(MonthKey month);
  plat::Expected<std::optional<CopyRecord>> copy(int64_t id);
  /// The copies of the month's group that hold that very file (name, size
  /// and content digest; without a digest, name, size and CRC-32), whose
  /// last check found them intact or found that file intact in them, and
  /// that were neither removed by a deletion nor written over by a newer
  /// copy at the same place: the copies that vouch for it now. A copy that
  /// knows its file by CRC alone (an archive entry) holds the digest's
  /// content when another copy gives that CRC for it.
  plat::Expected<std::vector<int64_t>> copiesHolding(MonthKey month, Group group, const FileFact& file);
  /// What the copy's last check found of each file or entry, as it
  /// recorded them; none when it was never checked (or recorded no file).
  /// A copy found damaged still vouches for the files found intact here.
  plat::Expected<std::vector<CheckedFile>> lastCheckFiles(int64_t copyId);
  /// Every file the month's group's vouching copies hold (as copiesHolding
  /// weighs them), one row per copy and file: for a command that asks
  /// about every file of a month at once.
  plat::Expected<std::vector<FileFact>> filesHeld(MonthKey month, Group group);
  /// The copies of the month's group that an archive was carried on to (a
  /// copy of it on a disk, a set of volumes), in place as copiesHolding's
  /// and found intact as a whole by their last check, if any, whose
  /// entries hold every one of `entries` by name, size and CRC-32: the
  /// copies that vouch for an archive of those entries. A set's volumes
  /// never hold the archive's own bytes, so its entries are what both
  /// kinds are weighed by. None for no entries: nothing then says what the
  /// archive held.
  plat::Expected<std::vector<int64_t>> archiveCopiesHolding(MonthKey month, Group group,
                                                            const std::vector<FileFact>& entries);
  /// Every medium with its copies, the one checked longest ago first (never
  /// checked ones first of all, by the age of their newest copy).
  plat::Expected<std::vector<MediumRecord>> mediaByOldestCheck();
  /// The month's deletions, newest first.
  plat::Expected<std::vector<DeletionFacts>> deletionsOf(MonthKey month);
  /// The month's restores, newest first, each file in the order recorded.
  plat::Expected<std::vector<RestoreFacts>> restoresOf(MonthKey month);

 private:
  explicit Register(Database db, std::string path) : db_(std::move(db)), path_(std::move(path)) {}
  plat::Expected<int64_t> mediumId(const Medium& medium);
  plat::Status loadCopy(CopyRecord& record);

  Database db_;
  std::string path_;
};

}  // namespace reg
