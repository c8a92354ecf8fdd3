#include "commands/restore/RestoreProgress.h"

#include "platform/Ports.h"
#include "zip/DriveUtils.h"

TRestoreProgress::TRestoreProgress() {
  Caption = plat::ui().applicationTitle();
  Bounds.width = kClientWidth;
  Bounds.height = kClientHeight;
  const plat::Rect main = plat::ui().mainWindowRect();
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
  // Percent: a month's bytes would overflow the bar's range.
  bar.Width = 280;
  bar.Left = (kClientWidth - bar.Width) / 2;
  bar.Top = 35;
  bar.Max = 100;
  button.Caption = "&Отмена";
  button.Default = true;
  button.Top = 60;
  button.Left = (kClientWidth - button.Width) / 2;
  Visible = true;
  plat::ui().progressShow(*this);
}

TRestoreProgress::~TRestoreProgress() {
  if (!Visible) return;
  Visible = false;
  plat::ui().progressHide(*this);
}

bool TRestoreProgress::Report(const std::string& FileName, int64_t Done, int64_t Total) {
  if (cancelled_) return false;
  label.Caption = "Восстановление: " + FileName;
  bar.Position = Total > 0 ? static_cast<int32_t>(Done * 100 / Total) : 0;
  plat::ui().progressUpdate(*this);  // the view takes a click on «Отмена» here
  return !cancelled_;
}

void TRestoreProgress::bnCancelClick() {
  cancelled_ = true;
  if (!Visible) return;
  Visible = false;
  plat::ui().progressHide(*this);
}
