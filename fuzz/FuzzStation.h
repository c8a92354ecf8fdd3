// The station the fuzz entry functions work on, set up once per process: the
// POSIX platform over a temporary folder whose "c" folder is drive C: and
// whose "diskN" folders are the diskettes of A: (300000 bytes each), and a
// Ui whose boxes are answered by the entry function running (never by a
// person, so that no input can wait for ever). Removed at the process's end.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/Ui.h"
#include "platform/WinTypes.h"

namespace fuzz {

/// Ui for the fuzzers: every box goes to `answer` (Cancel when unset); the
/// rest does nothing.
class FuzzUi : public plat::Ui {
 public:
  std::function<int(const std::string& text)> answer;
  int boxes = 0;  // boxes shown since the last reset

  bool findWindowByClass(const std::string&) override { return false; }
  void setApplicationTitle(const std::string&) override {}
  std::string applicationTitle() override { return "fuzz"; }
  void setMainCaption(const std::string&) override {}
  int messageBox(const std::string& text, const std::string&, unsigned) override;
  void showMessage(const std::string&) override {}
  bool inputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  void messageBeep(unsigned) override {}
  void showException(const std::string&) override {}
  int showMonthDialog(TfmMonth&) override { return plat::IDCANCEL; }
  int shellQuestion(const std::string&, const std::string&, unsigned) override { return plat::IDCANCEL; }
  void shellBegin(unsigned, unsigned, const std::string&) override {}
  bool shellProgress(unsigned long long, unsigned long long) override { return false; }
  void shellEnd() override {}
  void progressShow(TProgressForm&) override {}
  void progressHide(TProgressForm&) override {}
  void progressUpdate(TProgressForm&) override {}
  plat::Rect workArea() override { return {}; }
  plat::Rect mainWindowRect() override { return {}; }
  void processMessages() override {}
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
