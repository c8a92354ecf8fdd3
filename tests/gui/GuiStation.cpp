/*
 * Builds a throwaway station in a temporary folder with the station generator, then makes it the
 * one this process works on: trash location, current folder, traced Ui, platform ports and desktop
 * shell. A failure on the way is left in error_ and ends the setup early. Two methods fill the
 * station's register with March 2004 records for the windows to show. runBatch() plays a command
 * through the headless program on a copy of the station, and trace() and filesOf() give its lines
 * and files in a form that can be compared between the two.
 */
#include "GuiStation.h"

#include <QProcess>
#include <zlib.h>

#include <fstream>
#include <QProcessEnvironment>

#include "gui/DesktopShell.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"
#include "register/Register.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace guitest {

// Returns the program's exit code, or -1 when it did not start, ran longer than 120 seconds or
// crashed. `out` is written only once the program has finished, so after a failed start or a
// timeout it keeps its old value.
int runProgram(const QString& program, const QStringList& args, const QString& workingDir, QString* out,
               const QByteArray& input) {
  QProcess process;
  process.setProgram(QStringLiteral(TALVERO_BIN_DIR) + "/" + program);
  process.setArguments(args);
  process.setWorkingDirectory(workingDir);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A folder set in the test's own environment must not reach the child program.
  env.remove("TALVERO_CONFIG_DIR");
  process.setProcessEnvironment(env);
  process.start();
  if (!process.waitForStarted()) return -1;
  if (!input.isEmpty()) process.write(input);
  // Closing its input lets a program that reads to the end of its input go on, even when there was
  // nothing to write.
  process.closeWriteChannel();
  if (!process.waitForFinished(120000)) {
    process.kill();
    return -1;
  }
  if (out) *out = QString::fromUtf8(process.readAllStandardOutput());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

GuiStation::GuiStation() : dir_(tmp_.path() / "station") {
  QString out;
  const int made = runProgram("talvero-make-station",
                              {QString::fromStdString(dir_.string()), "--months", "1", "--last-month", "2004-03"},
                              QString::fromStdString(tmp_.str()), &out);
  if (made != 0) {
    error_ = "talvero-make-station failed: " + out;
    return;
  }
  // Deletions to the trash go to a trash of this station's own, for this
  // process and the headless runs alike.
  savedHome_ = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString((tmp_.path() / "home").string()));
  // By the XDG rules this variable, when set, takes precedence over the default folder under HOME,
  // so changing HOME alone would not move the trash.
  qunsetenv("XDG_DATA_HOME");
  fs::current_path(programFolder());
  ui.setTrace(&trace_);
  plat::ports().ui = &ui;
  if (auto installed = plat::posix::install(config().string()); !installed.ok()) {
    error_ = QString::fromStdString(installed.error().message);
    return;
  }
  gui::installDesktopShell();
}

GuiStation::~GuiStation() {
  plat::ports().ui = nullptr;
  // savedHome_ is null when the constructor stopped before reading HOME, or when HOME was not set;
  // nothing is put back then.
  if (!savedHome_.isNull()) qputenv("HOME", savedHome_);
}

