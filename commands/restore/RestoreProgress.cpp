#include "commands/restore/RestoreProgress.h"

#include "platform/Ports.h"
#include "zip/ProgressForm.h"

TRestoreProgress::TRestoreProgress() {
  LayOutProgressDialog(*this);
  bar.Max = 100;  // percent: a month's bytes would overflow the bar's range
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
