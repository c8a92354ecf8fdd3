// Locks between programs: held by a real other process (util-linux flock),
// taken again within this one, free again when the holder ends, however it
// ends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "PosixFixture.h"
#include "platform/posix/AdvisoryLock.h"

namespace platform_tests {
namespace {

/// Whether another process could take the lock file right now.
bool otherProcessCanLock(const std::string& lockFile) {
  const std::string command = "flock -n -E 7 '" + lockFile + "' true";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(PosixDrives, ALockKeepsOtherProgramsOutUntilItIsReleased) {
  const std::string lockFile = plat::posix::lockFileOf((c / "ARCHIVE/SET.ZIP").string());
  {
    auto lock = fs().lockExclusive("C:\\ARCHIVE\\SET.ZIP");  // the file need not exist
    ASSERT_TRUE(lock) << plat::lastError().message;
    EXPECT_FALSE(otherProcessCanLock(lockFile));
    // Names differ only in case: the same file, the same lock.
    auto again = fs().lockExclusive("c:\\archive\\set.zip");
    ASSERT_TRUE(again) << "this program may take its own lock again";
    again.reset();
    EXPECT_FALSE(otherProcessCanLock(lockFile)) << "still held once";
    auto other = fs().lockExclusive("C:\\ARCHIVE\\OTHER.ZIP");
    EXPECT_TRUE(other) << "another name is another lock";
  }
  EXPECT_FALSE(std::filesystem::exists(lockFile)) << "a released lock leaves no file behind";
  EXPECT_TRUE(otherProcessCanLock(lockFile));
}

TEST_F(PosixDrives, ALockHeldByAnotherProcessIsRefusedAndFreedWhenItIsKilled) {
  const std::string lockFile = plat::posix::lockFileOf((c / "SET.ZIP").string());
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::execlp("flock", "flock", "-o", lockFile.c_str(), "sleep", "60", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Wait until the holder has it.
  for (int i = 0; i < 500 && otherProcessCanLock(lockFile); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(fs().lockExclusive("C:\\SET.ZIP"));
  EXPECT_EQ(plat::lastError().code, EWOULDBLOCK);
  EXPECT_NE(plat::lastError().message.find("C:\\SET.ZIP"), std::string::npos) << plat::lastError().message;

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  auto lock = fs().lockExclusive("C:\\SET.ZIP");
  for (int i = 0; i < 500 && !lock; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lock = fs().lockExclusive("C:\\SET.ZIP");
  }
  EXPECT_TRUE(lock) << plat::lastError().message;
}

}  // namespace
}  // namespace platform_tests
