/*
 * Places the progress dialog and its controls, then passes each change of text, bar or visibility
 * to the Ui port. The layout runs once, in the constructor, before anything is shown. Cancelling
 * only flags the owner and hides the dialog, so the form stays usable for later progress calls.
 */
#include "zip/ProgressForm.h"

#include "platform/Ports.h"
#include "zip/DriveUtils.h"
#include "zip/Zip.h"

void LayOutProgressDialog(plat::ProgressDialogLogic& Form) {
  Form.Caption = plat::ui().applicationTitle();
  Form.Bounds.width = kProgressWidth;
  Form.Bounds.height = kProgressHeight;
  const plat::Rect main = plat::ui().mainWindowRect();
  // A main window without area counts as none. With left 100 and width 800 the dialog lands at 100
  // + (800 - 300) / 2 = 350.
  if (main.width > 0 && main.height > 0) {
    Form.Bounds.left = main.left + (main.width - Form.Bounds.width) / 2;
    Form.Bounds.top = main.top + (main.height - Form.Bounds.height) / 2;
  } else {
    // Needs the width and height set above, as it centres by them.
    CenterOnWorkArea(Form.Bounds);
  }

  Form.label.Caption = "подождите ...";
  Form.label.Top = 15;
  Form.label.Width = 280;
  Form.label.Left = (kProgressWidth - Form.label.Width) / 2;

  Form.bar.Width = 280;
  Form.bar.Left = (kProgressWidth - Form.bar.Width) / 2;
  Form.bar.Top = 35;

  Form.button.Caption = "&Отмена";
  Form.button.Default = true;
  Form.button.Top = 60;
  Form.button.Left = (kProgressWidth - Form.button.Width) / 2;
}

TProgressForm::TProgressForm(TZip& Owner) : OwnerZip(&Owner) { LayOutProgressDialog(*this); }

void TProgressForm::ShowFileName(const std::string& Text) {
  label.Caption = Text;
  label.Left = (kClientWidth - label.Width) / 2;  // a longer text is clipped
  plat::ui().progressUpdate(*this);
}

void TProgressForm::SetProgressMax(int32_t Max) {
  bar.Max = Max;
  plat::ui().progressUpdate(*this);
}

void TProgressForm::SetProgressPosition(int32_t Position) {
  bar.Position = Position;
  plat::ui().progressUpdate(*this);
}

TProgressForm::~TProgressForm() {
  // After a cancel Visible is already false, so the port is not told to hide twice.
  if (Visible) Hide();
}

void TProgressForm::Show() {
  Visible = true;
  plat::ui().progressShow(*this);
}

void TProgressForm::Hide() {
  Visible = false;
  plat::ui().progressHide(*this);
}

void TProgressForm::bnCancelClick() {
  OwnerZip->AddFailed = true;
  Hide();
}
