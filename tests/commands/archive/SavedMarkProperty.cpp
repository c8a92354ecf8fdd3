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
// TALVERO_SAVED_MARK_RUNS sets the number of runs (a few by default, so CI
// stays quick), TALVERO_SAVED_MARK_SEED the first seed; a failure names the
// seed that replays it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "SavedMarkHarness.h"
#include "platform/BoxButtons.h"
#include "platform/Ui.h"
#include "platform/WinTypes.h"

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
    switch (pick(14)) {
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

  // Half the deletions see a file changed or created while one of their
  // questions is open: it lacks a copy from then on, so it must stay.
  void deletion(const std::string& command) {
    SCOPED_TRACE(command);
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