// Records invented copies, checks and one deletion in a single transaction. Each call's result is
// tested, and commit() is reached only when all before it succeeded; otherwise the method returns
// false.
bool GuiStation::recordCopies() {
  auto opened = reg::Register::open("C:\\STATION\\ARCHIVE\\TALVERO.DB");
  if (!opened.ok()) return false;
  reg::Register& r = **opened;
  const auto at = [](int month, int day, int hour, int minute) {
    return reg::secondsOf(plat::encodeDateTime({2004, month, day, hour, minute, 0, 0}));
  };
  // Invented facts for files that need not exist on disk. With prefix "04030", i = 0 gives
  // 04030100.RE1 of 1000 bytes with CRC 1, and i = 1 gives 04030101.RE1 of 1001 bytes with CRC 2.
  const auto files = [](const char* prefix, int count) {
    std::vector<reg::FileFact> list;
    for (int i = 0; i < count; ++i)
      list.push_back({prefix + std::to_string(100 + i) + ".RE1", 1000 + i, 0, static_cast<uint32_t>(i + 1), std::nullopt});
    return list;
  };
  const auto copy = [&](reg::MonthKey month, reg::Group group, reg::CopyKind kind, int64_t verified,
                        std::vector<reg::Volume> volumes, std::vector<reg::FileFact> held) {
    return r.addCopy({month, group, kind, verified, std::move(volumes), std::move(held)});
  };
  const reg::Medium marchDisk{"27612-0403", 0x3A1F0C22u}, februaryDisk{"27612-0402", 0x1B07E510u};
  const reg::Medium set1{"PKBACK# 001", 0x4C2D9A01u}, set2{"PKBACK# 002", 0x4C2D9B37u};
  const std::vector<reg::FileFact> results = files("04030", 264), raw = files("0403R", 31);
  if (!r.begin().ok()) return false;
  // March results get two copies on the same disk, a folder and an archive, holding the same 264
  // files. The checks further down find the folder intact and the archive damaged.
  auto saved = copy(200403, reg::Group::Results, reg::CopyKind::SavedFolder, at(4, 2, 10, 5),
                    {{1, marchDisk, "A:\\RESULT\\0403\\", {}, {}}}, results);
  auto archived = copy(200403, reg::Group::Results, reg::CopyKind::ArchiveCopy, at(4, 2, 10, 40),
                       {{1, marchDisk, "A:\\200403RES.ZIP", 712004, 0x9E3C51A7u}}, results);
  // One copy spread over two media: the volumes are numbered 1 and 2 and carry the same archive
  // name.
  auto spanned = copy(200403, reg::Group::Raw, reg::CopyKind::VolumeSet, at(4, 3, 9, 12),
                      {{1, set1, "A:\\200403RAW.ZIP", 1457000, {}}, {2, set2, "A:\\200403RAW.ZIP", 388112, {}}}, raw);
  auto february = copy(200402, reg::Group::Results, reg::CopyKind::SavedFolder, at(3, 1, 11, 0),
                       {{1, februaryDisk, "A:\\RESULT\\0402\\", {}, {}}}, files("04020", 250));
  if (!saved.ok() || !archived.ok() || !spanned.ok() || !february.ok()) return false;
  // The damaged file named here, 04030101.RE1, is the second one files() makes for the results, so
  // the finding points at a file the archive copy really holds.
  if (!r.addCheck({*february, februaryDisk, at(3, 15, 8, 30), reg::Outcome::Intact, {}}).ok() ||
      !r.addCheck({*saved, marchDisk, at(6, 1, 9, 0), reg::Outcome::Intact, {}}).ok() ||
      !r.addCheck({*archived, marchDisk, at(6, 1, 9, 4), reg::Outcome::Damaged,
                   {{"04030101.RE1", reg::Outcome::Damaged, "CRC-32 не совпадает"}}}).ok())
    return false;
  reg::DeletionFacts deletion{200403, reg::Group::Raw, "Удаление \"сырых\" данных", at(7, 1, 8, 15), {}, {}};
  // The first two raw files, 0403R100.RE1 and 0403R101.RE1, are recorded as deleted with no copy;
  // the other 29 name the volume set as theirs.
  for (size_t i = 0; i < raw.size(); ++i)
    deletion.files.push_back({raw[i], i < 2 ? std::vector<int64_t>{} : std::vector<int64_t>{*spanned}});
  return r.addDeletion(deletion).ok() && r.commit().ok();
}

