#include "zip/ProgressForm.h"

#include "platform/Ports.h"
#include "zip/DriveUtils.h"
#include "zip/Zip.h"

TProgressForm::TProgressForm(TZip& Owner) : OwnerZip(&Owner) {
  Caption = plat::ui().applicationTitle();
  Bounds.width = kClientWidth;
  Bounds.height = kClientHeight;
  plat::Rect main = plat::ui().mainWindowRect();
  if (main.width > 0 && main.height > 0) {
    Bounds.left = main.left + (main.width - Bounds.width) / 2;
    Bounds.top = main.top + (main.height - Bounds.height) / 2;
  } else {
    CenterOnWorkArea(Bounds);
  }

  label.Caption = "подождите ...";
  label.Top = 15;
  label.Width = 280;
  label.Left = (kClientWidth - label.Width) / 2;

  bar.Width = 280;
  bar.Left = (kClientWidth - bar.Width) / 2;
  bar.Top = 35;

  button.Caption = "&Отмена";
  button.Default = true;
  button.Top = 60;
  button.Left = (kClientWidth - button.Width) / 2;
}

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
