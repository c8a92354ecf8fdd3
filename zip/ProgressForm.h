// TProgressForm: the logic of the progress dialog shown while the engine
// adds files: a text line, a progress bar and a cancel button.
//
// The class holds the dialog's state and its handlers; the front end's view
// shows it through plat::ui().progressShow/progressHide/progressUpdate and
// calls bnCancelClick when the button is clicked. The cancel sets the owner's
// AddFailed (the engine sees it at its next callback) and hides the dialog;
// the dialog is freed by the run that created it, never by the click.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Dialogs.h"

class TZip;

/// Lays out a progress dialog of kProgressWidth x kProgressHeight: the
/// application's caption, centred over the main window (or on the work area
/// when there is none), a text line, a bar and «Отмена».
constexpr int kProgressWidth = 300;
constexpr int kProgressHeight = 100;
void LayOutProgressDialog(plat::ProgressDialogLogic& Form);

class TProgressForm final : public plat::ProgressDialogLogic {
 public:
  /// Client area of the dialog.
  static constexpr int kClientWidth = kProgressWidth;
  static constexpr int kClientHeight = kProgressHeight;
  /// Builds the dialog for the TZip that runs the engine; placed centred over
  /// the main window, or on the work area when there is none.
  explicit TProgressForm(TZip& Owner);
  /// Hides a dialog still shown, so no view outlives the form it shows.
  ~TProgressForm();
  TProgressForm(const TProgressForm&) = delete;
  TProgressForm& operator=(const TProgressForm&) = delete;

  void ShowFileName(const std::string& Text);
  void SetProgressMax(int32_t Max);
  void SetProgressPosition(int32_t Position);
  /// Non-modal show and hide through the Ui port.
  void Show();
  void Hide();
  /// The cancel button's handler.
  void bnCancelClick() override;

  TZip* OwnerZip = nullptr;
};
