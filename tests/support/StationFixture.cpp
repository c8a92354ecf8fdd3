/*
 * Sets up the drive table and ports before each test, then installs the fixture's own Ui and clock
 * over them. TearDown first checks that no dialog went unanswered, then takes these two out of the
 * ports again.
 */
#include "support/StationFixture.h"

#include "platform/DateTime.h"
#include "platform/posix/PosixPlatform.h"
#include "support/DriveTable.h"
#include "support/Succeeded.h"

void StationTest::SetUp() {
  // Saved before install() changes the ports, so TearDown has the earlier Ui and clock to put
  // back.
  saved_ = plat::ports();
  tmp.make("config");
  for (const char* folder : {"c/STATION/RESULT", "c/STATION/DATA", "c/STATION/BACKUP", "a", "net", "cd", "ram"})
    tmp.make(folder);

  // The program runs in the station's BACKUP folder.
  std::filesystem::current_path(tmp.path() / "c/STATION/BACKUP");
  ASSERT_TRUE(testing_support::succeeded(plat::posix::install((tmp.path() / "config").string())));
  ASSERT_TRUE(testing_support::succeeded(testing_support::DriveTable()
              .fixed('C', tmp.path() / "c")
              .removable('A', tmp.path() / "a")
              .add('N', tmp.path() / "net", plat::DRIVE_REMOTE)
              .add('E', tmp.path() / "cd", plat::DRIVE_CDROM)
              .add('R', tmp.path() / "ram", plat::DRIVE_RAMDISK)
              .install()));

  clock.value = plat::encodeDateTime({2001, 4, 5, 14, 3, 27, 0});
  plat::ports().ui = &ui;
  plat::ports().clock = &clock;
}

void StationTest::TearDown() {
  EXPECT_EQ(ui.unanswered, std::vector<std::string>{}) << "dialogs without a scripted answer";
  // ui and clock are members and go with the fixture; the ports must not point to them after that.
  plat::ports().ui = saved_.ui;
  plat::ports().clock = saved_.clock;
}

void StationTest::writeConfig(const std::string& name, const std::string& text) const {
  tmp.write("config/" + name, text);
}

void StationTest::runFrom(const std::string& relativeHostDir) const {
  // A failed ASSERT returns only from this function: the test is marked as failed, but its body
  // goes on.
  ASSERT_TRUE(testing_support::succeeded(plat::posix::setCurrentHostDir((tmp.path() / relativeHostDir).string())));
}
