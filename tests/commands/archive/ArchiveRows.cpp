/*
 * Builds the settings text of an archiving row and the dialog and journal entries the row expects
 * for March 2004. A row sets up its station through ZipSettings::settings() and joins the entries
 * built here into each step's expectation. The scenario runner compares them for exact equality,
 * so punctuation, spacing and the kind of line break in these texts all matter.
 */
#include "ArchiveRows.h"

#include "headless/DialogLines.h"

namespace scenarios {

namespace {

const char* flag(bool on) { return on ? "1" : "0"; }

// counts(3, 10) gives "Добавлено файлов:3", CR LF, "Всего в архиве:10". The disk prompts below
// break their lines with a bare LF instead.
std::string counts(int added, int total) {
  return "Добавлено файлов:" + std::to_string(added) + "\r\nВсего в архиве:" + std::to_string(total);
}

}  // namespace

// Starts from the defaults of Settings and replaces only the trash switch and the archiving lines;
// `raw`, `askRaw` and `rawSeparately` here leave the saving section's similar fields alone.
Settings ZipSettings::settings() const {
  Settings s;
  s.recycle = recycle;
  s.archiving = std::string("Архивация=1\nSPAN=") + flag(span) + "\nПромежуточный=" + intermediate +
                "\nПуть=" + zipDir + "\nОчистка=" + flag(clean) + "\nСырые=" + flag(raw) +
                "\nЗапрос сырых=" + flag(askRaw) + "\nСырые отдельно=" + flag(rawSeparately) + "\n";
  // An empty name leaves the key out altogether instead of writing it with no value.
  if (!zipDll.empty()) s.archiving += "ZIPDLL=" + zipDll + "\n";
  return s;
}

Expected p1(ButtonAnswer answer) { return journaledBox("Архивация на съемный диск", kInsertA, 0x31, answer); }
Expected p2(ButtonAnswer answer) { return journaledBox("Копирование на съемный диск", kInsertA, 0x31, answer); }
Expected w0(ButtonAnswer answer) { return journaledBox(kW, "Продолжить?", 0x24, answer); }
Expected r6(int added, int total) { return journaledBox(kR, counts(added, total), 0x40); }
// Unlike r6(), which has the operation as its title, this box carries the month's caption and
// moves the operation into the first line of its text.
Expected w6(int added, int total) {
  return journaledBox(kCaption, std::string(kW) + "\r\n" + counts(added, total), 0x0);
}

Expected c1(bool update) {
  return journaledBox(kCaption, update ? "Обновление архива ZIP:OK" : "Создание архива ZIP:OK", 0x0);
}

// `operation` changes only the text; the title is the one for creation in both halves.
Expected r4(const char* operation, ButtonAnswer answer) {
  return journaledBox("Создание архива ZIP:Март-2004", std::string(operation) + ":Архив уже существует. Продолжить?",
                      0x24, answer);
}
Expected r5(ButtonAnswer answer) {
  return journaledBox("Обновление архива ZIP:Март-2004",
                      "Обновление архива ZIP с результатами обработки:Архив не существует. Создать?", 0x24, answer);
}
Expected w5(ButtonAnswer answer) {
  return journaledBox("Обновление архива ZIP:Март-2004",
                      "Обновление архива ZIP с \"сырыми\" данными:Архив не существует. Создать?", 0x24, answer);
}

Expected spanDisk(int n, ButtonAnswer answer) {
  return plainBox(kAppTitle,
                  "Вставьте [ Диск " + std::to_string(n) +
                      " ] архива Zip в дисковод\nпрежде чем нажать [ OK ] для продолжения ...",
                  0x41, answer);
}

// The order of the numbers matters: ownDiskAgain(1, 2) says that disk 1 is in the drive and asks
// for disk 2.
Expected ownDiskAgain(int own, int n, ButtonAnswer answer) {
  return plainBox(kAppTitle,
                  "В дисководе уже записанный [ Диск " + std::to_string(own) +
                      " ] этого архива Zip.\nВставьте [ Диск " + std::to_string(n) +
                      " ] архива Zip в дисковод\nпрежде чем нажать [ OK ] для продолжения ...",
                  0x31, answer);
}

// `zipDir` must end with a backslash, as the name is appended directly: "A:\" gives
// A:\2004\200403RES.ZIP. The source folder is fixed to the default of ZipSettings::intermediate,
// so a row with another intermediate folder cannot use this.
ExpectedRun copied(bool results, const std::string& zipDir) {
  const std::string title = results ? "Сохранение архива результатов" : "Сохранение архива \"сырых\"";
  const std::string name = std::string("2004\\200403") + (results ? "RES.ZIP" : "RAW.ZIP");
  return {journalLine(title + "\tC:\\STATION\\ARCHIVE\\" + name + "\t" + zipDir + name),
          line("SHELL\tcopy\t0x300\t" + escapeField(title) + "200403"), journalLine(title + ":OK")};
}

// `recycle` changes three things together: the operation's flags, the wording of the question and
// the box's code. The question shows the bare file name without its year folder, and no journal
// line is expected here.
ExpectedRun deleted(bool results, bool recycle) {
  const std::string title = results ? "Удаление архива результатов" : "Удаление архива \"сырых\"";
  const std::string name = std::string("200403") + (results ? "RES.ZIP" : "RAW.ZIP");
  return {line(std::string("SHELL\tdelete\t") + (recycle ? "0x140" : "0x100") + "\t" + escapeField(title) + "200403"),
          plainBox("Подтверждение удаления файла",
                   recycle ? "Вы действительно хотите отправить \"" + name + "\" в корзину?"
                           : "Вы действительно хотите удалить \"" + name + "\"?",
                   recycle ? 0x24 : 0x34, "yes")};
}

}  // namespace scenarios
