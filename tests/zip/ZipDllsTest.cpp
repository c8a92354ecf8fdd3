// The engine binding: loading and its version gate, the exec block's
// fields, and the callback's handling of every action.
#include <cmath>
#include <cstring>

#include "AddFixture.h"
#include "zip/ProgressForm.h"
#include "zip/Zip.h"
#include "zip/ZipDlls.h"

using namespace addtest;
using namespace ziptest;
namespace fs = std::filesystem;

namespace {
// These stand in for the engine's own version query through libraries->versionOverride. 159 and
// 160 sit on either side of the gate, so a change of the required version has to move both.
uint32_t ZIPDLL_CALL version159() { return 159; }
uint32_t ZIPDLL_CALL version160() { return 160; }
}  // namespace

class Binding : public AddFixture {};

TEST_F(Binding, LibraryPathRule) {
  // An empty directory yields the bare file name, and a separator is added only where the
  // directory lacks one, so both spellings of E:\BIN give the same path.
  EXPECT_EQ(ZipDllPath(""), "ZipDll.dll");
  EXPECT_EQ(ZipDllPath("E:\\BIN"), "E:\\BIN\\ZipDll.dll");
  EXPECT_EQ(ZipDllPath("E:\\BIN\\"), "E:\\BIN\\ZipDll.dll");

  // Each case starts from an unloaded engine with an empty load log, so loads[0] belongs to this
  // case. A failing case must still have reached the loader, which is why the log may not be empty
  // there either, but its path is not compared.
  struct Case {
    std::string directory;
    std::string loaded;  // path handed to the platform's loader
    bool ok;
  };
  const std::string bin = std::string(TALVERO_BIN_DIR) + "/libzipdll.so";
  // The second and third cases differ in letter case and in the trailing backslash, yet must reach
  // the same host file.
  for (const Case& c : {Case{"", bin, true}, Case{"E:\\BIN", bin, true}, Case{"E:\\bin\\", bin, true},
                        Case{"E:\\NOWHERE", "", false}}) {
    SCOPED_TRACE(c.directory);
    UnloadZipDll();
    libraries->loads.clear();
    TZip zip;
    zip.DllDirectory = c.directory;
    EXPECT_EQ(LoadZipDll(zip), c.ok);
    EXPECT_EQ(ZipDllLoaded(), c.ok);
    ASSERT_FALSE(libraries->loads.empty());
    if (c.ok) {
      // Canonical forms are compared because the same file may be spelled with different path
      // components.
      EXPECT_EQ(fs::weakly_canonical(libraries->loads[0]), fs::weakly_canonical(c.loaded));
    }
  }
}

