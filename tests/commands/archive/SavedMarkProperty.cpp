// Random runs on a small station: the saving and deleting commands in any
// order with any answers, between them the files changed the ways a station
// sees (lines appended, a rewrite with its old size and time put back, a
// rename to a name outside the code pages, a case twin, a folder named like
// a data file). After every step a file carrying a saved mark has an
// identical copy or archive entry, and no deletion removes a file that had
// neither, also when it changed or appeared while the deletion's question
// was open.
//
// The deletions taken are the guarded ones (files, raw data, intermediate
// archives); "Все заметки" and "Папки" delete by design without looking at
// the marks, after their own questions.
//
// Between them «Проверить…» reads the copies back, often after a bit of a
// saved copy or of an archive copy was flipped: a file whose only copy is
// found damaged loses its mark, so the rule above holds again after the
// check, and the next deletion takes it for new. Every deletion the
// register records names, for each file that went marked, copies that were
// there at that moment and hold that very file (a saved folder on its disk
// as it went: damage unread by a check cannot stay behind a voucher here,
// since every flip is followed by a check that reads everything).
//
// TALVERO_SAVED_MARK_RUNS sets the number of runs (a few by default, so CI
// stays quick), TALVERO_SAVED_MARK_SEED the first seed; a failure names the
// seed that replays it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include <zlib.h>

#include "SavedMarkHarness.h"
#include "platform/BoxButtons.h"
#include "platform/Ports.h"
#include "platform/Ui.h"
#include "platform/WinTypes.h"
#include "register/Register.h"
#include "support/TempDir.h"

namespace scenarios {
namespace {

namespace fsys = std::filesystem;
using V = std::vector<std::string>;

unsigned long envNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

class RandomRun {
 public:
  RandomRun(unsigned long seed) : random_(seed) {
    station_.station.ports.answerBoxesWith([this](const std::string& text, unsigned flags) { return choose(text, flags); });
    const char* exts[] = {"RE1", "ED1", "CMT", "ST1", "TL1", "CR1"};
    for (int i = 1; i <= 2; ++i)
      for (const char* ext : exts) write(folderOf(ext) + "0403" + std::to_string(10 + i) + "0A." + ext, i, false);
  }

  void step() {
    switch (pick(16)) {
      case 0: case 1: run("idBackUp"); break;
      case 2: case 3: run("idBackupZip"); break;
      case 4: run("idUpdateZip"); break;
      case 5: run("idZIPCopy"); break;
      case 6: deletion("idRemoveFiles"); break;
      case 7: deletion("idRemoveRaw"); break;
      case 8: deletion("idRemoveFiles"); break;
      case 9: deletion("idZIPRemove"); break;
      case 10: change(); break;
      case 11: change(); break;
      case 12: oddName(); break;
      case 13: folderLikeAFile(); break;
      case 14: check(); break;
      case 15: damageAndCheck(); break;
    }
  }

