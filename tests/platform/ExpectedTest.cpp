// Expected and Status: a set-up step's answer keeps the whole error, and a
// call site cannot read it as a truth value by mistake.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/Expected.h"

namespace {

// "nullopt meant success" would read the other way round through a
// conversion to bool: there is none, success is asked with ok().
static_assert(!std::is_convertible_v<plat::Status, bool>);
static_assert(!std::is_constructible_v<bool, plat::Status>);
static_assert(!std::is_constructible_v<bool, plat::Expected<std::string>>);

TEST(Expected, KeepsTheValueOrTheWholeError) {
  const plat::Expected<std::string> value = std::string("C:\\STATION");
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value, "C:\\STATION");
  EXPECT_THROW((void)value.error(), std::bad_variant_access);

  const plat::Expected<std::string> failed = plat::PlatformError{EACCES, "/etc/talvero", "Не удается прочитать"};
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().code, EACCES);
  EXPECT_EQ(failed.error().path, "/etc/talvero");
  EXPECT_EQ(failed.error().message, "Не удается прочитать");
  EXPECT_THROW((void)failed.value(), std::bad_variant_access);
}

TEST(Expected, AStatusIsSuccessUntilGivenAnError) {
  EXPECT_TRUE(plat::Status{}.ok());
  const plat::Status failed = plat::failure("drive table: drive C: is given twice");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().code, 0);
  EXPECT_EQ(failed.error().message, "drive table: drive C: is given twice");
}

}  // namespace
