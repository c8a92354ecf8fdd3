// Media with a Capacity fill up like real ones: writes, growing truncations,
// copies and moves onto them stop at the capacity with ENOSPC ("disk full"),
// writing nothing past it; a drive without a Capacity takes what the host
// file system takes.
#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "PosixFixture.h"
#include "support/DriveTable.h"

namespace platform_tests {
namespace {

using namespace plat;
namespace fsys = std::filesystem;

// A: a 1000-byte diskette, D: a fixed disk of 2000 bytes, C: unlimited.
class SmallMedia : public PosixDrives {
 protected:
  void SetUp() override {
    PosixDrives::SetUp();
    d = temp.make("d");
    ASSERT_TRUE(testing_support::succeeded(
        testing_support::DriveTable().fixed('C', c).removable('A', disk1, 1000).add('D', d, DRIVE_FIXED, 2000).install()));
  }

  static void expectDiskFull(const char* drive) {
    EXPECT_EQ(lastError().code, ENOSPC);
    EXPECT_NE(lastError().message.find("disk full"), std::string::npos) << lastError().message;
    EXPECT_NE(lastError().message.find(std::string("drive ") + drive), std::string::npos) << lastError().message;
  }

  /// Host files below a folder ("" for none), hidden ones included.
  static std::vector<std::string> filesIn(const fsys::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fsys::recursive_directory_iterator(folder))
      if (e.is_regular_file()) names.push_back(fsys::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fsys::path d;
};

struct Medium {
  const char* drive;
  const char* root;
  uint64_t capacity;
};
const Medium kLimited[] = {{"A:", "A:\\", 1000}, {"D:", "D:\\", 2000}};

TEST_F(SmallMedia, WritesStopAtTheCapacityAndTheLastWriteIsShort) {
  for (const auto& m : kLimited) {
    SCOPED_TRACE(m.drive);
    const std::string name = std::string(m.root) + "DATA.BIN";
    const std::string block(m.capacity / 4, 'b');
    auto f = fs().open(name, OpenMode::Create);
    ASSERT_TRUE(f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f->write(block.data(), int64_t(block.size())), int64_t(block.size()));
    // A quarter and a half more: the quarter that fits is written, the
    // count tells the rest was not.
    const std::string more(block.size() * 2, 'm');
    EXPECT_EQ(f->write(more.data(), int64_t(more.size())), int64_t(block.size()));
    expectDiskFull(m.drive);
    EXPECT_EQ(f->write("x", 1), -1);  // full to the last byte
    expectDiskFull(m.drive);
    EXPECT_EQ(f->size(), int64_t(m.capacity));
    EXPECT_EQ(volumes().freeSpace(m.root), 0u);
    // Overwriting what is there takes no room.
    ASSERT_TRUE(f->seek(0));
    EXPECT_EQ(f->write("head", 4), 4);
    ASSERT_TRUE(f->close());
  }
  // Without a Capacity the host's own room is the limit.
  auto f = fs().open("C:\\BIG.BIN", OpenMode::Create);
  ASSERT_TRUE(f);
  const std::string big(5000, 'c');
  EXPECT_EQ(f->write(big.data(), int64_t(big.size())), 5000);
}

TEST_F(SmallMedia, TruncationsAppendsAndGapsCountLikeWrites) {
  auto f = fs().open("A:\\LOG.TXT", OpenMode::Create);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->truncate(1001));  // a grown file takes room, all or nothing
  expectDiskFull("A:");
  EXPECT_EQ(f->size(), 0);
  ASSERT_TRUE(f->truncate(900));
  ASSERT_TRUE(f->seek(1000));  // a write past the end fills the gap too
  EXPECT_EQ(f->write("0123456789", 10), -1);
  expectDiskFull("A:");
  EXPECT_EQ(f->size(), 900);
  ASSERT_TRUE(f->truncate(100));  // shrinking gives the room back
  ASSERT_TRUE(f->close());
  EXPECT_EQ(volumes().freeSpace("A:\\"), 900u);

