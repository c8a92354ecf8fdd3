// The station the fuzz entry functions work on, set up once per process: the
// POSIX platform over a temporary folder whose "c" folder is drive C: and
// whose "diskN" folders are the diskettes of A: (300000 bytes each), and a
// Ui whose boxes are answered by the entry function running (never by a
// person, so that no input can wait for ever). Removed at the process's end.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/RefusingUi.h"
#include "platform/WinTypes.h"

namespace fuzz {

/// Ui for the fuzzers: every box goes to `answer` (Cancel when unset) and
/// every shell operation is cancelled at its first progress report; the
/// rest is refused.
class FuzzUi : public plat::RefusingUi {
 public:
  std::function<int(const std::string& text)> answer;
  int boxes = 0;  // boxes shown since the last reset

  int messageBox(const std::string& text, const std::string&, unsigned) override;
  bool shellProgress(unsigned long long, unsigned long long) override { return false; }
};

class FuzzStation {
 public:
  static constexpr uint64_t kDisketteCapacity = 300000;

  static FuzzStation& instance();

  std::filesystem::path cFolder() const { return folder_ / "c"; }
  /// The host folder of diskette n (1-based), created.
  std::filesystem::path disk(int n) const;
  /// Puts diskette n into A: (0: none).
  void insert(int n);
  /// Empties every diskette folder made so far and takes the diskette out.
  void clearDisks();
  /// The Ui, its answers cleared.
  FuzzUi& ui();

  /// Writes bytes to a host file (replacing it).
  static void writeFile(const std::filesystem::path& file, const std::string& bytes);

  ~FuzzStation();

 private:
  FuzzStation();
  std::filesystem::path folder_;
  FuzzUi ui_;
};

}  // namespace fuzz