 private:
  static std::string folderOf(const std::string& ext) {
    return ext == "ST1" || ext == "TL1" || ext == "CR1" ? "DATA/0403/" : "RESULT/0403/";
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Mostly the answer that goes on (a box's first button, OK or Yes);
  // sometimes another that the box offers: No, Cancel, or Yes to all where
  // the shell offers it. The operator check is always passed, and the
  // warning that files are not saved always refused: then no file without
  // a copy may go.
  int choose(const std::string& text, unsigned flags) {
    if (text == "Процедура описана в руководстве") return plat::IDOK;
    if (text.find("Проверить диск, которого нет в реестре?") != std::string::npos) return plat::IDNO;
    // A check after damage reads every copy: none of its disks is skipped.
    if (readEveryCopy_) return plat::boxButtons(flags).front();
    if (text.rfind("Данные могут быть потеряны", 0) == 0) return plat::IDNO;
    const int roll = pick(20);
    const std::vector<int> offered = plat::boxButtons(flags);
    if (roll < 15 || offered.size() == 1) return offered.front();
    return offered[1 + static_cast<size_t>(roll - 15) % (offered.size() - 1)];
  }

  V dataFiles() const {
    V files;
    for (const char* top : {"RESULT/0403", "DATA/0403"}) {
      std::error_code ec;
      for (fsys::directory_iterator it(station_.hostOf(top), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(std::string(top) + "/" + it->path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  void write(const std::string& relative, int version, bool keepTime) {
    const fsys::path host = station_.hostOf(relative);
    fsys::create_directories(fsys::path(host).parent_path());
    const bool existed = fsys::exists(host);
    const auto time = existed ? fsys::last_write_time(host) : fsys::file_time_type{};
    std::ofstream(host, std::ios::binary | std::ios::trunc) << "record " << version << " of " << relative << "\r\n";
    if (keepTime && existed) fsys::last_write_time(host, time);
    if (!existed) station_.station.age("C:\\STATION\\" + windowsOf(relative), 2004, 3, 10 + pick(10));
  }

  static std::string windowsOf(std::string relative) {
    for (auto& c : relative)
      if (c == '/') c = '\\';
    return relative;
  }

  void run(const std::string& command) {
    SCOPED_TRACE(command);
    station_.run(command, std::string(kMonth));
  }

  // Files without a copy that a deletion must leave.
  V unsaved() const {
    V files;
    for (const auto& file : station_.withoutCopy())
      if (file.rfind("ARCHIVE/", 0) != 0 || (file.size() > 4 && file.substr(file.size() - 4) == ".ZIP"))
        files.push_back(file);
    return files;
  }

  // «Проверить…» with the operator's answers as they come.
  void check() {
    SCOPED_TRACE("idCheckCopies");
    station_.run("idCheckCopies", std::string(kMonth));
  }

  // One bit of a saved copy (on the diskette) or of an archive copy (in
  // the ZIP folder) flipped, then every copy read back: what was found
  // damaged no longer counts, and the rule holds again.
  void damageAndCheck() {
    V media;
    for (const char* top : {"a", "c/ZIP"}) {
      std::error_code ec;
      for (fsys::recursive_directory_iterator it(station_.station.host(top), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().filename().string()[0] != '.' && fsys::file_size(it->path()) > 0)
          media.push_back(it->path().string());
    }
    if (!media.empty()) {
      const std::string& file = media[pick(static_cast<int>(media.size()))];
      std::string bytes = testing_support::readHostFile(file);
      const size_t at = static_cast<size_t>(pick(static_cast<int>(bytes.size())));
      bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    readEveryCopy_ = true;
    check();
    readEveryCopy_ = false;
  }

  // Half the deletions see a file changed or created while one of their
  // questions is open: it lacks a copy from then on, so it must stay.
  void deletion(const std::string& command) {
    SCOPED_TRACE(command);
    const Contents contents = stationContents();
    const size_t recorded = deletionsRecorded().size();
    V before = unsaved();
    bool changeWhileOpen = pick(2) == 0;
    station_.station.ports.whileBoxOpen([&](const std::string& text) {
      if (!changeWhileOpen || (text.rfind("Последний шанс", 0) != 0 && text.rfind("Вы действительно", 0) != 0)) return;
      changeWhileOpen = false;
      change();
      const V now = unsaved();
      before.insert(before.end(), now.begin(), now.end());
    });
    station_.run(command, std::string("text 27612\n") + kMonth);
    station_.station.ports.whileBoxOpen(nullptr);
    for (const auto& file : before) EXPECT_TRUE(fsys::exists(station_.hostOf(file))) << file << " deleted unsaved";
    const auto deletions = deletionsRecorded();
    for (size_t i = 0; i + recorded < deletions.size(); ++i) expectVouched(deletions[i], contents);
  }

  static uint32_t crcOfHostFile(const fsys::path& file) {
    const std::string bytes = testing_support::readHostFile(file);
    return static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  }

  // The CRC-32 of every file of the month's folders and archive folder,
  // by its name in the register ("RESULT/0403/..." as "0403....").
  using Contents = std::map<std::string, uint32_t>;
  Contents stationContents() const {
    Contents contents;
    for (const char* top : {"RESULT/0403", "DATA/0403", "ARCHIVE/2004"}) {
      std::error_code ec;
      for (fsys::directory_iterator it(station_.hostOf(top), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string name = std::string(top) == "ARCHIVE/2004" ? "2004\\" + it->path().filename().string()
                                                                   : it->path().filename().string();
        contents[std::string(top).substr(0, 4) + ":" + name] = crcOfHostFile(it->path());
      }
    }
    return contents;
  }

  static std::unique_ptr<reg::Register> registerNow() {
    auto r = reg::Register::openForReading("C:\\STATION\\ARCHIVE\\TALVERO.DB");
    return r.ok() ? std::move(*r) : nullptr;
  }

  // Newest first.
  static std::vector<reg::DeletionFacts> deletionsRecorded() {
    auto r = registerNow();
    if (!r) return {};
    auto deletions = r->deletionsOf(200403);
    EXPECT_TRUE(deletions.ok());
    return deletions.ok() ? *deletions : std::vector<reg::DeletionFacts>{};
  }

  // The host path of a copy's place on the station's drives.
  std::string hostOfWindows(std::string path) const {
    std::string relative = path.substr(3);
    for (auto& c : relative)
      if (c == '\\') c = '/';
    return station_.station.host((path[0] == 'A' ? "a/" : "c/") + relative);
  }

  // Each file that went marked is vouched for by copies that were there
  // then, hold that very file and were not found damaged before.
  void expectVouched(const reg::DeletionFacts& deletion, const Contents& contents) const {
    auto r = registerNow();
    ASSERT_TRUE(r);
    const bool archive = deletion.command.rfind("Удаление архива", 0) == 0;
    const std::string top = archive ? "ARCH" : deletion.group == reg::Group::Results ? "RESU" : "DATA";
    for (const reg::DeletedFile& gone : deletion.files) {
      SCOPED_TRACE(deletion.command + ": " + gone.file.name);
      if (!gone.file.digest) continue;  // unmarked: it went on the operator's word
      EXPECT_FALSE(gone.vouchingCopies.empty()) << "a marked file deleted with no copy vouching for it";
      const auto content = contents.find(top + ":" + gone.file.name);
      for (int64_t id : gone.vouchingCopies) {
        const auto copy = r->copy(id);
        ASSERT_TRUE(copy.ok() && copy->has_value()) << id;
        const reg::CopyRecord& c = **copy;
        EXPECT_LE(c.facts.verifiedAt, deletion.deletedAt);
        EXPECT_FALSE(c.removedAt && *c.removedAt < deletion.deletedAt) << "a copy removed before";
        for (const reg::Volume& v : c.facts.volumes)
          EXPECT_TRUE(fsys::exists(hostOfWindows(v.path))) << v.path << " was not there";
        if (archive) {
          EXPECT_TRUE(c.facts.kind == reg::CopyKind::ArchiveCopy || c.facts.kind == reg::CopyKind::VolumeSet);
          continue;
        }
        const auto held = std::find_if(c.facts.files.begin(), c.facts.files.end(),
                                       [&](const reg::FileFact& f) { return f.name == gone.file.name; });
        ASSERT_NE(held, c.facts.files.end()) << "copy " << id << " does not hold it";
        EXPECT_EQ(held->size, gone.file.size);
        // A saved folder holds it on its disk as it went: every flip of a
        // bit there was read by a check before this deletion.
        if (c.facts.kind == reg::CopyKind::SavedFolder && content != contents.end()) {
          // Looked up as the program looks up names: case twins share one.
          const auto there = plat::fs().readBack(c.facts.volumes.at(0).path + gone.file.name);
          EXPECT_TRUE(there && there->crc32 == content->second) << "copy " << id << " no longer holds it";
        }
        if (held->digest) {
          EXPECT_EQ(*held->digest, *gone.file.digest);
        } else if (content != contents.end()) {
          EXPECT_EQ(held->crc32, content->second);
        }
      }
    }
  }

  // A data file appended to, or rewritten with its old size and time, or a
  // new file, or the case twin of one.
  void change() {
    const V files = dataFiles();
    if (files.empty()) return;
    const std::string& file = files[pick(static_cast<int>(files.size()))];
    switch (pick(4)) {
      case 0: std::ofstream(station_.hostOf(file), std::ios::binary | std::ios::app) << "appended\r\n"; break;
      case 1: {
        const fsys::path host = station_.hostOf(file);
        std::string bytes = testing_support::readHostFile(host);
        bytes[bytes.size() / 2] ^= 0x20;
        const auto time = fsys::last_write_time(host);
        std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
        fsys::last_write_time(host, time);
        break;
      }
      case 2: write(folderOf(file.substr(file.size() - 3)) + "0403" + std::to_string(200 + pick(50)) + "B." +
                        file.substr(file.size() - 3),
                    pick(9), false);
        break;
      case 3: {
        std::string twin = file;
        const size_t dot = twin.rfind('.');
        twin[dot - 1] = static_cast<char>(std::isupper(static_cast<unsigned char>(twin[dot - 1])) ? std::tolower(twin[dot - 1])
                                                                                                   : std::toupper(twin[dot - 1]));
        if (!fsys::exists(station_.hostOf(twin))) write(twin, 7, false);
        break;
      }
    }
  }

  void oddName() {
    const V files = dataFiles();
    if (files.empty()) return;
    const std::string& file = files[pick(static_cast<int>(files.size()))];
    const char* names[] = {"0403ä1éA", "0403ab中c", "0403\xEF\xF0\xE8\xEC"};
    const std::string renamed = file.substr(0, file.rfind('/') + 1) + names[pick(3)] + file.substr(file.rfind('.'));
    if (fsys::exists(station_.hostOf(renamed))) return;
    if (pick(2)) {
      // Renamed in place: the file keeps its extended attributes, mark included.
      fsys::rename(station_.hostOf(file), station_.hostOf(renamed));
    } else {
      // Written anew under the odd name, as a restore by another tool does.
      fsys::copy_file(station_.hostOf(file), station_.hostOf(renamed));
      fsys::remove(station_.hostOf(file));
    }
  }

  void folderLikeAFile() {
    const std::string folder = pick(2) ? "RESULT/0403/0403999F.RE1" : "DATA/0403/0403999F.CR1";
    fsys::create_directories(station_.hostOf(folder));
    std::ofstream(station_.hostOf(folder + "/inner.txt"), std::ios::binary) << "kept inside " << pick(100);
  }

  std::mt19937 random_;
  MarkedStation station_;
  bool readEveryCopy_ = false;
};

TEST(SavedMarkProperty, RandomRunsNeverMarkOrDeleteWhatIsNotSaved) {
  const unsigned long runs = envNumber("TALVERO_SAVED_MARK_RUNS", 4);
  const unsigned long first = envNumber("TALVERO_SAVED_MARK_SEED", 20040305);
  const int steps = static_cast<int>(envNumber("TALVERO_SAVED_MARK_STEPS", 12));
  for (unsigned long seed = first; seed < first + runs; ++seed) {
    SCOPED_TRACE("TALVERO_SAVED_MARK_SEED=" + std::to_string(seed));
    RandomRun run(seed);
    for (int i = 0; i < steps && !::testing::Test::HasFailure(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      run.step();
    }
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace scenarios