  f = fs().open("A:\\LOG.TXT", OpenMode::Append);
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->seek(0));  // appending writes at the end whatever the position
  const std::string line(600, 'l');
  EXPECT_EQ(f->write(line.data(), 600), 600);
  EXPECT_EQ(f->write(line.data(), 600), 300);
  expectDiskFull("A:");
  ASSERT_TRUE(f->close());
  EXPECT_EQ(fs().fileSize("A:\\LOG.TXT"), 1000);
}

// A label is a file on the disk: a writer that measured the room before
// labelling the disk would run out of it at the end.
TEST_F(SmallMedia, TheLabelTakesRoomLikeAnyFile) {
  ASSERT_TRUE(volumes().setVolumeLabel("A:\\", "PKBACK# 001"));
  EXPECT_EQ(volumes().freeSpace("A:\\"), 1000u - 12u);
  auto f = fs().open("A:\\SET.ZIP", OpenMode::Create);
  ASSERT_TRUE(f);
  const std::string block(1000, 'b');
  EXPECT_EQ(f->write(block.data(), 1000), 988);
  expectDiskFull("A:");
  ASSERT_TRUE(f->close());
  EXPECT_FALSE(volumes().setVolumeLabel("A:\\", "PKBACK# 0012"));  // one byte more than is left
  expectDiskFull("A:");
  EXPECT_EQ(volumes().volumeLabel("A:\\"), "PKBACK# 001");
  ASSERT_TRUE(volumes().setVolumeLabel("A:\\", "PKBACK# 002"));  // the same size
  ASSERT_TRUE(fs().deleteFile("A:\\SET.ZIP"));
  ASSERT_TRUE(volumes().setVolumeLabel("A:\\", ""));
  EXPECT_EQ(volumes().freeSpace("A:\\"), 1000u);
}

TEST_F(SmallMedia, OpenFilesShareTheFigureAndRoomFreedElsewhereCounts) {
  auto first = fs().open("A:\\ONE.BIN", OpenMode::Create);
  auto second = fs().open("A:\\TWO.BIN", OpenMode::Create);
  ASSERT_TRUE(first && second);
  const std::string block(600, 'b');
  EXPECT_EQ(first->write(block.data(), 600), 600);
  EXPECT_EQ(second->write(block.data(), 600), 400);  // the first file's bytes count
  expectDiskFull("A:");

  // Room freed behind the layer's back is found when a write needs it.
  ASSERT_TRUE(first->close());
  fsys::remove(disk1 / "ONE.BIN");
  EXPECT_EQ(second->write(block.data(), 600), 600);
  ASSERT_TRUE(second->close());

  // A medium filled by another program is measured when a file is opened.
  fsys::remove(disk1 / "TWO.BIN");
  EXPECT_EQ(volumes().freeSpace("A:\\"), 1000u);
  temp.write("disk1/OTHER.BIN", std::string(990, 'o'));
  auto third = fs().open("A:\\THREE.BIN", OpenMode::CreateNew);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->write(block.data(), 20), 10);
  expectDiskFull("A:");
}

TEST_F(SmallMedia, CopiesAndMovesThatDoNotFitLeaveNothingBehind) {
  onC("SMALL.ZIP", std::string(400, 's'));
  onC("LARGE.ZIP", std::string(1200, 'l'));
  onC("HALF.ZIP", std::string(700, 'h'));

  ASSERT_TRUE(fs().copyFile("C:\\SMALL.ZIP", "A:\\SMALL.ZIP", true));
  EXPECT_FALSE(fs().copyFile("C:\\LARGE.ZIP", "A:\\LARGE.ZIP", true));
  expectDiskFull("A:");
  EXPECT_FALSE(fs().copyFile("C:\\HALF.ZIP", "A:\\HALF.ZIP", true));  // 400 + 700
  expectDiskFull("A:");
  // A replaced file gives its room back only once the copy is complete:
  // the copy is written beside it first.
  EXPECT_FALSE(fs().copyFile("C:\\HALF.ZIP", "A:\\SMALL.ZIP", false));
  expectDiskFull("A:");
  EXPECT_EQ(testing_support::readHostFile(disk1 / "SMALL.ZIP"), std::string(400, 's'));
  EXPECT_EQ(filesIn(disk1), std::vector<std::string>{"SMALL.ZIP"});  // no temporary copy left
  ASSERT_TRUE(fs().copyFile("C:\\SMALL.ZIP", "A:\\SMALL.ZIP", false));  // 400 beside 400
  EXPECT_EQ(volumes().freeSpace("A:\\"), 600u);

  // A move from another drive brings its bytes; within the drive it is free.
  EXPECT_FALSE(fs().renameFile("C:\\HALF.ZIP", "A:\\HALF.ZIP"));
  expectDiskFull("A:");
  EXPECT_TRUE(fsys::exists(c / "HALF.ZIP"));
  EXPECT_FALSE(fs().renameFile("C:\\HALF.ZIP", "A:\\SMALL.ZIP", true));  // replaced only after
  EXPECT_EQ(testing_support::readHostFile(disk1 / "SMALL.ZIP"), std::string(400, 's'));
  ASSERT_TRUE(fs().forceDirectories("C:\\SUB"));
  onC("SUB/PART.ZIP", std::string(700, 'p'));
  EXPECT_FALSE(fs().renameFile("C:\\SUB", "A:\\SUB"));  // a folder brings all it holds
  expectDiskFull("A:");
  ASSERT_TRUE(fs().copyFile("C:\\SMALL.ZIP", "A:\\MORE.ZIP", true));
  ASSERT_TRUE(fs().renameFile("A:\\MORE.ZIP", "A:\\MOVED.ZIP"));  // takes no more room
  EXPECT_EQ(volumes().freeSpace("A:\\"), 200u);
  ASSERT_TRUE(fs().renameFile("A:\\MOVED.ZIP", "C:\\MOVED.ZIP"));  // moving off frees it
  ASSERT_TRUE(fs().renameFile("C:\\HALF.ZIP", "D:\\HALF.ZIP"));
  EXPECT_EQ(volumes().freeSpace("D:\\"), 1300u);
  ASSERT_TRUE(fs().copyFile("C:\\LARGE.ZIP", "D:\\LARGE.ZIP", true));  // a fixed disk fills alike
  EXPECT_FALSE(fs().copyFile("C:\\MOVED.ZIP", "D:\\MOVED.ZIP", true));
  expectDiskFull("D:");
  EXPECT_EQ(filesIn(d), (std::vector<std::string>{"HALF.ZIP", "LARGE.ZIP"}));

  // Without a Capacity nothing is counted.
  onC("HUGE.ZIP", std::string(5000, 'u'));
  ASSERT_TRUE(fs().forceDirectories("C:\\COPY"));
  EXPECT_TRUE(fs().copyFile("C:\\HUGE.ZIP", "C:\\COPY\\HUGE.ZIP", true));
}

}  // namespace
}  // namespace platform_tests
