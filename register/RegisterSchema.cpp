/*
 * Brings a database's tables up to date by running the SQL steps it has not taken yet. The number
 * in user_version is also the index of the next step in kSteps, so a new database, which reads 0,
 * starts with the first one. migrate reads that number, refuses one above its own count, then runs
 * the remaining steps in order, raising the number with each.
 */
#include "register/RegisterSchema.h"

#include <string>

#include "register/Sqlite.h"

namespace reg {

namespace {

// Each step takes the schema from version i to i + 1.
constexpr const char* kSteps[] = {
    // 1: media, copies with their volumes and files, deletions with the
    // copies that vouched for each file, checks with what each found.
    R"SQL(
CREATE TABLE media (
  id INTEGER PRIMARY KEY,
  label TEXT NOT NULL,
  serial INTEGER,
  UNIQUE (label, serial)
);
CREATE TABLE copies (
  id INTEGER PRIMARY KEY,
  month INTEGER NOT NULL,
  grp TEXT NOT NULL CHECK (grp IN ('results', 'raw')),
  kind TEXT NOT NULL CHECK (kind IN ('folder', 'archive', 'archive-copy', 'set')),
  verified_at INTEGER NOT NULL
);
CREATE INDEX copies_by_month ON copies (month, grp);
CREATE TABLE copy_volumes (
  copy_id INTEGER NOT NULL REFERENCES copies (id) ON DELETE CASCADE,
  number INTEGER NOT NULL,
  medium_id INTEGER NOT NULL REFERENCES media (id),
  path TEXT NOT NULL,
  size INTEGER,
  crc32 INTEGER,
  PRIMARY KEY (copy_id, number)
);
CREATE INDEX volumes_by_medium ON copy_volumes (medium_id);
CREATE TABLE copy_files (
  copy_id INTEGER NOT NULL REFERENCES copies (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  size INTEGER NOT NULL,
  dos_time INTEGER NOT NULL,
  crc32 INTEGER NOT NULL,
  digest INTEGER,
  PRIMARY KEY (copy_id, name)
);
CREATE INDEX files_by_name ON copy_files (name, size, crc32);
CREATE TABLE deletions (
  id INTEGER PRIMARY KEY,
  month INTEGER NOT NULL,
  grp TEXT NOT NULL CHECK (grp IN ('results', 'raw')),
  command TEXT NOT NULL,
  deleted_at INTEGER NOT NULL
);
CREATE TABLE deleted_files (
  deletion_id INTEGER NOT NULL REFERENCES deletions (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  size INTEGER NOT NULL,
  dos_time INTEGER NOT NULL,
  crc32 INTEGER,
  digest INTEGER,
  PRIMARY KEY (deletion_id, name)
);
CREATE TABLE deletion_vouchers (
  deletion_id INTEGER NOT NULL REFERENCES deletions (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  copy_id INTEGER NOT NULL REFERENCES copies (id),
  PRIMARY KEY (deletion_id, name, copy_id)
);
CREATE TABLE checks (
  id INTEGER PRIMARY KEY,
  copy_id INTEGER REFERENCES copies (id),
  medium_id INTEGER NOT NULL REFERENCES media (id),
  checked_at INTEGER NOT NULL,
  outcome TEXT NOT NULL CHECK (outcome IN ('intact', 'damaged', 'missing'))
);
CREATE INDEX checks_by_copy ON checks (copy_id, checked_at);
CREATE TABLE check_files (
  check_id INTEGER NOT NULL REFERENCES checks (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  outcome TEXT NOT NULL CHECK (outcome IN ('intact', 'damaged', 'missing')),
  detail TEXT NOT NULL DEFAULT ''
);
)SQL",
    // 2: restores, each from one copy (the register's, or a source it did
    // not know: then its medium and path alone) into one folder, with what
    // became of every file.
    R"SQL(
CREATE TABLE restores (
  id INTEGER PRIMARY KEY,
  month INTEGER NOT NULL,
  grp TEXT NOT NULL CHECK (grp IN ('results', 'raw')),
  restored_at INTEGER NOT NULL,
  copy_id INTEGER REFERENCES copies (id),
  kind TEXT NOT NULL CHECK (kind IN ('folder', 'archive', 'archive-copy', 'set')),
  medium_id INTEGER NOT NULL REFERENCES media (id),
  path TEXT NOT NULL,
  destination TEXT NOT NULL,
  cancelled INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX restores_by_month ON restores (month, restored_at);
CREATE TABLE restored_files (
  restore_id INTEGER NOT NULL REFERENCES restores (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  size INTEGER NOT NULL,
  dos_time INTEGER NOT NULL,
  crc32 INTEGER NOT NULL,
  digest INTEGER,
  outcome TEXT NOT NULL CHECK (outcome IN ('restored', 'identical', 'kept', 'failed')),
  reason TEXT NOT NULL DEFAULT '',
  placed_as TEXT NOT NULL DEFAULT ''
);
CREATE INDEX restored_files_by_restore ON restored_files (restore_id);
)SQL",
};

// Counted from the array, so appending a step raises the version by itself; the two steps here
// make it 2.
constexpr int kStepCount = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);

}  // namespace

int currentSchemaVersion() { return kStepCount; }

// SQLite reads a file when first asked for its contents, not on opening, so a file that is no
// database can first fail here.
plat::Expected<int> schemaVersion(Database& db) {
  auto statement = db.prepare("PRAGMA user_version");
  if (!statement.ok()) return statement.error();
  auto row = statement->step();
  if (!row.ok()) return row.error();
  return static_cast<int>(statement->integer(0));
}

plat::Status migrate(Database& db) {
  auto version = schemaVersion(db);
  if (!version.ok()) return version.error();
  // Tested before anything is written. The error's code is 0 because no SQLite call failed.
  if (*version > kStepCount)
    return plat::PlatformError{0, db.path(),
                               "реестр записан более новой версией программы (схема " + std::to_string(*version) +
                                   ", эта программа знает до " + std::to_string(kStepCount) + ")"};
  // A database at 0 takes both steps, one at 1 takes kSteps[1] alone, and one at 2 skips the loop.
  for (int step = *version; step < kStepCount; ++step) {
    auto done = db.exec(std::string("BEGIN IMMEDIATE;") + kSteps[step] + "PRAGMA user_version = " +
                        std::to_string(step + 1) + ";COMMIT;");
    // sqlite3_exec stops at the first failing statement and leaves the transaction open, so it has
    // to be rolled back. The result of that is dropped: done already holds the first failure, and
    // the ROLLBACK itself fails when BEGIN was what went wrong.
    if (!done.ok()) {
      (void)db.exec("ROLLBACK");
      // Steps committed earlier in the loop stay: if the second fails on a new database, it
      // remains at 1 and the next call resumes there.
      return done;
    }
  }
  return {};
}

}  // namespace reg
