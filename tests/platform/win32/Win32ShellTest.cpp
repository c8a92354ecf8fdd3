// The Shell port over SHFileOperation: copies and deletions done by the
// system's shell, its questions asked through the Ui port first, deletions
// with undo going to the Recycle Bin.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Win32Fixture.h"
#include "platform/Ports.h"
#include "platform/RefusingUi.h"
#include "platform/Shell.h"
#include "platform/WinTypes.h"
#include "platform/win32/ApiPaths.h"
#include "platform/win32/Win32Platform.h"

namespace {

using namespace plat;

// Answers the shell's questions from a list, noting each.
class ScriptedShellUi : public RefusingUi {
 public:
  std::deque<int> answers;
  std::vector<std::string> asked;
  int shellQuestion(const std::string& text, const std::string&, unsigned) override {
    asked.push_back(text);
    if (answers.empty()) return IDCANCEL;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class Win32ShellTest : public win32_testing::Win32Fixture {
 protected:
  Win32ShellTest() { ports().ui = &ui_; }
  ~Win32ShellTest() override { ports().ui = nullptr; }

  bool run(unsigned operation, uint16_t flags, std::vector<std::string> sources, std::vector<std::string> targets = {}) {
    ShellRequest request;
    request.operation = operation;
    request.flags = flags;
    request.sources = std::move(sources);
    request.targets = std::move(targets);
    return win32::win32Shell().fileOperation(request);
  }

  /// A deletion of exactly these files, as checked now; what it left.
  bool deleteChecked(uint16_t flags, const std::vector<std::string>& paths, std::vector<LeftEntry>& left) {
    ShellRequest request;
    request.operation = FO_DELETE;
    request.flags = flags;
    request.sources = paths;
    for (const auto& path : paths) {
      auto identity = fs().identify(path);
      EXPECT_TRUE(identity) << path;
      if (identity) request.checked.push_back({path, *identity, false});
    }
    request.left = &left;
    return win32::win32Shell().fileOperation(request);
  }

  ScriptedShellUi ui_;
};

TEST_F(Win32ShellTest, CopiesMasksIntoANewFolder) {
  ASSERT_TRUE(fs().createDir(at("0103")));
  for (const char* name : {"0103011A.RE1", "0103021A.RE1", "Сводка.TXT"}) write(std::string("0103\\") + name, name);
  ASSERT_TRUE(run(FO_COPY, FOF_NOCONFIRMMKDIR, {at("0103\\*.RE1"), at("0103\\Сводка.TXT")}, {at("A\\КОПИЯ")}));
  EXPECT_TRUE(ui_.asked.empty());
  EXPECT_EQ(read("A\\КОПИЯ\\0103021A.RE1"), "0103021A.RE1");
  EXPECT_EQ(read("A\\КОПИЯ\\Сводка.TXT"), "Сводка.TXT");
  EXPECT_NE(fs().getAttributes(at("A\\КОПИЯ\\0103011A.RE1")) & FILE_ATTRIBUTE_ARCHIVE, 0u);
  // A mask that matches nothing copies nothing, and that is no failure.
  EXPECT_TRUE(run(FO_COPY, FOF_NOCONFIRMMKDIR, {at("0103\\*.ZIP")}, {at("A")}));
}

TEST_F(Win32ShellTest, AnExistingTargetIsReplacedOnlyWhenTheOperatorAgrees) {
  write("NEW.RE1", "new");
  ASSERT_TRUE(fs().createDir(at("T")));
  write("T\\NEW.RE1", "old");
  ui_.answers = {IDNO};
  EXPECT_FALSE(run(FO_COPY, FOF_NOCONFIRMMKDIR, {at("NEW.RE1")}, {at("T")}));
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_NE(ui_.asked.front().find("Заменить существующий файл?"), std::string::npos);
  EXPECT_EQ(read("T\\NEW.RE1"), "old");
  ui_.answers = {IDYES};
  EXPECT_TRUE(run(FO_COPY, FOF_NOCONFIRMMKDIR, {at("NEW.RE1")}, {at("T")}));
  EXPECT_EQ(read("T\\NEW.RE1"), "new");
}

TEST_F(Win32ShellTest, DeletesIntoTheRecycleBinAfterTheQuestion) {
  ASSERT_TRUE(fs().createDir(at("0103")));
  write("0103\\0103011A.RE1", "a");
  write("0103\\0103011A.TL1", "b");
  ui_.answers = {IDNO};
  EXPECT_FALSE(run(FO_DELETE, FOF_ALLOWUNDO, {at("0103\\0103011A.*")}));
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_EQ(ui_.asked.front(), "Вы действительно хотите отправить эти объекты (2 шт.) в корзину?");
  EXPECT_EQ(read("0103\\0103011A.RE1"), "a");

  ui_.answers = {IDYES};
  EXPECT_TRUE(run(FO_DELETE, FOF_ALLOWUNDO, {at("0103\\0103011A.*")}));
  EXPECT_EQ(fs().fileSize(at("0103\\0103011A.RE1")), -1);
  EXPECT_EQ(fs().fileSize(at("0103\\0103011A.TL1")), -1);
  EXPECT_TRUE(run(FO_DELETE, FOF_NOCONFIRMATION, {at("0103")}));
  EXPECT_FALSE(fs().directoryExists(at("0103")));
  EXPECT_FALSE(run(FO_DELETE, FOF_NOCONFIRMATION, {at("НЕТ.RE1")}));
}

// Files whose paths pass MAX_PATH, which the shell cannot take: copied and
// deleted all the same (through the file API), a read-only one too once
// the operator agreed; the Recycle Bin, which keeps no such path, refuses
// them before anything goes, naming the path and its length.
TEST_F(Win32ShellTest, PathsOfMaxPathAndMoreAreCopiedAndDeleted) {
  const std::string deep = deepFolder(250);
  const std::string month = deep + "\\0403";
  ASSERT_TRUE(fs().createDir(at(month)));
  for (const char* name : {"0403011A.ST1", "0403011A.TL1", "0403011A.CR1"}) write(month + "\\" + name, name);
  const std::string raw = at(month + "\\0403011A.CR1");
  ASSERT_EQ(win32::windowsLength(raw), 268u);
  const std::string top = at(deep.substr(0, deep.find('\\')));  // a short folder above it all

  // Out of the deep folder, and back into it beside a short one.
  ASSERT_TRUE(run(FO_COPY, FOF_NOCONFIRMMKDIR, {at(month + "\\0403????.*")}, {at("A\\DATA\\0403")}));
  EXPECT_TRUE(ui_.asked.empty());
  EXPECT_EQ(read("A\\DATA\\0403\\0403011A.CR1"), "0403011A.CR1");
  write("SHORT.RE1", "short");
  ASSERT_TRUE(run(FO_COPY, FOF_NOCONFIRMMKDIR, {at("A\\DATA\\0403\\0403011A.ST1"), at("SHORT.RE1")},
                  {at(deep + "\\КОПИЯ")}));
  EXPECT_EQ(read(deep + "\\КОПИЯ\\0403011A.ST1"), "0403011A.ST1");
  EXPECT_EQ(read(deep + "\\КОПИЯ\\SHORT.RE1"), "short");

  // The Recycle Bin: refused by path and length, and nothing goes.
  ui_.answers = {IDYES, IDOK};
  EXPECT_FALSE(run(FO_DELETE, FOF_ALLOWUNDO, {at(month + "\\0403011A.*")}));
  ASSERT_EQ(ui_.asked.size(), 2u);
  EXPECT_EQ(ui_.asked.back(), "Не удается отправить \"" + at(month + "\\0403011A.CR1") +
                                  "\" в корзину: путь длиной 268 символов, а корзина Windows принимает только пути "
                                  "короче 260 символов.");
  EXPECT_EQ(read(month + "\\0403011A.CR1"), "0403011A.CR1");
  // A short folder that holds a long path cannot go whole either.
  ui_.asked.clear();
  ui_.answers = {IDOK};
  EXPECT_FALSE(run(FO_DELETE, FOF_ALLOWUNDO | FOF_NOCONFIRMATION, {top}));
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_NE(ui_.asked.front().find("в корзину: путь длиной"), std::string::npos) << ui_.asked.front();
  EXPECT_TRUE(fs().directoryExists(at(month)));
  // A checked deletion leaves each such file where it is, with why.
  std::vector<LeftEntry> left;
  ASSERT_TRUE(deleteChecked(FOF_ALLOWUNDO | FOF_NOCONFIRMATION, {raw}, left));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.front().path, raw);
  EXPECT_EQ(left.front().reason, "путь длиной 268 символов, а корзина Windows принимает только пути короче 260 символов");
  EXPECT_EQ(read(month + "\\0403011A.CR1"), "0403011A.CR1");

  // Without the Recycle Bin they go: checked ones one by one, a read-only
  // one after its question, then whole folders.
  left.clear();
  ASSERT_TRUE(deleteChecked(FOF_NOCONFIRMATION, {raw}, left));
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(fs().fileSize(raw), -1);
  ASSERT_TRUE(fs().setAttributes(at(month + "\\0403011A.TL1"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  ui_.asked.clear();
  ui_.answers = {IDYES, IDYES};
  ASSERT_TRUE(run(FO_DELETE, 0, {at(month + "\\0403011A.*")}));
  EXPECT_EQ(ui_.asked.size(), 2u);
  EXPECT_TRUE(fs().findFiles(at(month + "\\*"), faArchive).empty());
  ASSERT_TRUE(run(FO_DELETE, FOF_NOCONFIRMATION, {top}));
  EXPECT_FALSE(fs().directoryExists(top));
}

TEST_F(Win32ShellTest, ReadOnlyFilesAreAskedAboutOneByOne) {
  write("R.RE1", "r");
  ASSERT_TRUE(fs().setAttributes(at("R.RE1"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  ui_.answers = {IDYES, IDNO};
  EXPECT_FALSE(run(FO_DELETE, 0, {at("R.RE1")}));
  ASSERT_EQ(ui_.asked.size(), 2u);
  EXPECT_NE(ui_.asked.back().find("доступен только для чтения"), std::string::npos);
  EXPECT_EQ(read("R.RE1"), "r");
}

}  // namespace
