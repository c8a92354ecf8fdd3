// No name is lost on its way into an archive: names beyond the archive's
// code page, names that are code-page bytes on disk, names that differ only
// in case; and a name that cannot be packed fails the run by naming itself.
#include <algorithm>
#include <map>

#include "EngineFixture.h"
#include "platform/CodePage.h"

using namespace enginetest;

namespace {

constexpr uint16_t kUtf8Flag = 0x800;

// "0403" + "прим" in Windows-1251 + ".CMT": what unzip and 7z restore on
// Linux from this system's own archives.
const std::string kRawNote = "0403\xEF\xF0\xE8\xEC.CMT";

struct OddName {
  std::string onDisk;    // bytes of the file's name on disk
  std::string content;
  std::string ansi;      // stored name bytes in an ANSI archive (after "RESULT/0403/")
  std::string oem;       // stored name bytes in an OEM archive
  uint16_t flags;        // the same in both
  std::string restored;  // name unzip gives it back under (from the ANSI archive)
};

std::vector<OddName> oddNames() {
  const std::string probe = "0403зонд.RE1";
  return {
      {"0403ä1éA.CMT", "beyond Windows-1251", "0403ä1éA.CMT", "0403ä1éA.CMT", kUtf8Flag, "0403ä1éA.CMT"},
      {"0403ab中c.RE1", "beyond both code pages", "0403ab中c.RE1", "0403ab中c.RE1", kUtf8Flag, "0403ab中c.RE1"},
      {kRawNote, "code-page bytes on disk", kRawNote, kRawNote, 0, kRawNote},
      {"0403150Q.RE1", "upper-case twin", "0403150Q.RE1", "0403150Q.RE1", 0, "0403150Q.RE1"},
      {"0403150q.RE1", "lower-case twin", "0403150q.RE1", "0403150q.RE1", 0, "0403150q.RE1"},
      {probe, "Cyrillic in UTF-8", *plat::utf8ToCp1251(probe), *plat::utf8ToCp866(probe), 0,
       *plat::utf8ToCp1251(probe)},
  };
}

std::map<std::string, CentralEntry> entriesByName(const fs::path& archive) {
  std::map<std::string, CentralEntry> out;
  for (auto& e : viewArchive(testing_support::readHostFile(archive)).entries) out[e.name] = e;
  return out;
}

}  // namespace

TEST_F(Engine, EveryNameIsPackedAndUnzipRestoresIt) {
  const auto cases = oddNames();
  for (const auto& c : cases) put("RESULT/0403/" + c.onDisk, c.content);

  EngineRun engine = runFor({"..\\RESULT\\0403\\0403????.*"});
  EXPECT_EQ(engine.run(), int32_t(cases.size()));
  EXPECT_TRUE(engine.messages().empty());
  // The progress dialog shows every name readable, code-page bytes as letters.
  std::vector<std::string> begun;
  for (const auto& call : engine.callbacks)
    if (call.action == ZCB_BEGIN_FILE) begun.push_back(call.text);
  EXPECT_NE(std::find(begun.begin(), begun.end(), "C:\\RESULT\\0403\\0403прим.CMT"), begun.end());
  for (const auto& name : begun) EXPECT_TRUE(plat::isValidUtf8(name)) << name;
  expectSound(archiveHost());
  auto entries = entriesByName(archiveHost());
  EXPECT_EQ(entries.size(), cases.size());

  fs::path root = tmp.make("restored");
  std::string output;
  ASSERT_EQ(run("cd " + quote(root.string()) + " && unzip -q " + quote(archiveHost().string()), &output), 0)
      << output;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    auto entry = entries.find("RESULT/0403/" + c.ansi);
    ASSERT_NE(entry, entries.end());
    EXPECT_EQ(entry->second.flags & kUtf8Flag, c.flags);
    EXPECT_EQ(testing_support::readHostFile(root / "RESULT" / "0403" / c.restored), c.content);
  }
  size_t restored = size_t(std::distance(fs::directory_iterator(root / "RESULT" / "0403"), fs::directory_iterator()));
  EXPECT_EQ(restored, cases.size());

  // A second update finds every entry by its name: nothing is added twice.
  EngineRun again = runFor({"..\\RESULT\\0403\\0403????.*"});
  again.update = true;
  EXPECT_EQ(again.run(), 0);
  EXPECT_EQ(entriesByName(archiveHost()).size(), cases.size());

  // One twin changes: only its own entry is replaced.
  put("RESULT/0403/0403150q.RE1", "lower-case twin, rewritten");
  EngineRun twin = runFor({"..\\RESULT\\0403\\0403????.*"});
  twin.update = true;
  EXPECT_EQ(twin.run(), 1);
  std::string upper, lower;
  run("unzip -p " + quote(archiveHost().string()) + " RESULT/0403/0403150Q.RE1", &upper);
  run("unzip -p " + quote(archiveHost().string()) + " RESULT/0403/0403150q.RE1", &lower);
  EXPECT_EQ(upper, "upper-case twin");
  EXPECT_EQ(lower, "lower-case twin, rewritten");
}