// The loaded engine is shared by all TZip objects instead of belonging to the one that loaded it:
// a second load adds no entry to the log, and destroying an unrelated TZip unloads what `first`
// had loaded.
TEST_F(Binding, LoadsOnceUnloadsWithAnyComponentAndGatesTheVersion) {
  TZip first;
  ASSERT_TRUE(LoadZipDll(first));
  ASSERT_TRUE(LoadZipDll(first));
  EXPECT_EQ(libraries->loads.size(), 1u) << "not loaded again";
  { TZip other; }
  EXPECT_FALSE(ZipDllLoaded()) << "destroying any TZip unloads";
  EXPECT_EQ(libraries->unloads, 1);

  struct Case {
    const char* name;
    GetZipDllVersionFn version;
    bool hideExec;
    const char* outcome;  // "ok", "false" or the exception text
  };
  // The two refusals differ in kind. A wrong version throws with a message, while a library
  // without ZipDllExec makes LoadZipDll return false, so callers have to handle both.
  for (const Case& c : {Case{"159", &version159, false, "Ошибка версии ZipDll.dll или UnzDll.dll"},
                        Case{"160", &version160, false, "ok"},
                        Case{"no ZipDllExec", nullptr, true, "false"}}) {
    SCOPED_TRACE(c.name);
    UnloadZipDll();
    libraries->versionOverride = c.version;
    libraries->hideExec = c.hideExec;
    // Taken after the explicit UnloadZipDll, which releases the engine left by the accepted 160
    // case. The difference checked below therefore counts only the release made by the failed load
    // itself.
    int unloadsBefore = libraries->unloads;
    std::string outcome;
    try {
      outcome = LoadZipDll(first) ? "ok" : "false";
    } catch (const ZipException& e) {
      outcome = e.what();
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(ZipDllLoaded(), outcome == "ok");
    if (outcome != "ok") {
      EXPECT_EQ(libraries->unloads, unloadsBefore + 1) << "released at once";
    }
  }
}

// Add must fail without side effects when the engine cannot be loaded: the archive keeps its
// bytes, the file specs stay in the component and no temporary file remains.
TEST_F(Binding, AddReportsAMissingLibraryAndLeavesTheArchive) {
  writeMonth();
  TZip zip;
  zip.SetZipFileName(kArchive);
  const std::string before = testing_support::readHostFile(archiveHost());
  zip.DllDirectory = "E:\\NOWHERE";
  zip.FileSpecs = {"..\\RESULT\\0403\\*.*"};
  try {
    (void)zip.Add();
    ADD_FAILURE() << "no exception";
  } catch (const ZipException& e) {
    EXPECT_STREQ(e.what(), "Невозможно загрузить \"ZipDll.dll\".");
  }
  EXPECT_EQ(zip.FileSpecs.size(), 1u);
  EXPECT_EQ(testing_support::readHostFile(archiveHost()), before);
  EXPECT_TRUE(tempFiles().empty()) << "the backup is deleted";
}

// Switches in the block are 0 for off and -1 for on. In these rows recurse is on exactly where bit
// 0x04 is set (0x26 and 0x0C), and 0x10 is the one row that turns flag44 off. In 0x03 both low
// bits are set and update wins: freshen, which 0x01 alone turns on, goes back to 0.
TEST_F(Binding, ExecBlockFlagsFollowTheAddOptions) {
  struct Case {
    uint8_t options;
    bool password;
    int32_t f32, f44, f72, recurse, f84, update, freshen, encrypt;
  };
  const std::vector<Case> cases = {
      {0x26, false, 0, -1, 0, -1, 0, -1, 0, 0},
      {0x01, false, 0, -1, -1, 0, 0, 0, -1, 0},
      {0x03, false, 0, -1, -1, 0, 0, -1, 0, 0},
      {0x08, false, 0, -1, 0, 0, 0, 0, 0, 0},
      {0x0C, false, 0, -1, 0, -1, 0, 0, 0, 0},
      {0x10, false, 0, 0, -1, 0, 0, 0, 0, 0},
      {0xC0, true, -1, -1, -1, 0, -1, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.options));
    TZip zip;
    zip.AddOptions = c.options;
    if (c.password) zip.Password = "secret";
    ZipExecBlock block{};
    // 77 is an arbitrary token that only has to arrive in callerToken unchanged; the callback is
    // not invoked here.
    FillExecBlock(block, zip, 77);
    EXPECT_EQ(block.callerToken, 77u);
    EXPECT_EQ(block.version, 160u);
    EXPECT_EQ(block.callback, &EngineCallback);
    // These five fields, flag56 to deleteMode, are expected to be the same in every row, whatever
    // the options say.
    EXPECT_EQ(block.flag56, -1);
    EXPECT_EQ(block.level, 9);
    EXPECT_EQ(block.addMode, -1);
    EXPECT_EQ(block.flag212, 7);
    EXPECT_EQ(block.deleteMode, 0);
    EXPECT_EQ(block.flag32, c.f32);
    EXPECT_EQ(block.flag44, c.f44);
    EXPECT_EQ(block.flag72, c.f72);
    EXPECT_EQ(block.recurse, c.recurse);
    EXPECT_EQ(block.includeHidden, c.f84);
    EXPECT_EQ(block.update, c.update);
    EXPECT_EQ(block.freshen, c.freshen);
    EXPECT_EQ(block.encrypt, c.encrypt);
  }
}

/// A Ui that also answers the password input box.
class PasswordUi : public testing_support::FakeUi {
 public:
  std::vector<std::string> passwords;
  std::vector<std::string> prompts;
  // Answers are used up from the front, and an empty queue acts as a cancelled input box. The
  // prompt is recorded first, so a test can check it even when the box was cancelled.
  bool inputQuery(const std::string&, const std::string& prompt, std::string& value) override {
    prompts.push_back(prompt);
    if (passwords.empty()) return false;
    value = passwords.front();
    passwords.erase(passwords.begin());
    return true;
  }
};

