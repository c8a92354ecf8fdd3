/*
 * Keeps verified copies, deletions, checks and restores in SQLite and answers which copies can
 * still vouch for a file. Opening for writing tests the file and migrates its tables before a
 * Register exists; opening for reading only compares the schema version. The add methods insert a
 * parent row, take its id and hang the detail rows on it. They start no transaction themselves, so
 * a caller puts them between begin and commit and calls rollback after a failure. Lists are read
 * through eachRow, and the vouching queries share SQL fragments, so a change to one fragment moves
 * several answers together.
 */
#include "register/Register.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <type_traits>
#include <utility>

#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "register/RegisterSchema.h"

namespace reg {

namespace {

// A statement's failure answered from a function whose value is T.
#define REG_TRY(expr)                     \
  do {                                    \
    auto reg_status_ = (expr);            \
    if (!reg_status_.ok()) return reg_status_.error(); \
  } while (false)

// The order matters: the integrity check comes before migrate, so the tables of a damaged file are
// not altered. `damaged` tells open whether the file may be put aside; a failing migrate leaves it
// false, and the file then stays where it is.
plat::Expected<Database> openChecked(const std::string& host, const std::string& path, bool& damaged) {
  damaged = false;
  auto db = Database::open(host, true, path);
  if (!db.ok()) return db.error();
  // SQLite keeps this setting per connection, not in the file, so it has to be given at each open.
  // It has no effect inside a transaction, hence its place ahead of everything else.
  REG_TRY(db->exec("PRAGMA foreign_keys = ON"));
  {
    auto check = db->prepare("PRAGMA quick_check");
    if (!check.ok()) {
      const int code = db->error().code & 0xff;
      damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
      return check.error();
    }
    auto row = check->step();
    // quick_check answers a single row "ok" for a sound file and otherwise rows describing what it
    // found. Only the first row is read, and its text goes into the error message. The row's own
    // status is tested first, because *row may be read only when the step succeeded.
    if (!row.ok() || !*row || check->text(0) != "ok") {
      damaged = true;
      return plat::PlatformError{0, path, row.ok() ? "реестр повреждён: " + check->text(0) : row.error().message};
    }
  }
  REG_TRY(migrate(*db));
  return db;
}

// SQL NULL stays an empty optional, so "not known" is never confused with the number 0. SQLite
// integers are signed 64-bit, so a stored 4294967295 comes back as 0xFFFFFFFF without loss.
std::optional<uint32_t> optionalU32(const std::optional<int64_t>& value) {
  if (!value) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

// Steps a statement to its end, handing each row to `read` (which may
// answer a status of its own that ends the reading), and leaves it ready to
// run again.
template <class Read>
plat::Status eachRow(Statement& statement, Read&& read) {
  for (;;) {
    auto row = statement.step();
    if (!row.ok()) return row.error();
    if (!*row) break;
    // A reader returning void cannot initialise a Status, so the two kinds are told apart at
    // compile time. A lambda that can fail must therefore return plat::Status for its error to end
    // the loop.
    if constexpr (std::is_void_v<decltype(read(statement))>) {
      read(statement);
    } else {
      plat::Status done = read(statement);
      if (!done.ok()) return done;
    }
  }
  // Reached only when all rows were read. deletionsOf and restoresOf bind and run the same inner
  // statement again for the next outer row, and SQLite refuses new bindings on a statement that is
  // still in the middle of its rows. After an early error return the statement is not reset, so
  // the caller should give up the whole reading, as the callers here do.
  statement.reset();
  return {};
}

// The columns name, size, dos_time, crc32, digest from `first` on: a file
// of a copy or of a deletion (which knows no CRC-32 of its own: 0).
FileFact fileRow(const Statement& s, int first = 0) {
  FileFact f;
  f.name = s.text(first);
  f.size = s.integer(first + 1);
  f.dosTime = static_cast<int32_t>(s.integer(first + 2));
  // NULL becomes 0 here, the counterpart of addDeletion, which stores a CRC of 0 as NULL.
  f.crc32 = static_cast<uint32_t>(s.optionalInteger(first + 3).value_or(0));
  // The digest stays unset on NULL instead of turning into 0, since copiesHolding chooses its way
  // of comparing by whether a digest is present. The cast undoes the signed storage: a column
  // value of -1 is the digest 0xFFFFFFFFFFFFFFFF.
  if (auto digest = s.optionalInteger(first + 4)) f.digest = static_cast<uint64_t>(*digest);
  return f;
}

// A copy is there while no deletion removed it and no newer copy of its
// kind and group was written over it at the same place on the same medium.
constexpr const char* kInPlace =
    "NOT EXISTS (SELECT 1 FROM removed_copies r WHERE r.copy_id = c.id) "
    "AND NOT EXISTS (SELECT 1 FROM copy_volumes cv JOIN copy_volumes nv ON nv.medium_id = cv.medium_id "
    "AND nv.path = cv.path COLLATE NOCASE JOIN copies n ON n.id = nv.copy_id WHERE cv.copy_id = c.id AND n.id > c.id "
    "AND n.kind = c.kind AND n.grp = c.grp AND n.month = c.month)";

// Its last check, if any, found it intact as a whole.
constexpr const char* kFoundIntact =
    "COALESCE((SELECT k.outcome FROM checks k WHERE k.copy_id = c.id ORDER BY k.checked_at DESC, k.id DESC LIMIT 1), "
    "'intact') = 'intact'";

// Its last check, if any, found it intact, or found intact the file named
// `name` in it (a folder with another file damaged still holds this one).
std::string foundHolding(const std::string& name) {
  // `name` is pasted in as SQL, not as a value: callers pass a parameter such as "?3" or a column
  // such as "f.name", never a file's actual name. The inner SELECT yields 1 or 0 for the newest
  // check, with the higher id winning a tie in time. A copy never checked yields no row, which
  // COALESCE turns into 1, so it still counts as holding the file.
  return "COALESCE((SELECT k.outcome = 'intact' OR EXISTS (SELECT 1 FROM check_files cf WHERE cf.check_id = k.id "
         "AND cf.name = " + name + " AND cf.outcome = 'intact') FROM checks k WHERE k.copy_id = c.id "
         "ORDER BY k.checked_at DESC, k.id DESC LIMIT 1), 1)";
}

}  // namespace

plat::Expected<std::unique_ptr<Register>> Register::open(const std::string& path, std::string* keptAside) {
  auto& fs = plat::fs();
  const std::string folder = plat::extractFilePath(path);
  if (!folder.empty() && !fs.directoryExists(folder) && !fs.forceDirectories(folder))
    return plat::PlatformError{plat::lastError().code, folder, "не удалось создать папку реестра"};
  // SQLite is given the host path, while messages and the renames below keep to the Windows path.
  const std::string host = fs.hostPath(path);
  if (host.empty()) return plat::failure("путь реестра не лежит ни на одном диске", path);

  bool damaged = false;
  auto db = openChecked(host, path, damaged);
  // Only a file marked damaged is put aside. Other failures, such as a migration that was refused,
  // fall through to the plain error below and leave the file untouched.
  if (!db.ok() && damaged) {
    // Kept aside, never deleted: what it still holds may be read by hand.
    const std::string aside = path + ".damaged-" + plat::formatDateTime("yyyymmddhhnnss", plat::clock().now());
    // If the rename fails the open fails too, since going on would mean working in the damaged
    // file.
    if (!fs.renameFile(path, aside))
      return plat::PlatformError{plat::lastError().code, path, "реестр повреждён и не может быть отложен"};
    (void)fs.renameFile(path + "-journal", aside + "-journal");
    // Set as soon as the old file has moved, so the caller learns its new place even if starting
    // the new register then fails.
    if (keptAside) *keptAside = aside;
    // One retry only: `damaged` is not looked at again, so a second failure is answered as it is.
    db = openChecked(host, path, damaged);
  }
  if (!db.ok()) return db.error();
  return std::unique_ptr<Register>(new Register(std::move(*db), path));
}

plat::Expected<std::unique_ptr<Register>> Register::openForReading(const std::string& path) {
  auto& fs = plat::fs();
  const std::string host = fs.hostPath(path);
  if (host.empty()) return plat::failure("путь реестра не лежит ни на одном диске", path);
  // Tested first so that a missing register gets its own plain message and not a database error.
  if (!fs.fileExists(path)) return plat::failure("файл не найден", path);
  auto db = Database::openReadOnly(host, path);
  if (!db.ok()) return db.error();
  auto version = schemaVersion(*db);
  if (!version.ok()) return version.error();
  // The queries below name tables and columns of one schema, and this way of opening may not
  // migrate, so only an exact match is accepted. Were the known schema 3, a file with 4 would be
  // refused as newer and one with 2 as older, while 0 means the file carries no register schema at
  // all.
  const int known = currentSchemaVersion();
  if (*version == 0) return plat::PlatformError{0, path, "это не реестр копий"};
  if (*version != known)
    return plat::PlatformError{0, path,
                               "реестр записан " + std::string(*version > known ? "более новой" : "более старой") +
                                   " версией программы (схема " + std::to_string(*version) +
                                   ", эта программа читает схему " + std::to_string(known) + ")"};
  return std::unique_ptr<Register>(new Register(std::move(*db), path));
}

// IMMEDIATE takes SQLite's write lock at once. Another writer then shows up here, before any fact
// is written, and not at some insert halfway through.
plat::Status Register::begin() { return db_.exec("BEGIN IMMEDIATE"); }
plat::Status Register::commit() { return db_.exec("COMMIT"); }
// The result is dropped because this runs after something has already failed, and ROLLBACK itself
// answers an error when SQLite has ended the transaction on its own.
void Register::rollback() { (void)db_.exec("ROLLBACK"); }

// Finds the medium by label and serial or adds it, so copies, checks and restores naming the same
// pair share one row. IS is used for the serial because NULL = NULL is not true in SQL: with "=",
// a medium without a serial would never be found and would be added anew each time.
plat::Expected<int64_t> Register::mediumId(const Medium& medium) {
  auto find = db_.prepare("SELECT id FROM media WHERE label = ?1 AND serial IS ?2");
  if (!find.ok()) return find.error();
  find->bind(1, medium.label).bind(2, medium.serial);
  auto row = find->step();
  if (!row.ok()) return row.error();
  if (*row) return find->integer(0);
  auto insert = db_.prepare("INSERT INTO media (label, serial) VALUES (?1, ?2)");
  if (!insert.ok()) return insert.error();
  REG_TRY(insert->bind(1, medium.label).bind(2, medium.serial).run());
  return db_.lastInsertId();
}

// A failure partway leaves the rows inserted so far in the open transaction, so the caller must
// roll back and not commit.
plat::Expected<int64_t> Register::addCopy(const CopyFacts& copy) {
  auto insert = db_.prepare("INSERT INTO copies (month, grp, kind, verified_at) VALUES (?1, ?2, ?3, ?4)");
  if (!insert.ok()) return insert.error();
  REG_TRY(insert->bind(1, copy.month)
              .bind(2, std::string(groupName(copy.group)))
              .bind(3, std::string(kindName(copy.kind)))
              .bind(4, copy.verifiedAt)
              .run());
  // Taken before the volumes are written: mediumId may insert a medium, and each later insert
  // changes what lastInsertId answers.
  const int64_t id = db_.lastInsertId();

  auto volume = db_.prepare(
      "INSERT INTO copy_volumes (copy_id, number, medium_id, path, size, crc32) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  if (!volume.ok()) return volume.error();
  for (const Volume& v : copy.volumes) {
    auto medium = mediumId(v.medium);
    if (!medium.ok()) return medium.error();
    REG_TRY(volume->bind(1, id).bind(2, v.number).bind(3, *medium).bind(4, v.path).bind(5, v.size).bind(6, v.crc32).run());
  }

  auto file = db_.prepare(
      "INSERT OR REPLACE INTO copy_files (copy_id, name, size, dos_time, crc32, digest) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  if (!file.ok()) return file.error();
  for (const FileFact& f : copy.files) {
    std::optional<int64_t> digest;
    // SQLite has no unsigned 64-bit integer, so the digest's bits are stored as a signed one and a
    // high digest shows as a negative number. Queries must bind it with the same cast, as
    // copiesHolding does, or equal digests would not match.
    if (f.digest) digest = static_cast<int64_t>(*f.digest);
    // The CRC is widened to 64 bits so that 0xFFFFFFFF is stored as 4294967295, the form the SQL
    // comparisons expect. When a name conflicts with a row already there, OR REPLACE lets the
    // later entry win.
    REG_TRY(file->bind(1, id).bind(2, f.name).bind(3, f.size).bind(4, f.dosTime).bind(5, int64_t{f.crc32}).bind(6, digest).run());
  }
  return id;
}

// Writes the deletion, its files with the copies that vouched for each, and the copies it removed.
// The removed_copies rows have an effect beyond history: through kInPlace they stop those copies
// from vouching from now on.
plat::Status Register::addDeletion(const DeletionFacts& deletion) {
  auto insert = db_.prepare("INSERT INTO deletions (month, grp, command, deleted_at) VALUES (?1, ?2, ?3, ?4)");
  if (!insert.ok()) return insert.error();
  REG_TRY(insert->bind(1, deletion.month)
              .bind(2, std::string(groupName(deletion.group)))
              .bind(3, deletion.command)
              .bind(4, deletion.deletedAt)
              .run());
  const int64_t id = db_.lastInsertId();
  auto file = db_.prepare(
      "INSERT OR REPLACE INTO deleted_files (deletion_id, name, size, dos_time, crc32, digest) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  auto voucher = db_.prepare("INSERT OR IGNORE INTO deletion_vouchers (deletion_id, name, copy_id) VALUES (?1, ?2, ?3)");
  if (!file.ok()) return file.error();
  if (!voucher.ok()) return voucher.error();
  for (const DeletedFile& d : deletion.files) {
    std::optional<int64_t> crc, digest;
    if (d.file.crc32 != 0) crc = int64_t{d.file.crc32};  // a deletion knows it only from a copy
    if (d.file.digest) digest = static_cast<int64_t>(*d.file.digest);
    REG_TRY(file->bind(1, id).bind(2, d.file.name).bind(3, d.file.size).bind(4, d.file.dosTime).bind(5, crc).bind(6, digest).run());
    // Vouchers are keyed by deletion and file name, which is how deletionsOf finds them again. OR
    // IGNORE lets a copy listed twice for one file pass without failing the deletion.
    for (int64_t copyId : d.vouchingCopies) REG_TRY(voucher->bind(1, id).bind(2, d.file.name).bind(3, copyId).run());
  }
  auto removed = db_.prepare("INSERT OR IGNORE INTO removed_copies (copy_id, deletion_id) VALUES (?1, ?2)");
  if (!removed.ok()) return removed.error();
  for (int64_t copyId : deletion.removedCopies) REG_TRY(removed->bind(1, copyId).bind(2, id).run());
  return {};
}

plat::Expected<int64_t> Register::addCheck(const CheckFacts& check) {
  auto medium = mediumId(check.medium);
  if (!medium.ok()) return medium.error();
  auto insert = db_.prepare("INSERT INTO checks (copy_id, medium_id, checked_at, outcome) VALUES (?1, ?2, ?3, ?4)");
  if (!insert.ok()) return insert.error();
  std::optional<int64_t> copyId;
  // An id of 0 means the check belongs to no recorded copy and is stored as NULL. It then counts
  // for the medium in mediaByOldestCheck but not as the last check of any copy.
  if (check.copyId != 0) copyId = check.copyId;
  REG_TRY(insert->bind(1, copyId).bind(2, *medium).bind(3, check.checkedAt).bind(4, std::string(outcomeName(check.outcome))).run());
  // The medium was settled above, before the insert, so this id is that of the check and not of a
  // new medium.
  const int64_t id = db_.lastInsertId();
  auto file = db_.prepare("INSERT INTO check_files (check_id, name, outcome, detail) VALUES (?1, ?2, ?3, ?4)");
  if (!file.ok()) return file.error();
  for (const CheckedFile& f : check.files)
    REG_TRY(file->bind(1, id).bind(2, f.name).bind(3, std::string(outcomeName(f.outcome))).bind(4, f.detail).run());
  return id;
}

// The medium's row has to exist first, because the restore refers to it and restoresOf joins on
// it. `copyId` is bound as the optional it is, so a restore from an unrecorded copy keeps NULL
// there.
plat::Expected<int64_t> Register::addRestore(const RestoreFacts& restore) {
  auto medium = mediumId(restore.medium);
  if (!medium.ok()) return medium.error();
  auto insert = db_.prepare(
      "INSERT INTO restores (month, grp, restored_at, copy_id, kind, medium_id, path, destination, cancelled) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  if (!insert.ok()) return insert.error();
  REG_TRY(insert->bind(1, restore.month)
              .bind(2, std::string(groupName(restore.group)))
              .bind(3, restore.restoredAt)
              .bind(4, restore.copyId)
              .bind(5, std::string(kindName(restore.kind)))
              .bind(6, *medium)
              .bind(7, restore.path)
              .bind(8, restore.destination)
              .bind(9, int64_t{restore.cancelled ? 1 : 0})
              .run());
  const int64_t id = db_.lastInsertId();
  auto file = db_.prepare(
      "INSERT INTO restored_files (restore_id, name, size, dos_time, crc32, digest, outcome, reason, placed_as) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  if (!file.ok()) return file.error();
  for (const RestoredFile& f : restore.files) {
    std::optional<int64_t> digest;
    if (f.file.digest) digest = static_cast<int64_t>(*f.file.digest);
    // Inserted in the order given and without replacing; restoresOf reads by rowid to give that
    // order back.
    REG_TRY(file->bind(1, id)
                .bind(2, f.file.name)
                .bind(3, f.file.size)
                .bind(4, f.file.dosTime)
                .bind(5, int64_t{f.file.crc32})
                .bind(6, digest)
                .bind(7, std::string(restoreOutcomeName(f.outcome)))
                .bind(8, f.reason)
                .bind(9, f.placedAs)
                .run());
  }
  return id;
}

// Fills in what copyRow leaves open: volumes, files, last check and removal. Volumes and files are
// appended, so the record must come fresh from copyRow; a second call on the same record would
// double them.
plat::Status Register::loadCopy(CopyRecord& record) {
  auto volumes = db_.prepare(
      "SELECT v.number, m.label, m.serial, v.path, v.size, v.crc32 FROM copy_volumes v JOIN media m ON m.id = v.medium_id "
      "WHERE v.copy_id = ?1 ORDER BY v.number");
  if (!volumes.ok()) return volumes.error();
  volumes->bind(1, record.id);
  REG_TRY(eachRow(*volumes, [&](const Statement& s) {
    Volume v;
    v.number = static_cast<int32_t>(s.integer(0));
    v.medium = Medium{s.text(1), optionalU32(s.optionalInteger(2))};
    v.path = s.text(3);
    v.size = s.optionalInteger(4);
    v.crc32 = optionalU32(s.optionalInteger(5));
    record.facts.volumes.push_back(std::move(v));
  }));
  auto files = db_.prepare("SELECT name, size, dos_time, crc32, digest FROM copy_files WHERE copy_id = ?1 ORDER BY name");
  if (!files.ok()) return files.error();
  files->bind(1, record.id);
  REG_TRY(eachRow(*files, [&](const Statement& s) { record.facts.files.push_back(fileRow(s)); }));
  auto check = db_.prepare("SELECT checked_at, outcome FROM checks WHERE copy_id = ?1 ORDER BY checked_at DESC, id DESC LIMIT 1");
  if (!check.ok()) return check.error();
  check->bind(1, record.id);
  // With no check on record the lambda never runs and both fields stay as they were. The id breaks
  // a tie between checks of the same time, in the same way as foundHolding, so the outcome shown
  // and the one used for vouching come from the same check.
  REG_TRY(eachRow(*check, [&](const Statement& s) {
    record.lastCheckedAt = s.integer(0);
    record.lastOutcome = outcomeFromName(s.text(1));
  }));
  auto removed = db_.prepare(
      "SELECT d.deleted_at FROM removed_copies r JOIN deletions d ON d.id = r.deletion_id WHERE r.copy_id = ?1");
  if (!removed.ok()) return removed.error();
  removed->bind(1, record.id);
  return eachRow(*removed, [&](const Statement& s) { record.removedAt = s.integer(0); });
}

namespace {
// The order of columns is what copyRow reads by index, and the trailing space is needed because
// callers append their WHERE directly.
constexpr const char* kCopyColumns = "SELECT id, month, grp, kind, verified_at FROM copies ";

CopyRecord copyRow(const Statement& s) {
  CopyRecord record;
  record.id = s.integer(0);
  record.facts.month = static_cast<MonthKey>(s.integer(1));
  // A group or kind name this program does not know falls back to a fixed value, so one odd row
  // does not make the whole month unreadable.
  record.facts.group = groupFromName(s.text(2)).value_or(Group::Results);
  record.facts.kind = kindFromName(s.text(3)).value_or(CopyKind::SavedFolder);
  record.facts.verifiedAt = s.integer(4);
  return record;
}
}  // namespace

plat::Expected<std::vector<CopyRecord>> Register::copiesOf(MonthKey month) {
  auto select = db_.prepare(std::string(kCopyColumns) + "WHERE month = ?1 ORDER BY verified_at DESC, id DESC");
  if (!select.ok()) return select.error();
  select->bind(1, month);
  std::vector<CopyRecord> copies;
  REG_TRY(eachRow(*select, [&](const Statement& s) { copies.push_back(copyRow(s)); }));
  for (CopyRecord& record : copies) REG_TRY(loadCopy(record));
  return copies;
}

plat::Expected<std::optional<CopyRecord>> Register::copy(int64_t id) {
  auto select = db_.prepare(std::string(kCopyColumns) + "WHERE id = ?1");
  if (!select.ok()) return select.error();
  select->bind(1, id);
  auto row = select->step();
  if (!row.ok()) return row.error();
  // An unknown id is an empty answer and not an error, so callers have to test both the Expected
  // and the optional inside it.
  if (!*row) return std::optional<CopyRecord>{};
  CopyRecord record = copyRow(*select);
  REG_TRY(loadCopy(record));
  return std::optional<CopyRecord>(std::move(record));
}

// With a digest, a copy matches by that digest, or by CRC when it has no digest of its own. Say a
// folder copy 3 records CRC 0x1A2B with digest 77, and a set 7 records only CRC 0x1A2B for the
// same name and size. Asking for digest 77 answers 3 and 7. A copy with the same CRC but another
// digest is not accepted. The copy that supplies the link need not be in place itself, since it
// only shows which CRC belongs to the content.
plat::Expected<std::vector<int64_t>> Register::copiesHolding(MonthKey month, Group group, const FileFact& file) {
  auto select = db_.prepare(
      "SELECT c.id FROM copies c JOIN copy_files f ON f.copy_id = c.id "
      "WHERE c.month = ?1 AND c.grp = ?2 AND f.name = ?3 AND f.size = ?4 "
      // A copy known only by its CRC (an archive's entry) holds the content
      // of that digest when a copy that knows both gives that CRC for it.
      "AND (CASE WHEN ?6 IS NULL THEN f.crc32 = ?5 ELSE f.digest = ?6 OR (f.digest IS NULL AND f.crc32 IN "
      "(SELECT g.crc32 FROM copy_files g JOIN copies d ON d.id = g.copy_id WHERE d.month = ?1 AND d.grp = ?2 "
      "AND g.name = ?3 AND g.size = ?4 AND g.digest = ?6)) END) "
      "AND " + std::string(kInPlace) + " AND " + foundHolding("?3") + " ORDER BY c.id");
  if (!select.ok()) return select.error();
  std::optional<int64_t> digest;
  if (file.digest) digest = static_cast<int64_t>(*file.digest);
  select->bind(1, month).bind(2, std::string(groupName(group))).bind(3, file.name).bind(4, file.size).bind(5, int64_t{file.crc32});
  // An empty optional is bound as NULL, and that is what turns the CASE to the comparison by CRC.
  select->bind(6, digest);
  std::vector<int64_t> ids;
  REG_TRY(eachRow(*select, [&](const Statement& s) { ids.push_back(s.integer(0)); }));
  return ids;
}

// Picks the newest check by the same order as foundHolding, so what is listed here is what that
// fragment weighs. Files come in the order addCheck inserted them.
plat::Expected<std::vector<CheckedFile>> Register::lastCheckFiles(int64_t copyId) {
  auto select = db_.prepare(
      "SELECT cf.name, cf.outcome, cf.detail FROM check_files cf WHERE cf.check_id = (SELECT k.id FROM checks k "
      "WHERE k.copy_id = ?1 ORDER BY k.checked_at DESC, k.id DESC LIMIT 1) ORDER BY cf.rowid");
  if (!select.ok()) return select.error();
  select->bind(1, copyId);
  std::vector<CheckedFile> files;
  REG_TRY(eachRow(*select, [&](const Statement& s) {
    // An outcome name that is not recognised is read as Damaged, so an unreadable finding never
    // passes for an intact file.
    files.push_back({s.text(0), outcomeFromName(s.text(1)).value_or(Outcome::Damaged), s.text(2)});
  }));
  return files;
}

// Shares its two conditions with copiesHolding, here with the name taken from each row, so a copy
// with one damaged file still gives its other files. A file held by two copies comes twice. An
// archive entry comes without a digest, as the link from CRC to digest is not made here.
plat::Expected<std::vector<FileFact>> Register::filesHeld(MonthKey month, Group group) {
  auto select = db_.prepare(
      "SELECT f.name, f.size, f.dos_time, f.crc32, f.digest FROM copies c JOIN copy_files f ON f.copy_id = c.id "
      "WHERE c.month = ?1 AND c.grp = ?2 AND " + std::string(kInPlace) + " AND " + foundHolding("f.name") +
      " ORDER BY c.id, f.name");
  if (!select.ok()) return select.error();
  select->bind(1, month).bind(2, std::string(groupName(group)));
  std::vector<FileFact> files;
  REG_TRY(eachRow(*select, [&](const Statement& s) { files.push_back(fileRow(s)); }));
  return files;
}

plat::Expected<std::vector<int64_t>> Register::archiveCopiesHolding(MonthKey month, Group group,
                                                                    const std::vector<FileFact>& entries) {
  std::map<std::string, std::pair<int64_t, uint32_t>> wanted;  // name: size, CRC-32
  // Keyed by name, so a repeated entry counts once and the last one given decides its size and
  // CRC. The comparison with wanted.size() below relies on that.
  for (const FileFact& entry : entries) wanted[entry.name] = {entry.size, entry.crc32};
  std::vector<int64_t> ids;
  if (wanted.empty()) return ids;
  // Uses kFoundIntact and not foundHolding: an archive is weighed as a whole, so one damaged entry
  // at its last check rules the copy out.
  auto select = db_.prepare(
      "SELECT c.id, f.name, f.size, f.crc32 FROM copies c JOIN copy_files f ON f.copy_id = c.id "
      "WHERE c.month = ?1 AND c.grp = ?2 AND c.kind IN ('archive-copy', 'set') AND " + std::string(kInPlace) +
      " AND " + kFoundIntact + " ORDER BY c.id");
  if (!select.ok()) return select.error();
  select->bind(1, month).bind(2, std::string(groupName(group)));
  std::map<int64_t, size_t> held;  // copy: entries it holds
  // Counts, for each copy, the files that agree with a wanted entry in name, size and CRC. With
  // three entries wanted, a copy holding all three and one file more counts 3 and qualifies; a
  // copy where one CRC differs counts 2 and does not.
  REG_TRY(eachRow(*select, [&](const Statement& s) {
    size_t& count = held[s.integer(0)];
    const auto entry = wanted.find(s.text(1));
    if (entry != wanted.end() && entry->second == std::pair{s.integer(2), static_cast<uint32_t>(s.integer(3))}) ++count;
  }));
  // The map is ordered by copy id, so the ids come out ascending.
  for (const auto& [id, count] : held)
    if (count == wanted.size()) ids.push_back(id);
  return ids;
}

// The first sort key is 0 for a medium never checked and 1 otherwise, which puts the unchecked
// ones in front. COALESCE then sorts those by their newest copy and the others by their last
// check. COUNT needs DISTINCT because several volumes of one set may lie on the same medium. The
// inner joins leave out a medium that no copy was recorded on.
plat::Expected<std::vector<MediumRecord>> Register::mediaByOldestCheck() {
  auto select = db_.prepare(
      "SELECT m.label, m.serial, COUNT(DISTINCT c.id), MAX(c.verified_at), "
      "(SELECT MAX(k.checked_at) FROM checks k WHERE k.medium_id = m.id) AS checked, "
      "(SELECT k.outcome FROM checks k WHERE k.medium_id = m.id ORDER BY k.checked_at DESC, k.id DESC LIMIT 1), "
      "GROUP_CONCAT(DISTINCT c.month) "
      "FROM media m JOIN copy_volumes v ON v.medium_id = m.id JOIN copies c ON c.id = v.copy_id "
      "GROUP BY m.id ORDER BY checked IS NOT NULL, COALESCE(checked, MAX(c.verified_at)), m.label");
  if (!select.ok()) return select.error();
  std::vector<MediumRecord> media;
  REG_TRY(eachRow(*select, [&](const Statement& s) {
    MediumRecord m;
    m.medium = Medium{s.text(0), optionalU32(s.optionalInteger(1))};
    m.copies = static_cast<int32_t>(s.integer(2));
    m.lastVerifiedAt = s.integer(3);
    m.lastCheckedAt = s.optionalInteger(4);
    if (m.lastCheckedAt) m.lastOutcome = outcomeFromName(s.text(5));
    const std::string months = s.text(6);
    // Splits the joined months at the commas: "12,7" gives 12 with `at` moving to 3, then 7. At
    // the last one `comma` is npos and substr cuts the oversized length to the end of the text.
    // GROUP_CONCAT promises no order, hence the sort after the loop.
    for (size_t at = 0; at < months.size();) {
      const size_t comma = months.find(',', at);
      m.months.push_back(std::stoi(months.substr(at, comma - at)));
      at = comma == std::string::npos ? months.size() : comma + 1;
    }
    std::sort(m.months.begin(), m.months.end());
    media.push_back(std::move(m));
  }));
  return media;
}

// The three inner statements are prepared once and run again for every deletion or file, nested
// inside the rows of the outer one. They must remain separate statements, since each keeps its own
// place in its rows.
plat::Expected<std::vector<DeletionFacts>> Register::deletionsOf(MonthKey month) {
  auto select = db_.prepare(
      "SELECT id, grp, command, deleted_at FROM deletions WHERE month = ?1 ORDER BY deleted_at DESC, id DESC");
  auto files = db_.prepare("SELECT name, size, dos_time, crc32, digest FROM deleted_files WHERE deletion_id = ?1 ORDER BY name");
  auto vouchers = db_.prepare("SELECT copy_id FROM deletion_vouchers WHERE deletion_id = ?1 AND name = ?2 ORDER BY copy_id");
  auto removed = db_.prepare("SELECT copy_id FROM removed_copies WHERE deletion_id = ?1 ORDER BY copy_id");
  if (!removed.ok()) return removed.error();
  if (!select.ok()) return select.error();
  if (!files.ok()) return files.error();
  if (!vouchers.ok()) return vouchers.error();
  select->bind(1, month);
  std::vector<DeletionFacts> deletions;
  // Each deletion's files, and each file's vouchers, read as the rows come.
  auto readVouchers = [&](DeletedFile& gone, int64_t id) {
    vouchers->bind(1, id).bind(2, gone.file.name);
    return eachRow(*vouchers, [&](const Statement& v) { gone.vouchingCopies.push_back(v.integer(0)); });
  };
  auto readFiles = [&](DeletionFacts& d, int64_t id) {
    files->bind(1, id);
    // The explicit Status return makes eachRow stop when reading the vouchers fails. The file is
    // pushed first so that its vouchers are added to the element in the list and not to a copy.
    return eachRow(*files, [&](const Statement& f) -> plat::Status {
      d.files.push_back({fileRow(f), {}});
      return readVouchers(d.files.back(), id);
    });
  };
  REG_TRY(eachRow(*select, [&](const Statement& s) -> plat::Status {
    DeletionFacts d;
    const int64_t id = s.integer(0);
    d.month = month;
    d.group = groupFromName(s.text(1)).value_or(Group::Results);
    d.command = s.text(2);
    d.deletedAt = s.integer(3);
    plat::Status read = readFiles(d, id);
    if (read.ok()) {
      removed->bind(1, id);
      read = eachRow(*removed, [&](const Statement& r) { d.removedCopies.push_back(r.integer(0)); });
    }
    // Pushed even when `read` is an error, which does no harm: the returned status ends eachRow,
    // and REG_TRY then answers the error in place of the list.
    deletions.push_back(std::move(d));
    return read;
  }));
  return deletions;
}

plat::Expected<std::vector<RestoreFacts>> Register::restoresOf(MonthKey month) {
  auto select = db_.prepare(
      "SELECT r.id, r.grp, r.restored_at, r.copy_id, r.kind, m.label, m.serial, r.path, r.destination, r.cancelled "
      "FROM restores r JOIN media m ON m.id = r.medium_id WHERE r.month = ?1 ORDER BY r.restored_at DESC, r.id DESC");
  auto files = db_.prepare(
      "SELECT name, size, dos_time, crc32, digest, outcome, reason, placed_as FROM restored_files "
      "WHERE restore_id = ?1 ORDER BY rowid");
  if (!select.ok()) return select.error();
  if (!files.ok()) return files.error();
  select->bind(1, month);
  std::vector<RestoreFacts> restores;
  // Columns 0 to 4 of the inner query are in the order fileRow expects, and the outcome, reason
  // and placed name follow at 5, 6 and 7; a new column belongs after them.
  REG_TRY(eachRow(*select, [&](const Statement& s) -> plat::Status {
    RestoreFacts r;
    r.month = month;
    r.group = groupFromName(s.text(1)).value_or(Group::Results);
    r.restoredAt = s.integer(2);
    r.copyId = s.optionalInteger(3);
    r.kind = kindFromName(s.text(4)).value_or(CopyKind::SavedFolder);
    r.medium = Medium{s.text(5), optionalU32(s.optionalInteger(6))};
    r.path = s.text(7);
    r.destination = s.text(8);
    r.cancelled = s.integer(9) != 0;
    files->bind(1, s.integer(0));
    plat::Status read = eachRow(*files, [&](const Statement& f) {
      // An outcome name that is not recognised counts as Failed, so a file is never reported as
      // restored on the strength of an unreadable entry.
      r.files.push_back({fileRow(f), restoreOutcomeFromName(f.text(5)).value_or(RestoreOutcome::Failed), f.text(6),
                         f.text(7)});
    });
    restores.push_back(std::move(r));
    return read;
  }));
  return restores;
}

}  // namespace reg
