// The window shown while a restore writes and checks a group's files: the
// file being restored, a bar of the bytes done, and «Отмена», which ends
// the restore as a Cancel at one of its questions does: what was restored
// so far stays, each file whole and verified, nothing is left half-written.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Dialogs.h"

class TRestoreProgress final : public plat::ProgressDialogLogic {
 public:
  /// Shows the window, centred over the main window.
  TRestoreProgress();
  /// Hides it, so no view outlives the form it shows.
  ~TRestoreProgress() override;
  TRestoreProgress(const TRestoreProgress&) = delete;
  TRestoreProgress& operator=(const TRestoreProgress&) = delete;

  /// The file now being restored and the bytes done of all; false once the
  /// operator cancelled.
  bool Report(const std::string& FileName, int64_t Done, int64_t Total);
  void bnCancelClick() override;

 private:
  bool cancelled_ = false;
};
