// A station so deep below C:\STATION that its month's files, its journal
// and its markers lie past MAX_PATH (260 characters), each step run through
// talvero-batch.exe: "На съемный диск" finds, copies and marks the files
// and "Сырые" данные deletes them, as on a station with a short root. The
// Recycle Bin keeps no such path: with it the files stay, and the operator
// is told which and why. After every step each file that carries a saved
// mark has an identical copy on A:.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ScenarioRunner.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "support/Subprocess.h"

// After the project's headers: windows.h makes macros of the names that
// platform/WinTypes.h declares as constants.
#include <windows.h>

namespace scenarios {
namespace {

using V = std::vector<std::string>;

std::wstring wide(const std::string& utf8) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

// The test reaches the deep files by itself, in the API's extended form,
// not through the layer it tests.
std::wstring extended(const std::string& path) { return L"\\\\?\\" + wide(path); }

bool present(const std::string& path) { return ::GetFileAttributesW(extended(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void makeFolders(const std::string& path) {
  for (size_t at = path.find('\\', 3); ; at = path.find('\\', at + 1)) {
    ::CreateDirectoryW(extended(path.substr(0, at)).c_str(), nullptr);
    if (at == std::string::npos) break;
  }
  ASSERT_TRUE(present(path)) << path;
}

void writeFile(const std::string& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  ASSERT_TRUE(ok && written == bytes.size()) << path;
}

std::optional<std::string> readFile(const std::string& path) {
  HANDLE file = ::CreateFileW(extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  ::CloseHandle(file);
  return bytes;
}

// Removes a tree in the extended form (read-only markers included): the
// station's own clean-up walks it by plain names.
void removeDeep(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::DeleteFileW(path.c_str());
    return;
  }
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data{};
  HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(search, &data));
    ::FindClose(search);
  }
  for (const auto& name : names) removeDeep(path + L"\\" + name);
  ::RemoveDirectoryW(path.c_str());
}

// C:\STATION\ and levels down to 240 characters: the program's folder
// BACKUP (247) is still one a program starts in, every month file (263 and
// more), the journal and the markers lie past MAX_PATH, and the month
// folders past CreateDirectory's own limit (248).
std::string deepRoot() {
  std::string root = "C:\\STATION";
  for (int level = 0; root.size() < 240; ++level)
    root += "\\DEEP-STATION-LEVEL-" + std::to_string(level) + "-" + std::string(40, 'x');
  root.resize(240);
  return root;
}

const V kResults{"RESULT\\0403\\0403011A.RE1", "RESULT\\0403\\0403011A.ED1", "RESULT\\0403\\0403011A.CMT"};
const V kRaw{"DATA\\0403\\0403011A.ST1", "DATA\\0403\\0403011A.TL1", "DATA\\0403\\0403011A.CR1"};

constexpr const char* kStartUp = "ok\ntext 27612\n";
constexpr const char* kRawOp = "Удаление \"сырых\" данных";

// A month that lies past MAX_PATH, each step through the driver program
// started in the deep BACKUP folder.
class DeepStation {
 public:
  explicit DeepStation(const Settings& settings) : station(settings.ini()), root(deepRoot()) {
    makeFolders(root + "\\BACKUP");
    for (const V* half : {&kResults, &kRaw})
      for (const auto& relative : *half) {
        const std::string path = root + "\\" + relative;
        makeFolders(path.substr(0, path.rfind('\\')));
        writeFile(path, relative);
        EXPECT_GE(path.size(), 263u);
        const auto march = plat::dateTimeToFileDate(plat::encodeDateTime({2004, 3, 10, 12, 0, 0, 0}));
        EXPECT_TRUE(plat::fs().setFileAge(path, march)) << path << ": " << plat::lastError().message;
      }
  }

  ~DeepStation() { removeDeep(extended(root.substr(0, root.find('\\', 11)))); }
  DeepStation(const DeepStation&) = delete;
  DeepStation& operator=(const DeepStation&) = delete;

  /// Runs the command; its dialog lines after the start-up, the month
  /// dialog's proposal left out (the program keeps the real time).
  std::string run(const std::string& command, const std::string& answers) {
    const auto script = station.tmp.write("answers.txt", kStartUp + answers);
    testing_support::ProcessRequest batch;
    batch.argv = {testing_support::programPath("talvero-batch"), "--config-dir", station.configFolder(), "--answers",
                  script.string(), command};
    batch.workingDir = root + "\\BACKUP";
    const auto ran = testing_support::runProcess(batch);
    // 0: the command ran; 5: and said it failed in part.
    EXPECT_TRUE(ran.status == 0 || ran.status == 5) << "status " << ran.status << "\n" << ran.err << ran.out;
    const size_t input = ran.out.find("INPUT\t");
    const size_t end = input == std::string::npos ? input : ran.out.find('\n', input);
    const std::string dialog = end == std::string::npos ? ran.out : ran.out.substr(end + 1);
    return withoutProposal(dialog);
  }

  static std::string withoutProposal(const std::string& dialog) {
    static const std::regex proposal(R"(^MONTH\t[^\t\n]*\t)", std::regex::multiline);
    return std::regex_replace(dialog, proposal, "MONTH\t");
  }

  static std::string expected(const ExpectedRun& run) {
    return withoutProposal(testing_support::joined(testing_support::dialogLines(run)));
  }

  /// The month journal without its time stamps, as UTF-8.
  std::string journal() const {
    static const std::regex stamp(R"((^|\r\n) <\d\d-\d\d-\d\d \d\d:\d\d:\d\d> (?=\r\n|$))");
    const std::string bytes = readFile(root + "\\ARCHIVE\\2004\\200403.LOG").value_or("");
    return plat::cp1251ToUtf8(std::regex_replace(bytes, stamp, "$1 <time stamp> "));
  }

  /// The files whose saved mark holds without an identical copy on A:.
  V markedWithoutCopy() const {
    V missing;
    for (const V* half : {&kResults, &kRaw})
      for (const auto& relative : *half) {
        const std::string path = root + "\\" + relative;
        if (!plat::fs().savedMarkHolds(path)) continue;
        if (readFile("A:\\" + relative) != readFile(path)) missing.push_back(relative);
      }
    return missing;
  }

  Station station;
  const std::string root;
};

constexpr const char* kDisk = "Копирование на съемный диск";
constexpr const char* kSavedResults = "Сохранение результатов зондирования";
constexpr const char* kSavedRaw = "Сохранение \"сырых\" данных зондирования";

ExpectedRun saveBothHalves() {
  auto copy = [](const char* title) { return line(std::string("SHELL\tcopy\t0x300\t") + title + ":Март-2004"); };
  return seq(monthChosen(),
             journaledBox(kDisk, "Вставьте дискету в дисковод A", 0x31, "ok"),
             copy(kSavedResults),
             journaledBox(kCaption, std::string(kSavedResults) + ":OK", 0, "ok"),
             copy(kSavedRaw),
             journaledBox(kCaption, std::string(kSavedRaw) + ":OK", 0, "ok"),
             journaledBox(kCaption, "Сохранение файлов ПО ВЕРГА:OK", 0, "ok"));
}

// The save: every file found, copied, and marked; both markers written.
void saveAndCheck(DeepStation& s, std::vector<std::string>& journal) {
  const ExpectedRun save = saveBothHalves();
  EXPECT_EQ(s.run("idBackUp", "month 2004-03\nok\n"), DeepStation::expected(save));
  const auto lines = testing_support::journalLines(save);
  journal.insert(journal.end(), lines.begin(), lines.end());
  for (const V* half : {&kResults, &kRaw})
    for (const auto& relative : *half) {
      SCOPED_TRACE(relative);
      EXPECT_EQ(readFile("A:\\" + relative), std::optional<std::string>(relative));
      EXPECT_TRUE(plat::fs().savedMarkHolds(s.root + "\\" + relative)) << plat::lastError().message;
    }
  for (const char* marker : {"200403RES.BKM", "200403RAW.BKM"})
    EXPECT_TRUE(present(s.root + "\\ARCHIVE\\2004\\" + marker)) << marker;
  EXPECT_EQ(s.markedWithoutCopy(), V{});
}

TEST(DeepStation, ItsMonthPastMaxPathIsSavedMarkedAndDeleted) {
  Settings settings;  // the diskette A:, raw data saved, deletions without the Recycle Bin
  DeepStation s(settings);
  std::vector<std::string> journal;
  saveAndCheck(s, journal);

  const ExpectedRun removal =
      seq(operatorCheck(), monthChosen(),
          journaledBox(std::string(kRawOp) + ": все готово!", kLastChance, 0x124, "yes"),
          line(std::string("SHELL\tdelete\t0x100\t") + kRawOp + ":Март-2004"),
          plainBox("Подтверждение удаления группы файлов", "Вы действительно хотите удалить эти объекты (3 шт.)?",
                   0x34, "yes"),
          journalLine(std::string(kRawOp) + ":OK"),
          journaledBox(kCaption, std::string(kRawOp) + ":OK", 0, "ok"));
  EXPECT_EQ(s.run("idRemoveRaw", "ok\ntext 27612\nmonth 2004-03\nyes\nyes\n"), DeepStation::expected(removal));
  const auto lines = testing_support::journalLines(removal);
  journal.insert(journal.end(), lines.begin(), lines.end());
  for (const auto& relative : kRaw) {
    EXPECT_FALSE(present(s.root + "\\" + relative)) << relative;
    EXPECT_EQ(readFile("A:\\" + relative), std::optional<std::string>(relative));
  }
  for (const auto& relative : kResults) EXPECT_TRUE(present(s.root + "\\" + relative)) << relative;
  EXPECT_EQ(s.markedWithoutCopy(), V{});
  EXPECT_EQ(s.station.trashed(), V{});

  static const std::regex stamp(R"(^ <\d\d-\d\d-\d\d \d\d:\d\d:\d\d> $)");
  for (auto& entry : journal) entry = std::regex_replace(entry, stamp, " <time stamp> ");
  EXPECT_EQ(s.journal(), testing_support::joined(journal, "\r\n"));
}

TEST(DeepStation, TheRecycleBinLeavesWhatItCannotKeepAndSaysWhy) {
  Settings recycle;
  recycle.recycle = true;
  DeepStation s(recycle);
  std::vector<std::string> journal;
  saveAndCheck(s, journal);

  const std::string why = " — путь длиной 263 символов, а корзина Windows принимает только пути короче 260 символов";
  const ExpectedRun removal =
      seq(operatorCheck(), monthChosen(),
          journaledBox(std::string(kRawOp) + ": все готово!", kLastChance, 0x124, "yes"),
          line(std::string("SHELL\tdelete\t0x140\t") + kRawOp + ":Март-2004"),
          plainBox("Подтверждение удаления группы файлов",
                   "Вы действительно хотите отправить эти объекты (3 шт.) в корзину?", 0x24, "yes"),
          journaledBox(kRawOp,
                       "Оставлены на месте, не удалены: 3\rDATA\\0403\\0403011A.ST1" + why +
                           "\rDATA\\0403\\0403011A.TL1" + why + "\rDATA\\0403\\0403011A.CR1" + why,
                       0x30, "ok"));
  EXPECT_EQ(s.run("idRemoveRaw", "ok\ntext 27612\nmonth 2004-03\nyes\nyes\n"), DeepStation::expected(removal));
  for (const auto& relative : kRaw) {
    EXPECT_EQ(readFile(s.root + "\\" + relative), std::optional<std::string>(relative));
    EXPECT_TRUE(plat::fs().savedMarkHolds(s.root + "\\" + relative)) << relative;
  }
  EXPECT_EQ(s.markedWithoutCopy(), V{});
  EXPECT_EQ(s.station.trashed(), V{});
}

}  // namespace
}  // namespace scenarios