// Unlike recordCopies(), works from the station's real March files: it marks them as saved,
// records copies by day range, then removes or edits some, so that the days end up in different
// states.
bool GuiStation::recordMonthAtAGlance() {
  std::error_code ec;
  // Drops the records made before, recordCopies()'s included. With the error code given, a
  // register that does not exist is no failure.
  fs::remove(stationRoot() / "ARCHIVE/TALVERO.DB", ec);
  auto opened = reg::Register::open("C:\\STATION\\ARCHIVE\\TALVERO.DB");
  if (!opened.ok()) return false;
  reg::Register& r = **opened;
  const auto at = [](int month, int day, int hour) {
    return reg::secondsOf(plat::encodeDateTime({2004, month, day, hour, 0, 0, 0}));
  };
  const reg::Medium disk{"27612-0403", 0x3A1F0C22u}, raw{"27612-0403R", 0x3A1F0D51u}, set1{"PKBACK# 001", 0x4C2D9A01u},
      station{"STATION", 0x0C0FFEE0u};
  std::vector<reg::FileFact> checked, archived, savedRaw, spanned, damaged;
  std::vector<fs::path> toDelete;
  for (const bool results : {true, false}) {
    // The same folder under two names: the station's path for the platform calls, and the host
    // path for reading and deleting the files directly.
    const std::string folder = results ? "C:\\STATION\\RESULT\\0403\\" : "C:\\STATION\\DATA\\0403\\";
    const fs::path host = stationRoot() / (results ? "RESULT/0403" : "DATA/0403");
    for (const plat::FindData& f : plat::fs().findFiles(folder + "0403????.*", plat::faArchive)) {
      // Characters 4 and 5 of the name are the day: 0403251A.RE1 gives 25.
      const int day = std::stoi(f.name.substr(4, 2));
      const std::string bytes = testing_support::readHostFile(host / f.name);
      reg::FileFact fact{f.name, static_cast<int64_t>(f.size), f.time,
                         static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()))),
                         std::nullopt};
      const bool fresh = !results && day > 20;
      // Results of every day get a save mark and its digest. Raw files get them up to day 20
      // except on day 17; that day's files still go into a copy below, but without a digest.
      if (!fresh && !(!results && day == 17)) {
        if (!plat::fs().markSaved(folder + f.name, {fact.size, fact.crc32})) return false;
        fact.digest = plat::fs().savedDigest(folder + f.name);
      }
      // Results split at day 20 into checked and archived. Raw files of days 1 to 10 are saved and
      // later deleted, day 17 goes to the damaged copy, and 11 to 16 and 18 to 20 to the volume
      // set; later raw days get no copy at all. Day 17 has to be tested before the wider range
      // that contains it.
      if (results) (day <= 20 ? checked : archived).push_back(fact);
      else if (day <= 10) savedRaw.push_back(fact), toDelete.push_back(host / f.name);
      else if (day == 17) damaged.push_back(fact);
      else if (day <= 20) spanned.push_back(fact);
    }
  }
  if (!r.begin().ok()) return false;
  auto c1 = r.addCopy({200403, reg::Group::Results, reg::CopyKind::SavedFolder, at(4, 2, 10), {{1, disk, "A:\\RESULT\\0403\\", {}, {}}}, checked});
  auto c2 = r.addCopy({200403, reg::Group::Results, reg::CopyKind::MonthArchive, at(4, 2, 11), {{1, station, "C:\\STATION\\ARCHIVE\\2004\\200403RES.ZIP", {}, {}}}, archived});
  auto c3 = r.addCopy({200403, reg::Group::Raw, reg::CopyKind::SavedFolder, at(4, 3, 9), {{1, raw, "A:\\DATA\\0403\\", {}, {}}}, savedRaw});
  auto c4 = r.addCopy({200403, reg::Group::Raw, reg::CopyKind::VolumeSet, at(4, 3, 10), {{1, set1, "A:\\200403RAW.ZIP", {}, {}}}, spanned});
  auto c5 = r.addCopy({200403, reg::Group::Raw, reg::CopyKind::SavedFolder, at(4, 3, 11), {{1, raw, "A:\\DATA\\0403\\", {}, {}}}, damaged});
  if (!c1.ok() || !c2.ok() || !c3.ok() || !c4.ok() || !c5.ok()) return false;
  // Only two of the five copies get a check, one intact and one damaged; the other three stay
  // unchecked.
  if (!r.addCheck({*c1, disk, at(6, 1, 9), reg::Outcome::Intact, {}}).ok() ||
      !r.addCheck({*c5, raw, at(6, 1, 9), reg::Outcome::Damaged, {}}).ok())
    return false;
  reg::DeletionFacts deletion{200403, reg::Group::Raw, "Удаление \"сырых\" данных", at(7, 1, 8), {}, {}};
  for (const reg::FileFact& f : savedRaw) deletion.files.push_back({f, {*c3}});
  if (!r.addDeletion(deletion).ok() || !r.commit().ok()) return false;
  // The files go only after the commit, so a register that could not be written leaves them in
  // place.
  for (const fs::path& file : toDelete) fs::remove(file, ec);
  // A result edited since it was saved.
  for (const char* edited : {"0403251A.RE1", "0403250A.RE1"})
    if (fs::exists(stationRoot() / "RESULT/0403" / edited)) {
      // Two more bytes make the size differ from the one recorded for the file. Day 25 lies in the
      // archived range, so a copy of the unedited file is on record. Only the first of the two
      // names that exists is changed.
      std::ofstream(stationRoot() / "RESULT/0403" / edited, std::ios::app) << "\r\n";
      break;
    }
  return true;
}

QStringList GuiStation::trace() const {
  // Text that ends in a newline splits into one empty string too many: "a\nb\n" gives three parts,
  // of which the last is dropped. runBatch() treats its output the same way, so both lists match
  // line by line.
  QStringList lines = QString::fromStdString(trace_.str()).split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

QStringList GuiStation::runBatch(const QString& command, const QString& answers, int* status) {
  // cp puts the source inside a destination folder that already exists, which would shift the
  // paths used below; a fixed name would meet that on the second run.
  batchCopy_ = tmp_.path() / ("batch-" + std::to_string(rand()));
  // cp -a keeps the extended attributes, where the save marks live.
  if (QProcess::execute("cp", {"-a", QString::fromStdString(dir_.string()),
                               QString::fromStdString(batchCopy_.string())}) != 0) {
    if (status) *status = -1;
    return {"cannot copy the station"};
  }
  QString out;
  // The "-" after --answers goes with the answers being written to the program's standard input.
  // Configuration and working folder both lie in the copy, so the run leaves dir_ as it was.
  const int s = runProgram("talvero-batch",
                           {"--config-dir", QString::fromStdString((batchCopy_ / "config").string()), "--answers",
                            "-", command},
                           QString::fromStdString((batchCopy_ / "root/STATION/BACKUP").string()), &out,
                           answers.toUtf8());
  if (status) *status = s;
  QStringList lines = out.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

// Lists files as "path size" and folders as "path/", relative to stationDir so that a station and
// its copy give equal lists. Sizes are compared, not contents; entries ending in .LOG are left
// out.
QStringList GuiStation::filesOf(const fs::path& stationDir) {
  QStringList files;
  for (const auto& entry : fs::recursive_directory_iterator(stationDir)) {
    const fs::path relative = fs::relative(entry.path(), stationDir);
    if (entry.path().extension() == ".LOG") continue;
    files << QString::fromStdString(relative.generic_string()) +
                 (entry.is_regular_file() ? " " + QString::number(entry.file_size()) : "/");
  }
  // Directory iteration has no fixed order, so unsorted lists could differ for equal trees.
  files.sort();
  return files;
}

}  // namespace guitest
