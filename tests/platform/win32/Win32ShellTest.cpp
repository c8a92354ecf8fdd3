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
