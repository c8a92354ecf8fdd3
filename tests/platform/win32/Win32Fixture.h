// A fresh folder for one Win32 port test, named as the logic names it (a
// Windows path in UTF-8), with the ports installed; removed afterwards with
// everything in it, read-only files included.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace win32_testing {

class Win32Fixture : public ::testing::Test {
 public:
  Win32Fixture();
  ~Win32Fixture() override;

  plat::FileSystem& fs();
  /// The folder's path + "\" + `relative`.
  std::string at(const std::string& relative) const { return base_ + "\\" + relative; }
  /// Writes a file through the port (folders above it must exist).
  void write(const std::string& relative, const std::string& bytes);
  /// Reads a file through the port ("" when it cannot be read).
  std::string read(const std::string& relative);
  /// Makes, through the port, a folder whose full path is `length`
  /// characters long as Windows counts them (levels of Cyrillic names);
  /// answers it relative to the test's folder.
  std::string deepFolder(size_t length);

  testing_support::TempDir dir_;
  std::string base_;  // the folder, a full Windows path
};

/// ZIP's CRC-32 of the bytes.
uint32_t crcOf(const std::string& bytes);

}  // namespace win32_testing
