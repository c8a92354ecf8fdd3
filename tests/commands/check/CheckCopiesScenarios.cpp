// "Проверить…" end to end: copies made by the commands themselves, then
// read back from their diskettes (damaged, taken away, not inserted, a
// wrong disk in the drive) and the register, the marks and the next
// deletion as they are left.

#include <gtest/gtest.h>

#include <filesystem>

#include "ScenarioRunner.h"
#include "archive/ArchiveRows.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"
#include "support/TempDir.h"
#include "support/ZipTestSupport.h"

namespace scenarios {
namespace {

using V = std::vector<std::string>;
constexpr const char* kCheck = "Проверка копий";
constexpr const char* kDisk = "Копирование на съемный диск";
constexpr const char* kInsert = "Вставьте дискету в дисковод A";
constexpr const char* kResults = "Сохранение результатов зондирования";
constexpr const char* kRaw = "Сохранение \"сырых\" данных зондирования";
constexpr const char* kAskUnknown = "Проверить диск, которого нет в реестре?";

void month(Station& s) {
  for (const char* name : {"RESULT\\0403\\0403011A.RE1", "RESULT\\0403\\0403011A.ED1", "RESULT\\0403\\0403011A.CMT",
                           "DATA\\0403\\0403011A.ST1", "DATA\\0403\\0403011A.TL1", "DATA\\0403\\0403011A.CR1"})
    s.put(name, name);
}

std::string shellCopy(const std::string& title) { return "SHELL\tcopy\t0x300\t" + title + ":Март-2004"; }

// "На съемный диск" of both halves onto one diskette.
Step saveBoth() {
  return {"idBackUp", "month 2004-03\nok\n",
          seq(monthChosen(), journaledBox(kDisk, kInsert, 0x31, "ok"), line(shellCopy(kResults)),
              journaledBox(kCaption, std::string(kResults) + ":OK", 0, "ok"), line(shellCopy(kRaw)),
              journaledBox(kCaption, std::string(kRaw) + ":OK", 0, "ok"),
              journaledBox(kCaption, "Сохранение файлов ПО ВЕРГА:OK", 0, "ok"))};
}

// The same bytes but one, at a host-relative name: a disk's decay.
void spoil(Station& s, const std::string& relativeHost, size_t at) {
  std::string bytes = testing_support::readHostFile(s.host(relativeHost));
  ASSERT_LT(at, bytes.size());
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  s.write(relativeHost, bytes);
}

class CheckCopies : public ScenarioTable {};

TEST_P(CheckCopies, Scenarios) {
  Settings both;
  Settings resultsOnly;
  resultsOnly.saveRaw = false;
  ZipSettings copyOn;
  copyOn.raw = false;
  copyOn.recycle = false;
  Settings archived = copyOn.settings();
  archived.saveRaw = false;
  ZipSettings spanned;
  spanned.span = true;
  spanned.rawSeparately = false;
  spanned.askRaw = false;
  Settings noRegister;
  noRegister.more = "[Реестр]\nФайл=C:\\STATION\\ARCHIVE\\REG\\TALVERO.DB\n";

  runScenarios({
      {"a saved folder and an archive copy found intact", archived, month,
       {{"idBackUp", "month 2004-03\nok\n", {}},
        {"idBackupZip", "month 2004-03\nok\n", {}},
        {"idCheckCopies", "month 2004-03\nok\nok\nok\nno\n", {}, 0, {}, false, false}},
       {}},
      {"a file spoiled on the diskette: damaged, its mark withdrawn, the deletion asks", both, month,
       {saveBoth(),
        {"idCheckCopies", "month 2004-03\nok\nok\nok\nno\n", {}, 0,
         [](Station& s) { spoil(s, "a/DATA/0403/0403011A.ST1", 3); }, false, true},
        {"idRemoveRaw", "ok\ntext 27612\nmonth 2004-03\nno\n", {}}},
       [](Station& s) {
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.ST1"), plat::FILE_ATTRIBUTE_ARCHIVE);
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.TL1"), plat::FILE_ATTRIBUTE_NORMAL);
       }},
      {"a diskette not inserted: that copy not checked, said", both, month,
       {saveBoth(), {"idCheckCopies", "month 2004-03\nok\ncancel\nok\nno\n", {}, 0, {}, false, false}},
       {}},
      {"a wrong diskette in the drive: said, asked again", resultsOnly,
       [](Station& s) {
         month(s);
         s.spareDiskettes(1);
         ASSERT_TRUE(plat::volumes().setVolumeLabel("A:\\", "СРОК 2004"));
       },
       {{"idBackUp", "month 2004-03\nok\n", {}},
        {"idCheckCopies", "month 2004-03\nok\nmedium A: disk2\nok\nmedium A: a\nok\nno\n", {}, 0, {}, false, false}},
       {}},
      {"a volume of a set spoiled: the set damaged, the volume named", spanned.settings(),
       [](Station& s) {
         s.sampleMonth();
         s.limitDiskette(1457664);
         s.spareDiskettes(2);
       },
       {{"idBackupZip", "month 2004-03\nok\nok\nmedium A: disk2\nok\nmedium A: disk3\nok\n", {}},
        {"idCheckCopies", "month 2004-03\nok\nmedium A: a\nok\nmedium A: disk2\nok\nmedium A: disk3\nok\nno\n", {}, 0,
         [](Station& s) { spoil(s, "disk3/200403RAW.ZIP", 1000); }, false, true}},
       {}},
      {"the register cannot be had: said once, nothing checked", noRegister,
       [](Station& s) {
         month(s);
         s.make("c/STATION/ARCHIVE/REG/TALVERO.DB");
       },
       {{"idCheckCopies", "month 2004-03\n", {}, 0, {}, false, true}},
       {}},
      {"a diskette the register does not know: checked and recorded", both,
       [](Station& s) {
         month(s);
         s.write("a/RESULT/0403/0403011A.RE1", "RESULT\\0403\\0403011A.RE1");
         s.write("a/2004/200403RAW.ZIP",
                 ziptest::buildArchive({{"DATA/0403/0403011A.ST1", "DATA\\0403\\0403011A.ST1"},
                                                {"DATA/0403/0403011A.TL1", "DATA\\0403\\0403011A.TL1"}}));
       },
       {{"idCheckCopies", "month 2004-03\nyes\nok\n", {}, 0, {}, false, false},
        {"idCheckCopies", "month 2004-03\nok\nok\nok\nno\n", {}}},
       {}},
  }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ways, CheckCopies, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
