/*
 * Builds the expected output of the archive commands piece by piece and checks a journal against
 * it. Small functions return single boxes or short runs of steps, which a test strings together in
 * the order the command shows them. The file counts that go into some boxes can be taken from the
 * station's own month folders. The journal check compares exact code page 1251 bytes, so order,
 * spelling and line ends all matter.
 */
#include "ArchiveScenarios.h"

#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "headless/AnswerScript.h"
#include "headless/ScriptedUi.h"
#include "platform/CodePage.h"
#include "support/DialogLines.h"

namespace fs = std::filesystem;

namespace archcmd {

namespace {

// An extension counts when it has a given three-character start and exactly one more character:
// ".RE" takes ".RE1" but not ".RE" or ".RE12". A start listed twice would count its files twice.
// Case matters, and subfolders are not entered.
int countFiles(const fs::path& folder, std::initializer_list<const char*> extensionStarts) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    for (const char* start : extensionStarts)
      if (ext.rfind(start, 0) == 0 && ext.size() == 4) ++n;
  }
  return n;
}

}  // namespace

void expectJournal(const std::string& bytes, const std::vector<std::string>& expected, bool withStamp) {
  std::string rest = bytes;
  if (withStamp) {
    const size_t end = bytes.find("\r\n");
    // Without this stop, npos + 2 would wrap round to 1 and the comparison below would run on a
    // meaningless remainder.
    ASSERT_NE(end, std::string::npos) << "no time-stamp line";
    EXPECT_TRUE(std::regex_match(bytes.substr(0, end), std::regex(R"( <\d\d-\d\d-\d\d \d\d:\d\d:\d\d> )")))
        << bytes.substr(0, end);
    rest = bytes.substr(end + 2);
  }
  std::string want;
  for (const auto& l : expected) want += l + "\r\n";
  const auto wantBytes = plat::utf8ToCp1251(want);
  ASSERT_TRUE(wantBytes.has_value());
  EXPECT_EQ(rest, *wantBytes) << "journal as UTF-8:\n" << plat::cp1251ToUtf8(rest) << "expected:\n" << want;
}

ExpectedRun begin() { return {line("MONTH\t2004-03"), line("CAPTION\t" + kCaption)}; }
Expected p1(int answer) { return journaledBox("Архивация на съемный диск", kInsertA, 0x31, answer); }
Expected p2(int answer) { return journaledBox("Копирование на съемный диск", kInsertA, 0x31, answer); }
Expected w0(int answer) { return journaledBox(kW, "Продолжить?", 0x24, answer); }
// r6(2, 10) expects "Добавлено файлов:2" and, after \r\n, "Всего в архиве:10".
Expected r6(int added, int total) {
  return journaledBox(kR, "Добавлено файлов:" + std::to_string(added) + "\r\nВсего в архиве:" + std::to_string(total),
                      0x40);
}
Expected w6(int added, int total) {
  return journaledBox(
      kCaption, kW + "\r\nДобавлено файлов:" + std::to_string(added) + "\r\nВсего в архиве:" + std::to_string(total),
      0x0);
}
Expected c1(bool update) {
  return journaledBox(kCaption, update ? "Обновление архива ZIP:OK" : "Создание архива ZIP:OK", 0x0);
}
Expected spanDisk(int n, int answer) {
  return plainBox(kAppTitle,
                  "Вставьте [ Диск " + std::to_string(n) +
                      " ] архива Zip в дисковод\nпрежде чем нажать [ OK ] для продолжения ...",
                  0x41, answer);
}

// zipDir needs its closing backslash, as the name is appended directly: "A:\" gives
// "A:\2004\200403RES.ZIP". In the shell line the month follows the title without a separator.
ExpectedRun copied(bool results, const std::string& zipDir) {
  const std::string title = results ? "Сохранение архива результатов" : "Сохранение архива \"сырых\"";
  const std::string name = std::string("2004\\200403") + (results ? "RES.ZIP" : "RAW.ZIP");
  return {journalLine(title + "\tC:\\STATION\\ARCHIVE\\" + name + "\t" + zipDir + name),
          line("SHELL\tcopy\t0x300\t" + escapeField(title) + "200403"), journalLine(title + ":OK")};
}

// Ends with the confirmed question and, unlike copied(), includes no closing OK line. The recycle
// choice changes the shell flags, the wording and the box flags together.
ExpectedRun deleted(bool results, bool recycle) {
  const std::string title = results ? "Удаление архива результатов" : "Удаление архива \"сырых\"";
  const std::string name = std::string("200403") + (results ? "RES.ZIP" : "RAW.ZIP");
  return {line(std::string("SHELL\tdelete\t") + (recycle ? "0x140" : "0x100") + "\t" + escapeField(title) + "200403"),
          plainBox("Подтверждение удаления файла",
                   recycle ? "Вы действительно хотите отправить \"" + name + "\" в корзину?"
                           : "Вы действительно хотите удалить \"" + name + "\"?",
                   recycle ? 0x24 : 0x34, 6)};
}

// Counts what is on disk at the moment of the call, so a file added or removed later is not
// reflected in a number taken earlier.
int resultFiles(const scenario::Station& s) { return countFiles(s.root() / "RESULT/0403", {".RE", ".ED", ".CM"}); }
int rawFiles(const scenario::Station& s) { return countFiles(s.root() / "DATA/0403", {".ST", ".TL", ".CR"}); }

}  // namespace archcmd
