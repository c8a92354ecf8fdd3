// Errors of the archive component end the command with an ERROR line: the
// engine that cannot be loaded, a drive without its medium, a stray file
// under the month's archive name, a diskette too small for the archive.
// Nothing half made is left behind and nothing is marked as saved.

#include <gtest/gtest.h>

#include "ArchiveRows.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"
#include "support/Subprocess.h"

namespace scenarios {
namespace {

using V = std::vector<std::string>;

const std::string kNotZip = "not a ZIP archive, whatever its name says\n";
constexpr uint64_t kDiskette = 1457664;  // 1.44 MB

ZipSettings straightToDisk() {
  ZipSettings s;
  s.intermediate = "";
  return s;
}

Step create(const std::string& answers, ExpectedRun expect) {
  return {"idBackupZip", "month 2004-03\n" + answers, std::move(expect)};
}

// Nothing of the month is taken for saved: no marker, the files' archive
// attribute still set.
void expectNothingSaved(Station& s, const V& intermediateLeft) {
  EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"), intermediateLeft);
  for (const char* folder : {"RESULT", "DATA"})
    for (const std::string& name : s.tree(std::string("c/STATION/") + folder + "/0403")) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(s.attributesOf(std::string("C:\\STATION\\") + folder + "\\0403\\" + name) &
                  plat::FILE_ATTRIBUTE_ARCHIVE);
    }
}

// The month's first sounding's start record, as Info-ZIP names it run in
// C:\STATION ("DATA/0403/0403010A.ST1").
std::string firstStartRecord(Station& s) {
  for (const std::string& name : s.tree("c/STATION/DATA/0403"))
    if (name.find(".ST") != std::string::npos) return "DATA/0403/" + name;
  return {};
}

class ComponentErrors : public ScenarioTable {};

TEST_P(ComponentErrors, EndTheCommandAndLeaveNothingHalfMade) {
  ZipSettings ownEngine;
  ownEngine.zipDll = "C:\\STATION\\ENGINE\\";

  runScenarios({
      {"the engine cannot be loaded: the new archive is removed again", ownEngine.settings(),
       [](Station& s) {
         s.sampleMonth();
         // A file under the engine's name, as this platform names the
         // module, that is no loadable module.
         s.write("c/STATION/ENGINE/" + plat::libraries().moduleFileName("ZipDll.dll"), "broken");
       },
       {create("", seq(monthChosen(), line("ERROR\tНевозможно загрузить \"ZipDll.dll\".")))},
       [](Station& s) {
         expectNothingSaved(s, {"200403.LOG"});
         EXPECT_EQ(s.tree("a"), V{});
       }},

      {"the diskette taken out while a question was open", straightToDisk().settings(),
       [](Station& s) {
         s.sampleMonth();
         s.spareDiskettes(0);  // the answers take the diskette out
         s.write("a/2004/200403RES.ZIP", kNotZip);
       },
       {create("ok\nmedium A:\nyes\n",
               seq(monthChosen(), p1(), r4(kR, "yes"), line("ERROR\tНет доступа к выбранному устройству!")))},
       [](Station& s) {
         expectNothingSaved(s, {"200403.LOG"});
         EXPECT_EQ(s.tree("a"), (V{"2004", "2004/200403RES.ZIP"}));
         EXPECT_EQ(testing_support::readHostFile(s.host("a/2004/200403RES.ZIP")), kNotZip);
       }},

      {"no diskette at all: the folder cannot be made and the command ends", straightToDisk().settings(),
       [](Station& s) {
         s.sampleMonth();
         s.spareDiskettes(0);  // the answers take the diskette out
       },
       {create("medium A:\nok\n",
               seq(monthChosen(), p1(), journaledBox("Создание архива ZIP", std::string(kR) + ":Не могу создать папку", 0x10)))},
       [](Station& s) {
         expectNothingSaved(s, {"200403.LOG"});
         EXPECT_EQ(s.tree("a"), V{});
       }},

      {"a stray file under the archive's name is left as it was", ZipSettings{}.settings(),
       [](Station& s) {
         s.sampleMonth();
         s.put("ARCHIVE\\2004\\200403RES.ZIP", kNotZip);
       },
       {create("yes\n", seq(monthChosen(), r4(kR, "yes"),
                            line("ERROR\t\"C:\\\\STATION\\\\ARCHIVE\\\\2004\\\\200403RES.ZIP\"\\nне является "
                                 "нормальным Zip архивом.")))},
       [](Station& s) {
         expectNothingSaved(s, {"200403.LOG", "200403RES.ZIP"});
         EXPECT_EQ(testing_support::readHostFile(s.host("c/STATION/ARCHIVE/2004/200403RES.ZIP")), kNotZip);
         EXPECT_EQ(s.tree("a"), V{});
       }},
  }, GetParam());
}

// The sample month's raw archive (about 1.8 MB) does not fit the 1.44 MB
// diskette beside the results archive. Written straight onto the diskette,
// the engine's run fails: whether the archive is new or already there, the
// command ends with the reason, the old archive keeps what it held, and
// nothing of the month is taken for saved.
TEST_P(ComponentErrors, ADisketteTooSmallForTheRawArchiveEndsTheCommand) {
  const auto [r, w] = sampleMonthCounts();
  // A new archive replaces nothing: it could not be written; an existing
  // one could not be replaced.
  const auto full = [](const char* verb) {
    return line(std::string("ERROR\tНевозможно ") + verb +
                " архив A:\\\\2004\\\\200403RAW.ZIP.\\nНедостаточно места на диске.");
  };
  const auto smallDiskette = [](Station& s) {
    s.sampleMonth();
    s.limitDiskette(kDiskette);
  };
  runScenarios({
      {"a new raw archive", straightToDisk().settings(), smallDiskette,
       {create("ok\nyes\nok\n", seq(monthChosen(), p1(), r6(r, r), w0(), p1(), full("записать")))},
       [](Station& s) {
         EXPECT_EQ(s.tree("a"), (V{"2004", "2004/200403RES.ZIP"})) << "no half archive, no work file";
         EXPECT_EQ(s.archiveEntries("a/2004/200403RES.ZIP").size(), s.tree("c/STATION/RESULT/0403").size());
         expectNothingSaved(s, {"200403.LOG"});
       }},

      {"an existing raw archive", straightToDisk().settings(),
       [smallDiskette](Station& s) {
         smallDiskette(s);
         // An archive of one raw file, made by Info-ZIP.
         s.make("a/2004");
         testing_support::ProcessRequest zip;
         zip.argv = {"zip", "-q", s.host("a/2004/200403RAW.ZIP"), firstStartRecord(s)};
         zip.workingDir = s.host("c/STATION");
         const auto made = testing_support::runProcess(zip);
         ASSERT_EQ(made.status, 0) << made.out << made.err;
       },
       {create("ok\nyes\nok\nyes\n", seq(monthChosen(), p1(), r6(r, r), w0(), p1(), r4(kW, "yes"), full("заменить")))},
       [](Station& s) {
         EXPECT_EQ(s.tree("a"), (V{"2004", "2004/200403RAW.ZIP", "2004/200403RES.ZIP"})) << "no work file";
         EXPECT_EQ(s.archiveEntries("a/2004/200403RAW.ZIP"), V{firstStartRecord(s)});
         EXPECT_EQ(s.archiveEntries("a/2004/200403RES.ZIP").size(), s.tree("c/STATION/RESULT/0403").size());
         expectNothingSaved(s, {"200403.LOG"});
       }},
  }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ways, ComponentErrors, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