// Plays the engine's part: each test sends callback records to a live TZip with an open progress
// dialog, then reads the reply from `record` and the effects from the component.
class Callback : public AddFixture {
 protected:
  void SetUp() override {
    AddFixture::SetUp();  // installs the platform the component needs
    // Must follow AddFixture::SetUp, and precede the component and its dialog, so that whatever
    // they ask goes to the scripted Ui.
    plat::ports().ui = &pui;
    zipHolder = std::make_unique<TZip>();
    token = std::make_unique<ZipCallerToken>(zip());
    zip().ProgressForm = std::make_unique<TProgressForm>(zip());
    zip().ProgressForm->Show();
  }
  void TearDown() override {
    EXPECT_EQ(pui.unanswered, std::vector<std::string>{}) << "dialogs without a scripted answer";
    // The token was made from the component, so it goes first. The fixture's own Ui is put back
    // before the base class tears down.
    token.reset();
    zipHolder.reset();
    plat::ports().ui = &ui;
    AddFixture::TearDown();
  }

  TZip& zip() { return *zipHolder; }

  // Every call starts from a zeroed record, so no reply leaks into the next one, and strncpy stops
  // one byte short to keep the terminator. The result is 0 to go on and -1 once the run has
  // failed.
  int32_t send(uint32_t action, int32_t number = 0, const std::string& text = "", int32_t answer = 0) {
    record = ZipCallbackRecord{};
    record.callerToken = token->value();
    record.action = action;
    record.number = number;
    record.answer = answer;
    std::strncpy(record.text, text.c_str(), sizeof record.text - 1);
    return EngineCallback(&record);
  }

  PasswordUi pui;
  std::unique_ptr<TZip> zipHolder;
  std::unique_ptr<ZipCallerToken> token;
  ZipCallbackRecord record{};
};

TEST_F(Callback, BatchProgressAndEndUpdateTheRunStateAndDialog) {
  std::vector<std::string> events;
  zip().OnZEDBeginFileEvent = [&](TZip&, const std::string& f, int32_t size, int32_t count, int32_t bytes) {
    events.push_back("begin " + f + " " + std::to_string(size) + " " + std::to_string(count) + " " + std::to_string(bytes));
  };
  zip().OnZEDProgressEvent = [&](TZip&, const std::string& f, int32_t done, int32_t total) {
    events.push_back("progress " + f + " " + std::to_string(done) + " " + std::to_string(total));
  };
  zip().OnZEDEndBatchEvent = [&](TZip&, int32_t skipped, int32_t count, int32_t bytes) {
    events.push_back("end " + std::to_string(skipped) + " " + std::to_string(count) + " " + std::to_string(bytes));
  };
  // A batch of zero bytes must still leave a usable scale, 1.0.
  EXPECT_EQ(send(ZCB_BATCH_BYTES, 0), 0);
  EXPECT_EQ(zip().ProgressScale, 1.0f);
  EXPECT_EQ(send(ZCB_BATCH_COUNT, 2), 0);
  // 131070 is twice 65535, the bar's maximum here, so positions are halved: 65535 bytes done
  // become 32767.5, which rounds to 32768.
  EXPECT_EQ(send(ZCB_BATCH_BYTES, 131070), 0);
  EXPECT_EQ(zip().ProgressForm->bar.Max, 65535);
  EXPECT_EQ(send(ZCB_SKIPPED, 0, "C:\\X"), 0);
  EXPECT_EQ(send(ZCB_BEGIN_FILE, 70000, "C:\\A.RE1"), 0);
  EXPECT_EQ(zip().ProgressForm->label.Caption, "C:\\A.RE1");
  EXPECT_EQ(send(ZCB_PROGRESS, 65535), 0);
  EXPECT_EQ(zip().BytesDone, 65535);
  EXPECT_EQ(zip().ProgressForm->bar.Position, 32768) << "32767.5 rounds to even";
  // Actions without a handler return 0 and raise no event; the complete event list compared below
  // would show one.
  for (uint32_t nothing : {0u, 4u, 7u, 12u, 99u}) EXPECT_EQ(send(nothing, 5, "x"), 0);
  EXPECT_EQ(send(ZCB_END_BATCH), 0);
  EXPECT_FALSE(zip().ProgressForm->Visible);
  EXPECT_EQ(events, (std::vector<std::string>{"begin C:\\A.RE1 70000 2 131070", "progress C:\\A.RE1 65535 131070",
                                              "end 1 2 131070"}));
  EXPECT_GT(pui.processed, 0) << "window messages are processed at every call";

  // Once AddFailed is set, the callback answers -1 before looking at the action, so the count of 9
  // is not stored.
  zip().AddFailed = true;
  EXPECT_EQ(send(ZCB_BATCH_COUNT, 9), -1);
  EXPECT_EQ(zip().BatchCount, 2) << "nothing is handled once the run failed";
}

