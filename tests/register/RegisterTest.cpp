// The register of copies on real SQLite files in a temporary station: what
// goes in comes back, the copies that vouch for a file, the media due for a
// check, and what becomes of a register that is damaged, read-only or
// written by a newer program.
#include "register/Register.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/Ports.h"
#include "support/StationFixture.h"

namespace {

constexpr const char* kPath = "C:\\STATION\\ARCHIVE\\TALVERO.DB";

// Builds a one-volume copy of March 2004's raw files. The serial and the path are the same for
// every copy made here, so two copies with one label stand at the same place on the same medium,
// and the later one displaces the earlier. Tests that want copies side by side must give different
// labels.
reg::CopyFacts copyOf(reg::CopyKind kind, std::string label, int64_t at, std::vector<reg::FileFact> files) {
  reg::CopyFacts c;
  c.month = 200403;
  c.group = reg::Group::Raw;
  c.kind = kind;
  c.verifiedAt = at;
  c.volumes.push_back({1, reg::Medium{std::move(label), 0x1A2B3C4Du}, "A:\\DATA\\0403\\", std::nullopt, std::nullopt});
  c.files = std::move(files);
  return c;
}

// One file has a digest and the other has none, so the tests reach both ways of comparing content:
// by digest, and by CRC where a digest is lacking.
const reg::FileFact kFile{"04030101.CR1", 1200, 0x30641000, 0xDEADBEEF, 0x0123456789ABCDEFull};
const reg::FileFact kOther{"04030102.CR1", 800, 0x30641000, 0x12345678, std::nullopt};

// Works on one register from two sides: open() goes through the Register class by its Windows
// path, while file() and bytes() reach the same file on the host, to compare or alter it behind
// the register's back.
class RegisterTest : public StationTest {
 protected:
  // A failed opening is recorded here and answered with null, so callers still need ASSERT_TRUE
  // before using the pointer. Tests that expect a refusal call Register::open themselves, since
  // this helper would count it as a failure.
  std::unique_ptr<reg::Register> open(std::string* aside = nullptr) {
    auto r = reg::Register::open(kPath, aside);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? std::move(*r) : nullptr;
  }
  std::filesystem::path file() const { return onC("STATION/ARCHIVE/TALVERO.DB"); }
  // Binary mode keeps line-end translation out, so that two readings can be compared byte for
  // byte.
  std::string bytes() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(RegisterTest, KeepsCopiesDeletionsAndChecksAcrossOpenings) {
  // The ids are kept outside the block because the block's end closes the first register. What is
  // checked afterwards was read from the file by a second one.
  int64_t folderId = 0, archiveId = 0;
  {
    auto r = open();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->begin().ok());
    folderId = *r->addCopy(copyOf(reg::CopyKind::SavedFolder, "DISK7", 100, {kFile, kOther}));
    reg::CopyFacts archive = copyOf(reg::CopyKind::VolumeSet, "PKBACK# 001", 200, {kFile});
    // The second volume differs from the one copyOf made in each optional part: it has no serial,
    // but a size and a CRC of its own. Both the empty and the filled values must come back.
    archive.volumes.push_back({2, reg::Medium{"PKBACK# 002", std::nullopt}, "A:\\200403RAW.ZIP", 5000, 0xCAFEu});
    archiveId = *r->addCopy(archive);
    // The last, empty list names the copies this deletion removed; the ids beside kFile are the
    // copies that vouched for it.
    ASSERT_TRUE(r->addDeletion({200403, reg::Group::Raw, "Удаление", 300, {{kFile, {folderId, archiveId}}}, {}}).ok());
    ASSERT_TRUE(r->commit().ok());
  }
  auto r = open();
  ASSERT_TRUE(r);
  auto copies = r->copiesOf(200403);
  ASSERT_TRUE(copies.ok());
  ASSERT_EQ(copies->size(), 2u);
  // Newest first by time of verification: the archive of 200 comes before the folder of 100,
  // although it was added second.
  const reg::CopyRecord& newest = (*copies)[0];
  EXPECT_EQ(newest.id, archiveId);
  EXPECT_EQ(newest.facts.kind, reg::CopyKind::VolumeSet);
  ASSERT_EQ(newest.facts.volumes.size(), 2u);
  EXPECT_EQ(newest.facts.volumes[1].medium, (reg::Medium{"PKBACK# 002", std::nullopt}));
  EXPECT_EQ(newest.facts.volumes[1].crc32, 0xCAFEu);
  ASSERT_EQ((*copies)[1].facts.files.size(), 2u);
  EXPECT_EQ((*copies)[1].facts.files[0].digest, kFile.digest);  // 64 bits survive SQLite's signed integers
  EXPECT_EQ((*copies)[1].facts.files[0].crc32, kFile.crc32);
  EXPECT_FALSE(newest.lastCheckedAt);

