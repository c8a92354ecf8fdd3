// What an operator may not do, made real for tests that run as root: a
// file made immutable (which not even root may change, its extended
// attributes included), and this thread without the rights that let root
// read and search whatever the file modes say.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

/// Sets the host file's immutable flag (chattr +i) while it lives.
class ImmutableFile {
 public:
  explicit ImmutableFile(std::filesystem::path file);
  ~ImmutableFile();
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;

  bool set() const { return set_; }
  /// Why the flag could not be set ("" when set).
  const std::string& failure() const { return failure_; }

 private:
  std::filesystem::path file_;
  bool set_ = false;
  std::string failure_;
};

/// While it lives, the calling thread (and the threads it starts) lacks
/// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH: a file of mode 000 cannot be
/// read, as by an operator who is not root. Capabilities are the thread's
/// own, so the rest of the process keeps them.
class WithoutOverridingModes {
 public:
  WithoutOverridingModes();
  ~WithoutOverridingModes();
  WithoutOverridingModes(const WithoutOverridingModes&) = delete;
  WithoutOverridingModes& operator=(const WithoutOverridingModes&) = delete;

  bool dropped() const { return dropped_; }
  const std::string& failure() const { return failure_; }

 private:
  bool dropped_ = false;
  std::string failure_;
  unsigned effective_[2] = {0, 0};
};

}  // namespace testing_support
