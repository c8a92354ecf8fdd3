// Drive and path utilities and the progress dialog's logic.
#include <climits>
#include <fstream>

#include "support/ZipTestSupport.h"
#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"
#include "zip/DriveUtils.h"
#include "zip/ProgressForm.h"
#include "zip/Zip.h"

using namespace ziptest;

// Checks the path helpers with plain tables, then the drive functions and the progress window
// against simulated drives and a recorded user interface. `insert` chooses which diskette folder
// stands behind A:, with 0 emptying the drive, and `okWithDisk` queues answers that change the
// disk when a prompt appears. The tests prepare labels, capacity and files first, then call the
// function and compare its result with that state. The disk in the drive carries over from one
// step to the next within a test, so the order of inserting, labelling and asking matters.
TEST(PathUtilities, AddBackslashSlashesAndExpandSpec) {
  struct Case {
    const char* in;
    const char* out;
  };
  // An empty path stays empty: a backslash added to it would turn a relative name into a rooted
  // one.
  for (const Case& c : {Case{"A:", "A:\\"}, Case{"C:\\X\\", "C:\\X\\"}, Case{"", ""},
                        Case{"C:\\X", "C:\\X\\"}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(AddBackslash(c.in), c.out);
  }
  EXPECT_EQ(SlashesToBackslashes("RESULT/0403/X.RE1"), "RESULT\\0403\\X.RE1");

  struct ExpandCase {
    const char* base;
    const char* mask;
    const char* out;
  };
  // Joining is purely textual: `..` stays in the result unresolved, and an empty base adds no
  // backslash in front of the mask.
  for (const ExpandCase& c : {
           ExpandCase{"C:\\BASE", "\\ABS\\*.*", "\\ABS\\*.*"},   // rooted: unchanged
           ExpandCase{"C:\\BASE", "D:\\X\\*.TL?", "D:\\X\\*.TL?"},  // drive letter: unchanged
           ExpandCase{"C:\\BASE", "..\\R\\*.RE?", "C:\\BASE\\..\\R\\*.RE?"},
           ExpandCase{"C:\\BASE\\", "X.TXT", "C:\\BASE\\X.TXT"},  // one backslash only
           ExpandCase{"C:\\BASE", "\\A", "C:\\BASE\\\\A"},        // two characters: relative
           ExpandCase{"C:\\BASE", "D:", "C:\\BASE\\D:"},
           ExpandCase{"", "X.TXT", "X.TXT"},
       }) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.mask);
    EXPECT_EQ(ExpandSpec(c.base, c.mask), c.out);
  }
}

class DriveUtilities : public ZipFixture {};

TEST_F(DriveUtilities, SpanDiskNumberReadsOnlySetLabelsOfRemovableDisks) {
  tmp.write("disk1/SET.ZIP", "x");
  tmp.write("c/SET.ZIP", "x");
  struct Case {
    const char* path;
    const char* label;  // of the diskette; nullptr: no medium
    int32_t number;
  };
  // 0 is the answer for every refusal, while an accepted label gives its digits as a decimal
  // number, so 007 becomes 7.
  for (const Case& c : {
           Case{"A:\\SET.ZIP", "PKBACK# 007", 7},
           Case{"A:\\SET.ZIP", "PKBACK# 123", 123},
           Case{"A:\\MISSING.ZIP", "PKBACK# 007", 0},  // file missing
           Case{"A:\\SET.ZIP", "PKBACK#007", 0},       // no blank after '#'
           Case{"A:\\SET.ZIP", "PKBACK# 0A7", 0},      // not digits
           Case{"A:\\SET.ZIP", "PKBACK# ", 0},
           Case{"A:\\SET.ZIP", "", 0},
           Case{"A:\\SET.ZIP", nullptr, 0},            // empty drive
           Case{"C:\\SET.ZIP", "PKBACK# 007", 0},      // fixed disk
       }) {
    SCOPED_TRACE(std::string(c.path) + " / " + (c.label ? c.label : "<no medium>"));
    // The label is written to the medium in the drive, so the diskette goes in first; a null label
    // leaves the drive empty and skips the labelling.
    insert(c.label ? 1 : 0);
    if (c.label) {
      ASSERT_TRUE(plat::volumes().setVolumeLabel("A:\\", c.label));
    }
    // The fixed disk gets a valid set label too, so its 0 comes from the kind of drive and not
    // from a missing label. A C: row must therefore have a label.
    if (c.path[0] == 'C') {
      ASSERT_TRUE(plat::volumes().setVolumeLabel("C:\\", c.label));
    }
    EXPECT_EQ(SpanDiskNumber(c.path), c.number);
  }
}