TEST_F(Callback, PasswordQuestion) {
  pui.passwords = {"geheim"};
  // The number sent comes back reduced by one, 3 as 2 here and 1 as 0 below. It also picks the
  // prompt: 3 asks for a new password, 1 reports a wrong one.
  EXPECT_EQ(send(ZCB_PASSWORD, 3, "A.RE1"), 0);
  EXPECT_EQ(pui.prompts.back(), "Для \"A.RE1\" требуется новый пароль");
  EXPECT_STREQ(record.text, "geheim");
  EXPECT_EQ(record.answer, 1);
  EXPECT_EQ(record.number, 2);
  EXPECT_TRUE(zip().ProgressForm->Visible);

  struct Case {
    int followUp;
    bool failed;
  };
  // The only scripted password is used up, so the input box is cancelled and a yes/no box follows.
  // Yes lets the run go on without a password, No fails it; either way the 5 sent in `answer` is
  // replaced by 0.
  for (const Case& c : {Case{plat::IDYES, false}, Case{plat::IDNO, true}}) {
    SCOPED_TRACE(c.followUp);
    zip().AddFailed = false;
    pui.boxAnswers.push_back(c.followUp);
    EXPECT_EQ(send(ZCB_PASSWORD, 1, "A.RE1", 5), c.failed ? -1 : 0);
    EXPECT_EQ(pui.prompts.back(), "Неверный пароль, поробуйте еще ...");
    EXPECT_EQ(pui.boxes.back().flags, 0x24u);
    EXPECT_EQ(record.answer, 0);
    EXPECT_EQ(record.number, 0);
    EXPECT_EQ(zip().AddFailed, c.failed);
  }
}

TEST_F(Callback, CrcAndOverwriteQuestions) {
  struct Crc {
    int button;
    int32_t answer;
    bool failed;
  };
  // The record goes out with 7 in `answer`, so the Cancel row proves that cancelling leaves the
  // field alone and only marks the run as failed.
  for (const Crc& c : {Crc{plat::IDYES, 1, false}, Crc{plat::IDNO, 0, false}, Crc{plat::IDCANCEL, 7, true}}) {
    SCOPED_TRACE(c.button);
    zip().AddFailed = false;
    pui.boxAnswers.push_back(c.button);
    send(ZCB_CRC_ERROR, 0, "A.RE1", 7);
    EXPECT_EQ(pui.boxes.back().text, "\"A.RE1\" может быть поврежден (ошибка CRC).\nИзвлечь его? ...");
    EXPECT_EQ(pui.boxes.back().flags, 0x123u);
    EXPECT_EQ(record.answer, c.answer);
    EXPECT_EQ(zip().AddFailed, c.failed);
  }

  struct Overwrite {
    uint8_t mode;
    int32_t olderBit;
    int button;  // 0: no question expected
    int32_t number;
    unsigned flags;
  };
  // Mode 1 decides by the bit in `answer`, mode 0 overwrites even when that bit is 0, and mode 8
  // asks, with box flags that depend on the bit. The number is sent as 5, so a 0 or 1 must come
  // from the callback.
  for (const Overwrite& c : {Overwrite{1, 1, 0, 1, 0}, Overwrite{1, 0, 0, 0, 0}, Overwrite{0, 0, 0, 1, 0},
                             Overwrite{8, 1, plat::IDYES, 1, 0x43}, Overwrite{8, 0, plat::IDNO, 0, 0x113},
                             Overwrite{8, 0, plat::IDCANCEL, 0, 0x113}}) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.olderBit) + "/" + std::to_string(c.button));
    zip().AddFailed = false;
    zip().OverwriteMode = c.mode;
    // Counted before the call so that the rows without a button prove that no box appeared.
    size_t boxes = pui.boxes.size();
    if (c.button) pui.boxAnswers.push_back(c.button);
    send(ZCB_OVERWRITE, 5, "A.RE1", c.olderBit);
    EXPECT_EQ(record.number, c.number);
    EXPECT_EQ(pui.boxes.size(), boxes + (c.button ? 1 : 0));
    if (c.button) {
      EXPECT_EQ(pui.boxes.back().flags, c.flags);
    }
    EXPECT_EQ(zip().AddFailed, c.button == plat::IDCANCEL);
  }
}
