// An Expected or Status as a test assertion: ASSERT_TRUE(succeeded(x))
// prints the error's message when x failed.
#pragma once

#include <gtest/gtest.h>

#include "platform/Expected.h"

namespace testing_support {

template <class T>
::testing::AssertionResult succeeded(const plat::Expected<T>& result) {
  if (result.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.error().message;
}

}  // namespace testing_support