TEST_F(DriveUtilities, FreeDiskSpaceNeedsADriveRootAndIsCapped) {
  setDisketteCapacity(1457664);
  // X.ZIP need not exist, since only the drive root of the path counts.
  EXPECT_EQ(FreeDiskSpace("A:\\X.ZIP"), 1457664);
  tmp.write("disk1/BIG", std::string(1000, 'x'));
  EXPECT_EQ(FreeDiskSpace("A:\\"), 1457664 - 1000);
  EXPECT_EQ(FreeDiskSpace("\\\\server\\share\\X.ZIP"), 0);
  // Without a backslash after the colon there is no drive root, hence 0.
  EXPECT_EQ(FreeDiskSpace("A:X.ZIP"), 0);
  EXPECT_EQ(FreeDiskSpace(""), 0);
  insert(0);
  EXPECT_EQ(FreeDiskSpace("A:\\"), 0);  // no medium

  // A medium above 2 GB is reported as the largest 32-bit value, not wrapped.
  for (uint64_t big : {uint64_t{INT32_MAX}, uint64_t{INT32_MAX} + 1, uint64_t{4294967296} + 10}) {
    SCOPED_TRACE(big);
    setDisketteCapacity(big);
    insert(2);
    auto real = plat::volumes().freeSpace("A:\\");
    ASSERT_TRUE(real);
    // The expected value starts from what the port itself reports. Free space of 4294967306 would
    // wrap to 10, which is not negative, so only this comparison would notice it; 2147483648 would
    // wrap to a negative number.
    EXPECT_EQ(FreeDiskSpace("A:\\"), static_cast<int32_t>(std::min<uint64_t>(*real, INT32_MAX)));
    EXPECT_GE(FreeDiskSpace("A:\\"), 0);
  }
}

TEST_F(DriveUtilities, VolumeLabelOfFailsWithoutMedium) {
  std::string label = "stale";
  ASSERT_TRUE(plat::volumes().setVolumeLabel("A:\\", "DATA"));
  EXPECT_TRUE(VolumeLabelOf("A:", label));
  EXPECT_EQ(label, "DATA");
  insert(0);
  EXPECT_FALSE(VolumeLabelOf("A:", label));
  // The label still held DATA from the successful call, so this shows that a failure clears it.
  EXPECT_EQ(label, "");
  EXPECT_FALSE(VolumeLabelOf("Q:", label));
}

TEST_F(DriveUtilities, AskForDiskPromptsUntilTheRightDiskOrCancel) {
  for (int n : {1, 2, 3}) {
    tmp.write("disk" + std::to_string(n) + "/SET.ZIP", "x");
    insert(n);
    ASSERT_TRUE(plat::volumes().setVolumeLabel("A:\\", "PKBACK# 00" + std::to_string(n)));
  }
  // The loop left disk 3 in the drive. With the right disk already there, no prompt may appear.
  insert(1);
  EXPECT_TRUE(AskForDisk("A:\\SET.ZIP", 1));
  EXPECT_TRUE(ui.boxes.empty());

  okWithDisk(2);  // the wrong disk: asked again
  okWithDisk(3);
  EXPECT_TRUE(AskForDisk("A:\\SET.ZIP", 3));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text,
            "Вставьте [ Диск 3 ] архива Zip в дисковод\nпрежде чем нажать [ OK ] для продолжения ...");
  EXPECT_EQ(ui.boxes[0].caption, "Тальвира");
  EXPECT_EQ(ui.boxes[0].flags, 0x41u);

  // Disk 3 is still in the drive and no answers are queued, so the single prompt goes unanswered.
  EXPECT_FALSE(AskForDisk("A:\\SET.ZIP", 1));  // no answer: Cancel
  EXPECT_EQ(ui.takeUnanswered().size(), 1u);
}

