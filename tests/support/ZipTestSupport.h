// Test support of the archive component: a drive table in a temporary
// folder (C: fixed, A: a diskette drive whose media are folders) with the
// fake Ui (support/FakeUi.h), whose answers can swap diskettes, a small
// archive builder for hand-made cases, and runners for the real ZIP tools.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/FakeUi.h"
#include "platform/WinTypes.h"
#include "support/TempDir.h"

namespace ziptest {

/// The drive table of one test: C: a fixed drive, A: a diskette drive with
/// the given capacity whose media are folders disk1, disk2, ... (created on
/// demand); the current folder is C:\.
class ZipFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Re-declares the drive table with another diskette capacity.
  void setDisketteCapacity(std::optional<uint64_t> capacity);
  /// The host folder of diskette n (created).
  std::filesystem::path disk(int n) const;
  /// Puts diskette n into A: (0: no medium).
  void insert(int n);
  /// Scripted OK that first inserts diskette n.
  void okWithDisk(int n) {
    ui.boxAnswers.push_back({plat::IDOK, [this, n] { insert(n); }});
  }
  /// Host path of a C: path relative to its root ("X.ZIP").
  std::filesystem::path onC(const std::string& relative) const { return cHost / relative; }

  testing_support::TempDir tmp;
  testing_support::FakeUi ui;
  std::filesystem::path cHost;
  std::optional<uint64_t> capacity = 300000;
};

/// One entry of a hand-made archive (stored, no compression).
struct HandEntry {
  HandEntry(std::string name_, std::string data_, uint8_t host_ = 0, uint8_t madeBy_ = 20,
            uint16_t flags_ = 0, std::string comment_ = "", bool descriptor_ = false)
      : name(std::move(name_)), data(std::move(data_)), host(host_), madeBy(madeBy_), flags(flags_),
        comment(std::move(comment_)), descriptor(descriptor_) {}
  std::string name;          // stored bytes
  std::string data;
  uint8_t host = 0;          // version made by: host system
  uint8_t madeBy = 20;       // version made by: ZIP format version (20 = 2.0)
  uint16_t flags = 0;
  std::string comment;       // stored bytes
  bool descriptor = false;   // write a data descriptor (flag bit 3)
};

/// Builds an archive: `prefix` bytes, local headers and data, central
/// directory, end record, comment.
std::string buildArchive(const std::vector<HandEntry>& entries, const std::string& comment = "",
                         const std::string& prefix = "");

/// The archive with entry `index`'s central header pointing at `offset`
/// (from the archive's start): entries made to share or overlap records.
std::string repointEntry(std::string archive, size_t index, uint32_t offset);

/// A damaged archive of `count` central entries, names of one length
/// ("BOMB/00.BIN", ...), every one pointing at the first entry's local
/// record (`data`, stored).
std::string entriesAtOneRecord(int count, const std::string& data);

uint32_t crc32Of(const std::string& data);

/// Pseudo-random bytes (fixed seed), incompressible.
std::string randomBytes(size_t count, uint32_t seed);

/// Runs a shell command; its exit status, stdout and stderr in `output`.
int run(const std::string& command, std::string* output = nullptr);
/// Whether a program is on the PATH.
bool haveTool(const std::string& name);
/// 7-Zip's command ("7zz" of Debian's 7zip, else "7z"); "" when missing.
std::string sevenZip();
/// Single-quoted for the shell.
std::string quote(const std::string& text);

}  // namespace ziptest