TEST_F(Engine, AnOemArchiveTakesOddNamesTheSameWay) {
  const auto cases = oddNames();
  for (const auto& c : cases) put("RESULT/0403/" + c.onDisk, c.content);
  // The first entry is MS-DOS: the archive's names are OEM.
  tmp.write("c/ARCHIVE/200403RES.ZIP", buildArchive({HandEntry{"OLD.TXT", "old", 0, 20, 0, "", false}}));

  EngineRun engine = runFor({"..\\RESULT\\0403\\0403????.*"});
  EXPECT_EQ(engine.run(), int32_t(cases.size()));
  expectSound(archiveHost());
  auto entries = entriesByName(archiveHost());
  EXPECT_EQ(entries.size(), cases.size() + 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    auto entry = entries.find("RESULT/0403/" + c.oem);
    ASSERT_NE(entry, entries.end());
    EXPECT_EQ(entry->second.flags & kUtf8Flag, c.flags);
  }
}

TEST_F(Engine, ANameThatCannotBePackedFailsTheRunNamingIt) {
  put("RESULT/0403/0403011A.RE1", "packed before");
  ASSERT_EQ(runFor({"..\\RESULT\\0403\\*.*"}).run(), 1);
  const std::string before = testing_support::readHostFile(archiveHost());
  fs::remove(cHost / "RESULT" / "0403" / "0403011A.RE1");

  struct Case {
    std::vector<std::string> files;  // under RESULT/0403
    bool recurse;
    std::string message;
  };
  const std::string refused = "\": в имени есть знаки, недопустимые в именах Windows (: * ? \" < > |).";
  const std::vector<Case> cases = {
      {{"0403a:bc.RE1"}, false, "Невозможно прочитать файл \"C:\\RESULT\\0403\\0403a:bc.RE1" + refused},
      {{"0403a*bc.RE1"}, false, "Невозможно прочитать файл \"C:\\RESULT\\0403\\0403a*bc.RE1" + refused},
      {{"0403a?bc.RE1"}, false, "Невозможно прочитать файл \"C:\\RESULT\\0403\\0403a?bc.RE1" + refused},
      {{"0403a|bc.RE1"}, false, "Невозможно прочитать файл \"C:\\RESULT\\0403\\0403a|bc.RE1" + refused},
      {{"0403a\"bc.RE1"}, false, "Невозможно прочитать файл \"C:\\RESULT\\0403\\0403a\"bc.RE1" + refused},
      {{"0403a<bc.RE1"}, false, "Невозможно прочитать файл \"C:\\RESULT\\0403\\0403a<bc.RE1" + refused},
      {{"a:b/0403011E.RE1"}, true, "Невозможно прочитать папку \"C:\\RESULT\\0403\\a:b" + refused},
      // The same Windows name twice: once as code-page bytes, once in UTF-8.
      {{kRawNote, "0403прим.CMT"}, false,
       "Файлы \"C:\\RESULT\\0403\\0403прим.CMT\" и \"C:\\RESULT\\0403\\0403прим.CMT\" (имя второго записано "
       "на диске в кодировке Windows-1251) получили бы в архиве одно имя RESULT/0403/0403прим.CMT: "
       "переименуйте один из них."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.front());
    fs::remove_all(cHost / "RESULT" / "0403");
    put("RESULT/0403/0403011B.RE1", "a good file beside it");
    for (const auto& file : c.files) put("RESULT/0403/" + file, "x");
    EngineRun engine = runFor({"..\\RESULT\\0403\\*.*"});
    engine.recurse = c.recurse;
    EXPECT_EQ(engine.run(), -1);
    EXPECT_EQ(engine.messages(), std::vector<std::string>{c.message});
    for (const auto& call : engine.callbacks) EXPECT_EQ(call.action, ZCB_MESSAGE) << "refused before the batch";
    EXPECT_EQ(testing_support::readHostFile(archiveHost()), before);
    EXPECT_TRUE(tempFolderEmpty());
  }
}

TEST_F(Engine, AFileThatVanishesIsNamedByItsWindowsPath) {
  struct Case {
    const char* how;
    size_t size;
  };
  for (const Case& c : {Case{"read whole", 1000}, Case{"streamed", 9u << 20}}) {
    SCOPED_TRACE(c.how);
    fs::remove(archiveHost());
    fs::path file = put("RESULT/0403/0403зонд.RE1", compressible(c.size, "vanishing"));
    EngineRun engine = runFor({"..\\RESULT\\0403\\*.RE1"});
    // Found, announced, then taken away before it is read.
    engine.onCallback = [&](const Callback& call) {
      if (call.action == ZCB_BATCH_COUNT) fs::remove(file);
    };
    EXPECT_EQ(engine.run(), -1);
    ASSERT_FALSE(engine.messages().empty());
    EXPECT_EQ(engine.messages().back(),
              "Невозможно прочитать файл \"C:\\RESULT\\0403\\0403зонд.RE1\": файл не найден (удалён или "
              "переименован во время архивации).");
    EXPECT_FALSE(fs::exists(archiveHost()));
    EXPECT_TRUE(tempFolderEmpty());
  }
}