TEST_F(DriveUtilities, TempFilesGoToTheTemporaryFolder) {
  auto temp = tmp.make("c/TEMP");
  const char* old = std::getenv("TMPDIR");
  // The value is copied because changing the environment may invalidate the pointer from `getenv`;
  // `old` is later only tested for null.
  std::string saved = old ? old : "";
  ::setenv("TMPDIR", temp.c_str(), 1);
  EXPECT_EQ(TempFolder(), "C:\\TEMP\\");
  std::string first = MakeTempFile();
  std::string second = MakeTempFile();
  EXPECT_NE(first, second);
  for (const auto& file : {first, second}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(file.rfind("C:\\TEMP\\ZZZ", 0) == 0 || file.rfind("C:\\TEMP\\zzz", 0) == 0, true);
    // The file already exists, empty, when its name is returned.
    EXPECT_EQ(plat::fs().fileSize(file), 0);
  }
  TZip zip;
  EXPECT_EQ(zip.TempDirectory, "C:\\TEMP\\");
  // An unset variable and an empty one are restored differently. The checks above do not end the
  // test on failure; one that did would leave TMPDIR changed.
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

TEST_F(DriveUtilities, ProgressDialogLayoutAndCancel) {
  TZip zip;
  ui.main = {100, 50, 640, 480};
  TProgressForm form(zip);
  EXPECT_EQ(form.Caption, "Тальвира");
  // 100 + (640 - 300) / 2 = 270, and the top is 50 + (480 - 100) / 2 = 240, for a window of 300 by
  // 100.
  EXPECT_EQ(form.Bounds.left, 100 + (640 - 300) / 2);
  EXPECT_EQ(form.Bounds.top, 50 + (480 - 100) / 2);
  EXPECT_EQ(form.label.Left, 10);
  EXPECT_EQ(form.label.Top, 15);
  EXPECT_EQ(form.label.Caption, "подождите ...");
  EXPECT_EQ(form.bar.Left, 10);
  EXPECT_EQ(form.bar.Top, 35);
  EXPECT_EQ(form.button.Left, (300 - form.button.Width) / 2);  // centred
  EXPECT_EQ(form.button.Caption, "&Отмена");
  EXPECT_TRUE(form.button.Default);

  form.ShowFileName("a rather long file name that does not fit the label of the dialog.txt");
  EXPECT_EQ(form.label.Left, 10);
  form.SetProgressMax(65535);
  // 32768 is one above the largest signed 16-bit value, so a position kept in that type would not
  // come back unchanged.
  form.SetProgressPosition(32768);
  EXPECT_EQ(form.bar.Max, 65535);
  EXPECT_EQ(form.bar.Position, 32768);

  form.Show();
  EXPECT_TRUE(form.Visible);
  // Cancelling sets the flag on the TZip the form was built with and hides the window.
  form.bnCancelClick();
  EXPECT_TRUE(zip.AddFailed);
  EXPECT_FALSE(form.Visible);
  EXPECT_EQ(ui.hidden, 1);

  // Without a main window: centred on the work area (odd sizes truncate).
  ui.main = {};
  ui.work = {0, 0, 1023, 767};
  TProgressForm centred(zip);
  // 723 / 2 gives 361 and 667 / 2 gives 333.
  EXPECT_EQ(centred.Bounds.left, (1023 - 300) / 2);
  EXPECT_EQ(centred.Bounds.top, (767 - 100) / 2);
}