  auto deletions = r->deletionsOf(200403);
  ASSERT_TRUE(deletions.ok());
  ASSERT_EQ(deletions->size(), 1u);
  EXPECT_EQ((*deletions)[0].files[0].vouchingCopies, (std::vector<int64_t>{folderId, archiveId}));
  // The neighbouring month has nothing, so an empty answer is a success and not an error.
  EXPECT_TRUE(r->copiesOf(200404)->empty());
}

TEST_F(RegisterTest, OnlyCopiesNotFoundDamagedVouch) {
  auto r = open();
  ASSERT_TRUE(r);
  // The three copies differ in what they can prove: a holds both files, b only kFile with its
  // digest, and crcOnly holds kFile with no digest, to be matched by its CRC.
  const int64_t a = *r->addCopy(copyOf(reg::CopyKind::SavedFolder, "DISK1", 100, {kFile, kOther}));
  const int64_t b = *r->addCopy(copyOf(reg::CopyKind::SavedFolder, "DISK2", 200, {kFile}));
  reg::FileFact entry = kFile;  // as an archive's catalogue gives it: no digest
  entry.digest.reset();
  const int64_t crcOnly = *r->addCopy(copyOf(reg::CopyKind::ArchiveCopy, "DISK3", 250, {entry}));
  reg::FileFact changed = kFile;
  changed.digest = 42;
  struct Case {
    const char* what;
    reg::FileFact file;
    std::vector<int64_t> vouching;
  } cases[] = {
      {"the same content", kFile, {a, b, crcOnly}},
      {"other content, same size", changed, {}},
      {"no digest: by CRC", kOther, {a}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(*r->copiesHolding(200403, reg::Group::Raw, c.file), c.vouching) << c.what;
  // The same file of the same month, asked for under another group, is held by no copy.
  EXPECT_TRUE(r->copiesHolding(200403, reg::Group::Results, kFile)->empty());

  ASSERT_TRUE(r->addCheck({a, reg::Medium{"DISK1", 0x1A2B3C4Du}, 300, reg::Outcome::Damaged,
                           {{kFile.name, reg::Outcome::Damaged, "CRC"}, {kOther.name, reg::Outcome::Intact, ""}}})
                  .ok());
  // The check as a whole said Damaged, but the outcome of each file decides: a stops vouching for
  // kFile and goes on vouching for kOther.
  EXPECT_EQ(*r->copiesHolding(200403, reg::Group::Raw, kFile), (std::vector<int64_t>{b, crcOnly}));
  // The file that check found intact is still held there.
  EXPECT_EQ(*r->copiesHolding(200403, reg::Group::Raw, kOther), std::vector<int64_t>{a});
  // Asked for the whole month at once, the same.
  std::vector<std::string> held;
  // The answer has a row for each copy that holds a file, not one for each name, so kFile appears
  // twice: once from b and once from crcOnly.
  const auto rows = r->filesHeld(200403, reg::Group::Raw);
  ASSERT_TRUE(rows.ok());
  for (const reg::FileFact& f : *rows) held.push_back(f.name);
  EXPECT_EQ(held, (std::vector<std::string>{kOther.name, kFile.name, kFile.name}));  // a's intact one, b's, crcOnly's
  // A later check that finds it intact makes it vouch again.
  ASSERT_TRUE(r->addCheck({a, reg::Medium{"DISK1", 0x1A2B3C4Du}, 400, reg::Outcome::Intact, {}}).ok());
  // The check at 400 lists no files, so its overall Intact stands for the whole copy and replaces
  // the damage recorded at 300.
  EXPECT_EQ(*r->copiesHolding(200403, reg::Group::Raw, kFile), (std::vector<int64_t>{a, b, crcOnly}));
  // A newer copy written at the same place on the same disk: the older one
  // is gone from there, whatever the newer holds.
  const int64_t over = *r->addCopy(copyOf(reg::CopyKind::SavedFolder, "DISK2", 500, {kOther}));
  // The copy of 500 has b's label, serial and path, so b drops out even for kFile, which the new
  // copy does not hold. Copies on DISK1 and DISK3 are untouched.
  EXPECT_EQ(*r->copiesHolding(200403, reg::Group::Raw, kFile), (std::vector<int64_t>{a, crcOnly}));
  EXPECT_EQ(*r->copiesHolding(200403, reg::Group::Raw, kOther), (std::vector<int64_t>{a, over}));
}

// What the last check of a copy found of each file, as recorded: the
// earlier check's files give way to the later's.
TEST_F(RegisterTest, TheLastCheckOfACopyTellsEachFile) {
  auto r = open();
  ASSERT_TRUE(r);
  const int64_t a = *r->addCopy(copyOf(reg::CopyKind::SavedFolder, "DISK1", 100, {kFile, kOther}));
  const int64_t b = *r->addCopy(copyOf(reg::CopyKind::SavedFolder, "DISK2", 200, {kFile}));
  // Turns each checked file into one line of name, outcome and detail. With no detail the line
  // ends in a space, which is why the expected "intact " has one.
  const auto found = [&](int64_t copy) {
    std::vector<std::string> lines;
    const auto files = r->lastCheckFiles(copy);
    EXPECT_TRUE(files.ok());
    // Reading the list of a failed result would not be valid, so the lambda answers no lines after
    // the failure is recorded.
    if (!files.ok()) return lines;
    for (const reg::CheckedFile& f : *files)
      lines.push_back(f.name + " " + reg::outcomeName(f.outcome) + " " + f.detail);
    return lines;
  };
  EXPECT_TRUE(found(a).empty()) << "never checked";
  ASSERT_TRUE(r->addCheck({a, reg::Medium{"DISK1", 0x1A2B3C4Du}, 300, reg::Outcome::Damaged,
                           {{kOther.name, reg::Outcome::Intact, ""}, {kFile.name, reg::Outcome::Damaged, "CRC"}}})
                  .ok());
  ASSERT_TRUE(r->addCheck({b, reg::Medium{"DISK2", 0x1A2B3C4Du}, 300, reg::Outcome::Missing,
                           {{kFile.name, reg::Outcome::Missing, "нет на диске"}}})
                  .ok());
  // The order is the one the check was given in: kOther comes first although its name sorts after
  // kFile's. Each copy answers with its own check only.
  EXPECT_EQ(found(a), (std::vector<std::string>{kOther.name + " intact ", kFile.name + " damaged CRC"}));
  EXPECT_EQ(found(b), (std::vector<std::string>{kFile.name + " missing нет на диске"}));
  // An older check recorded later in the register does not count as the last.
  ASSERT_TRUE(r->addCheck({a, reg::Medium{"DISK1", 0x1A2B3C4Du}, 250, reg::Outcome::Intact,
                           {{kOther.name, reg::Outcome::Intact, ""}, {kFile.name, reg::Outcome::Intact, ""}}})
                  .ok());
  // The check just added carries the time 250, before the 300 already there, so the damage found
  // at 300 still stands. The time of the check decides, not the order of recording.
  EXPECT_EQ(found(a), (std::vector<std::string>{kOther.name + " intact ", kFile.name + " damaged CRC"}));
  ASSERT_TRUE(r->addCheck({a, reg::Medium{"DISK1", 0x1A2B3C4Du}, 400, reg::Outcome::Intact, {}}).ok());
  EXPECT_TRUE(found(a).empty()) << "the newest check recorded no file";
}

TEST_F(RegisterTest, AnArchiveIsVouchedForByTheCopiesItWasCarriedOnToThatHoldEveryEntry) {
  auto r = open();
  ASSERT_TRUE(r);
  reg::FileFact entry = kFile, other = kOther;  // as a catalogue gives them: no digest
  entry.digest.reset();
  reg::FileFact changed = entry;
  // Flipping one bit of the CRC while name and size stay the same leaves the CRC as the only thing
  // that can tell the two contents apart.
  changed.crc32 ^= 1;
  const int64_t copy = *r->addCopy(copyOf(reg::CopyKind::ArchiveCopy, "DISK1", 100, {entry, other}));
  const int64_t set = *r->addCopy(copyOf(reg::CopyKind::VolumeSet, "PKBACK# 001", 200, {entry, other}));
  const int64_t part = *r->addCopy(copyOf(reg::CopyKind::VolumeSet, "PKBACK# 002", 300, {entry}));
  // The archive itself and a saved folder are no copies it was carried on to.
  (void)*r->addCopy(copyOf(reg::CopyKind::MonthArchive, "", 50, {entry, other}));
  (void)*r->addCopy(copyOf(reg::CopyKind::SavedFolder, "DISK2", 60, {kFile, kOther}));
  // A copy vouches for an archive only if it holds every entry asked about. Thus part, which lacks
  // the second file, answers for one entry but not for two, and a single changed or unknown entry
  // empties the answer. An empty list is a case of its own: "holds every entry" would be true of
  // any copy, yet none may vouch.
  struct Case {
    const char* what;
    std::vector<reg::FileFact> entries;
    std::vector<int64_t> vouching;
  } cases[] = {
      {"every entry held", {entry, other}, {copy, set}},
      {"one entry: a copy holding more holds it too", {entry}, {copy, set, part}},
      {"an entry of other content", {changed, other}, {}},
      {"an entry no copy holds", {entry, other, {"04030103.CR1", 5, 0, 7, std::nullopt}}, {}},
      {"no entries: nothing says what it held", {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(*r->archiveCopiesHolding(200403, reg::Group::Raw, c.entries), c.vouching) << c.what;
  EXPECT_TRUE(r->archiveCopiesHolding(200403, reg::Group::Results, {entry})->empty());

  ASSERT_TRUE(r->addCheck({set, reg::Medium{"PKBACK# 001", 0x1A2B3C4Du}, 400, reg::Outcome::Damaged, {}}).ok());
  // The check lists no files, so its Damaged counts against the whole set, and only the copy on
  // DISK1 is left.
  EXPECT_EQ(*r->archiveCopiesHolding(200403, reg::Group::Raw, {entry, other}), std::vector<int64_t>{copy});
}

TEST_F(RegisterTest, ACopyADeletionRemovedVouchesNoMore) {
  auto r = open();
  ASSERT_TRUE(r);
  reg::FileFact entry = kFile;
  entry.digest.reset();
  const int64_t packed = *r->addCopy(copyOf(reg::CopyKind::MonthArchive, "", 100, {kFile}));
  const int64_t carried = *r->addCopy(copyOf(reg::CopyKind::ArchiveCopy, "DISK1", 110, {entry}));
  // Both copies vouch before the deletion; without this the later answer could not be put down to
  // the deletion.
  ASSERT_EQ(*r->copiesHolding(200403, reg::Group::Raw, kFile), (std::vector<int64_t>{packed, carried}));

  // The two copies stand in different places: carried is named as vouching for the deleted file,
  // packed as removed by the deletion. Only the second role ends a copy's vouching.
  reg::DeletionFacts deletion{200403, reg::Group::Raw, "Удаление архива", 200, {{entry, {carried}}}, {packed}};
  // The file deleted is the archive itself, not one of the files packed in it, so the record bears
  // the archive's name.
  deletion.files[0].file.name = "2004\\200403RAW.ZIP";
  ASSERT_TRUE(r->addDeletion(deletion).ok());
  EXPECT_EQ(*r->copiesHolding(200403, reg::Group::Raw, kFile), std::vector<int64_t>{carried});
  EXPECT_EQ((*r->deletionsOf(200403))[0].removedCopies, std::vector<int64_t>{packed});
  const auto removed = *r->copy(packed);
  // The outer result says whether the lookup worked, and the value inside whether there is such a
  // copy. A removed copy keeps its record and gains the time of the deletion, 200.
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->removedAt, 200);
  EXPECT_FALSE((*r->copy(carried))->removedAt);
}

TEST_F(RegisterTest, KeepsRestoresNewestFirstWithEveryFilesOutcome) {
  auto r = open();
  ASSERT_TRUE(r);
  const int64_t copyId = *r->addCopy(copyOf(reg::CopyKind::VolumeSet, "PKBACK# 004", 100, {kFile, kOther}));
  reg::RestoreFacts fromCopy;
  fromCopy.month = 200403;
  fromCopy.group = reg::Group::Raw;
  fromCopy.restoredAt = 500;
  fromCopy.copyId = copyId;
  fromCopy.kind = reg::CopyKind::VolumeSet;
  fromCopy.medium = reg::Medium{"PKBACK# 004", 0x1A2B3C4Du};
  fromCopy.path = "A:\\200403RAW.ZIP";
  fromCopy.destination = "C:\\STATION\\DATA\\0403\\";
  fromCopy.cancelled = true;
  // Names as the files, out of order: the order given is the order kept.
  fromCopy.files = {{kOther, reg::RestoreOutcome::Failed, "CRC-32 не совпадает", ""},
                    {kFile, reg::RestoreOutcome::Restored, "", "04030101.CR1.~1"},
                    {reg::FileFact{"Ёлка€.ST1", 5, 0x30641000, 7, std::nullopt}, reg::RestoreOutcome::Kept, "", ""}};
  // A restore from a place the register has no copy for: copyId stays unset, and the label is
  // empty with no serial. Such a restore must be kept too.
  reg::RestoreFacts unknown;
  unknown.month = 200403;
  unknown.group = reg::Group::Results;
  unknown.restoredAt = 600;
  unknown.kind = reg::CopyKind::SavedFolder;
  unknown.medium = reg::Medium{"", std::nullopt};
  unknown.path = "A:\\RESULT\\0403\\";
  unknown.destination = "C:\\ELSEWHERE\\";
  unknown.files = {{kFile, reg::RestoreOutcome::Identical, "", ""}};
  ASSERT_TRUE(r->begin().ok());
  ASSERT_TRUE(r->addRestore(fromCopy).ok());
  ASSERT_TRUE(r->addRestore(unknown).ok());
  ASSERT_TRUE(r->commit().ok());
  // The first register has to be closed before the next opening, so that what follows is read back
  // from the file.
  r.reset();

  r = open();
  ASSERT_TRUE(r);
  auto restores = r->restoresOf(200403);
  ASSERT_TRUE(restores.ok());
  ASSERT_EQ(restores->size(), 2u);
  // The restore of 600 comes before that of 500. The two also differ in group, kind and
  // cancellation, so mixed-up rows would show.
  const reg::RestoreFacts& newest = (*restores)[0];
  EXPECT_EQ(newest.restoredAt, 600);
  EXPECT_FALSE(newest.copyId);
  EXPECT_EQ(newest.medium, (reg::Medium{"", std::nullopt}));
  EXPECT_EQ(newest.destination, unknown.destination);
  EXPECT_FALSE(newest.cancelled);
  ASSERT_EQ(newest.files.size(), 1u);
  EXPECT_EQ(newest.files[0].outcome, reg::RestoreOutcome::Identical);
  EXPECT_EQ(newest.files[0].file.digest, kFile.digest);

  const reg::RestoreFacts& older = (*restores)[1];
  EXPECT_EQ(older.copyId, copyId);
  EXPECT_EQ(older.group, reg::Group::Raw);
  EXPECT_EQ(older.kind, reg::CopyKind::VolumeSet);
  EXPECT_EQ(older.medium, fromCopy.medium);
  EXPECT_EQ(older.path, fromCopy.path);
  EXPECT_TRUE(older.cancelled);
  ASSERT_EQ(older.files.size(), 3u);
  EXPECT_EQ(older.files[0].file.name, kOther.name);
  EXPECT_EQ(older.files[0].outcome, reg::RestoreOutcome::Failed);
  EXPECT_EQ(older.files[0].reason, "CRC-32 не совпадает");
  // kOther was given without a digest, and it must come back as absent rather than as zero.
  EXPECT_FALSE(older.files[0].file.digest);
  EXPECT_EQ(older.files[1].placedAs, "04030101.CR1.~1");
  EXPECT_EQ(older.files[1].file.crc32, kFile.crc32);
  EXPECT_EQ(older.files[2].file.name, "Ёлка€.ST1");
  EXPECT_EQ(older.files[2].outcome, reg::RestoreOutcome::Kept);
  EXPECT_TRUE(r->restoresOf(200404)->empty());
  // A medium a restore alone names is no medium holding copies.
  EXPECT_EQ(r->mediaByOldestCheck()->size(), 1u);
}

TEST_F(RegisterTest, ARegisterOfTheFirstVersionIsBroughtForwardWithWhatItHolds) {
  {
    // The old register is made from a current one: this block writes a copy with today's tables,
    // and the next takes away the later tables and sets the version back to 1.
    auto r = open();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->addCopy(copyOf(reg::CopyKind::SavedFolder, "DISK7", 100, {kFile})).ok());
  }
  {
    // As the first program left it: no restores.
    auto raw = reg::Database::open(file().string(), false);
    ASSERT_TRUE(raw.ok());
    ASSERT_TRUE(
        raw->exec("DROP TABLE removed_copies; DROP TABLE restored_files; DROP TABLE restores; PRAGMA user_version = 1")
            .ok());
  }
  // Must come before open(), which would bring the file forward and leave no old version to
  // refuse. Opening for reading does not upgrade.
  auto older = reg::Register::openForReading(kPath);
  ASSERT_FALSE(older.ok());
  EXPECT_NE(older.error().message.find("более старой версией"), std::string::npos) << older.error().message;

  auto r = open();
  ASSERT_TRUE(r);
  // The copy was written before the tables were dropped, so finding it shows that the upgrade kept
  // the old contents; the restore added below shows that the missing tables were made again.
  EXPECT_EQ(r->copiesOf(200403)->size(), 1u);
  reg::RestoreFacts restore;
  restore.month = 200403;
  restore.medium = reg::Medium{"DISK7", 0x1A2B3C4Du};
  restore.files = {{kFile, reg::RestoreOutcome::Restored, "", ""}};
  ASSERT_TRUE(r->addRestore(restore).ok());
  EXPECT_EQ(r->restoresOf(200403)->size(), 1u);
}

TEST_F(RegisterTest, MediaDueForACheckComeFirst) {
  auto r = open();
  ASSERT_TRUE(r);
  // The copies' own times run against the expected order: FRESH is the oldest copy, at 50, but was
  // checked last, at 900. Sorting by the age of the copy would put it first.
  const int64_t old = *r->addCopy(copyOf(reg::CopyKind::SavedFolder, "OLD", 100, {kFile}));
  (void)*r->addCopy(copyOf(reg::CopyKind::SavedFolder, "NEVER", 500, {kFile}));
  const int64_t fresh = *r->addCopy(copyOf(reg::CopyKind::SavedFolder, "FRESH", 50, {kFile}));
  ASSERT_TRUE(r->addCheck({old, reg::Medium{"OLD", 0x1A2B3C4Du}, 600, reg::Outcome::Intact, {}}).ok());
  ASSERT_TRUE(r->addCheck({fresh, reg::Medium{"FRESH", 0x1A2B3C4Du}, 900, reg::Outcome::Missing, {}}).ok());
  auto media = r->mediaByOldestCheck();
  ASSERT_TRUE(media.ok());
  ASSERT_EQ(media->size(), 3u);
  // A medium never checked comes before any that was, even though its copy is the newest of the
  // three.
  EXPECT_EQ((*media)[0].medium.label, "NEVER");
  EXPECT_FALSE((*media)[0].lastCheckedAt);
  EXPECT_EQ((*media)[1].medium.label, "OLD");
  EXPECT_EQ((*media)[2].medium.label, "FRESH");
  // A check that found the copy missing is still a check: it sets the medium's place in the order
  // and is told as its last outcome.
  EXPECT_EQ((*media)[2].lastOutcome, reg::Outcome::Missing);
  EXPECT_EQ((*media)[2].months, std::vector<reg::MonthKey>{200403});
}

TEST_F(RegisterTest, ADamagedRegisterIsKeptAsideAndANewOneStarted) {
  {
    auto r = open();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->begin().ok());
    // Two hundred copies make the file long enough to damage past its first 4096 bytes. Each has a
    // label of its own, so none displaces another.
    for (int i = 0; i < 200; ++i) (void)*r->addCopy(copyOf(reg::CopyKind::SavedFolder, "D" + std::to_string(i), i, {kFile, kOther}));
    ASSERT_TRUE(r->commit().ok());
  }
  const std::string good = bytes();
  // The second case keeps the first 4096 bytes and overwrites the rest, so the file must reach
  // well beyond them. That case still begins like a database, while the first does not.
  ASSERT_GT(good.size(), 8192u);
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"not a database at all", "Тальвира: это не база данных\n" + std::string(5000, 'x')},
      {"pages overwritten", good.substr(0, 4096) + std::string(good.size() - 4096, '\x5A')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before the register opens it.
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << c.content;
    std::string aside;
    auto r = open(&aside);
    ASSERT_TRUE(r);
    ASSERT_FALSE(aside.empty());
    // Searching backwards from position 0 can match only at the start, so this asks for the
    // register's own path followed by ".damaged-", with any ending.
    EXPECT_EQ(aside.rfind(std::string(kPath) + ".damaged-", 0), 0u) << aside;
    std::ifstream kept(plat::fs().hostPath(aside), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.content);  // kept as it was
    EXPECT_TRUE(r->copiesOf(200403)->empty());
    EXPECT_TRUE(r->addCopy(copyOf(reg::CopyKind::SavedFolder, "NEW", 1, {kFile})).ok());
    // Closes the new register before the next round writes other content over the same file.
    r.reset();
    std::filesystem::remove(plat::fs().hostPath(aside));  // the next case's name may be the same second's
  }
}

TEST_F(RegisterTest, ARegisterThatCannotBeHadIsRefusedAndLeftAlone) {
  {
    auto r = open();
    ASSERT_TRUE(r);
  }
  // Written by a newer program: refused, never rewritten or kept aside.
  {
    auto r = reg::Register::open(kPath);
    ASSERT_TRUE(r.ok());
  }
  std::string before;
  {
    // Raise the schema version by hand, as a newer program would have.
    auto raw = reg::Database::open(file().string(), false);
    ASSERT_TRUE(raw.ok());
    ASSERT_TRUE(raw->exec("PRAGMA user_version = 99").ok());
  }
  // Taken after the version was raised and the raw connection closed, so any difference found
  // later comes from the refused opening.
  before = bytes();
  std::string aside;
  // Passing aside shows that nothing was set apart: a newer register is a good file that this
  // program cannot read, unlike a damaged one, which is moved away and replaced.
  auto newer = reg::Register::open(kPath, &aside);
  ASSERT_FALSE(newer.ok());
  EXPECT_NE(newer.error().message.find("более новой версией"), std::string::npos) << newer.error().message;
  EXPECT_TRUE(aside.empty());
  EXPECT_EQ(bytes(), before);

  // A folder that cannot be made (a file stands in its place).
  std::ofstream(onC("STATION/BLOCKED"), std::ios::binary) << "x";
  auto blocked = reg::Register::open("C:\\STATION\\BLOCKED\\TALVERO.DB");
  EXPECT_FALSE(blocked.ok());
}

TEST_F(RegisterTest, ReadingTakesOnlyARegisterOfThisVersionAndNeverWrites) {
  // Missing: refused, and nothing is made in its place.
  auto missing = reg::Register::openForReading(kPath);
  // The refusal alone is not enough: the check on the file below shows that opening for reading
  // did not create an empty database.
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "файл не найден");
  EXPECT_FALSE(std::filesystem::exists(file()));

  {
    auto r = open();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->addCopy(copyOf(reg::CopyKind::SavedFolder, "DISK7", 100, {kFile})).ok());
  }
  // Read once the writing register is closed, as the measure for everything the reading one does.
  const std::string written = bytes();
  {
    auto r = reg::Register::openForReading(kPath);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ((*r)->copiesOf(200403)->size(), 1u);
    // The register opens and answers questions, but a change must come back as an error and leave
    // the bytes as they were.
    EXPECT_FALSE((*r)->addCopy(copyOf(reg::CopyKind::SavedFolder, "DISK8", 200, {kFile})).ok());
  }
  EXPECT_EQ(bytes(), written);
  // SQLite puts a rollback journal beside the database when it writes; one left here would mean
  // that the reader had begun a change.
  EXPECT_FALSE(std::filesystem::exists(file().string() + "-journal"));

  // Tables of another version are neither read nor brought forward.
  const struct {
    int version;
    const char* why;
  } versions[] = {{0, "это не реестр копий"}, {99, "более новой версией"}};
  // Only the version number is altered and the tables stay as they were, so the number alone
  // brings the refusal. Zero is what SQLite reports for a database where it was never set, hence
  // the message that this is no register.
  for (const auto& v : versions) {
    SCOPED_TRACE(v.version);
    {
      auto raw = reg::Database::open(file().string(), false);
      ASSERT_TRUE(raw.ok());
      ASSERT_TRUE(raw->exec("PRAGMA user_version = " + std::to_string(v.version)).ok());
    }
    // Taken anew in each round, since setting the version has itself changed the file.
    const std::string before = bytes();
    auto r = reg::Register::openForReading(kPath);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find(v.why), std::string::npos) << r.error().message;
    EXPECT_EQ(bytes(), before);
  }
}

}  // namespace
