// The progress windows through their real windows: the engine's dialog
// where and as its form lays it out, following the form's changes, its
// button and Escape calling the form's cancel; the shell's window counting
// and cancelled by its button.
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/WinTypes.h"

#include "WindowDriver.h"
#include "gui-win32/DialogWindow.h"
#include "gui-win32/ProgressViews.h"
#include "gui-win32/Win32Ui.h"

#include <commctrl.h>

namespace wingui::test {
namespace {

// A progress form as the archive component lays one out; the cancel hides
// it, as TProgressForm's does.
class PackingForm final : public plat::ProgressDialogLogic {
 public:
  // The caption is also what viewOf searches for, so the two must stay the same.
  explicit PackingForm(plat::Ui& ui) : ui_(ui) {
    Caption = "Архивация данных";
    Bounds = {140, 120, 300, 100};
    label = {"подождите ...", 10, 15, 280};
    bar.Left = 10;
    bar.Top = 35;
    bar.Width = 280;
    button.Caption = "&Отмена";
    button.Left = 112;
    button.Top = 60;
    button.Default = true;
  }
  void bnCancelClick() override {
    ++cancels;
    Visible = false;
    ui_.progressHide(*this);
  }
  int cancels = 0;

 private:
  // Not owned: the tests declare the Win32Ui before the form, so it outlives this reference.
  plat::Ui& ui_;
};

// The control's rectangle in the parent's client coordinates, the ones the form lays out in.
// GetWindowRect gives screen coordinates; the 2 maps both corners of the RECT, taken as two
// points.
RECT boundsIn(HWND parent, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// #32770 is the window class of Windows dialogs. FindWindowW finds hidden windows too, so
// visibility is checked apart.
HWND viewOf() { return FindWindowW(L"#32770", L"Архивация данных"); }

TEST(ArchiveProgress, ShownAtTheFormsBoundsAndFollowingIt) {
  Win32Ui ui;
  PackingForm form(ui);
  form.Visible = true;
  ui.progressShow(form);
  const HWND view = viewOf();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(IsWindowVisible(view));
  EXPECT_TRUE(GetWindowLongW(view, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The form's Bounds are read in two ways: 140, 120 place the outer frame, while 300, 100 are the
  // client area, with the border and title bar outside it.
  RECT frame;
  GetWindowRect(view, &frame);
  EXPECT_EQ(frame.left, 140);
  EXPECT_EQ(frame.top, 120);
  const SIZE client = WindowDriver::clientSize(view);
  EXPECT_EQ(client.cx, 300);
  EXPECT_EQ(client.cy, 100);
  const HWND label = GetDlgItem(view, ArchiveProgressView::kLabel);
  const HWND bar = GetDlgItem(view, ArchiveProgressView::kBar);
  const HWND button = GetDlgItem(view, ArchiveProgressView::kButton);
  EXPECT_EQ(WindowDriver::text(label), L"подождите ...");
  EXPECT_EQ(WindowDriver::text(button), L"&Отмена");
  const RECT b = boundsIn(view, button);
  EXPECT_EQ(b.left, 112);
  EXPECT_EQ(b.top, 60);
  EXPECT_EQ(b.right - b.left, plat::ProgressDialogLogic::kButtonWidth);
  EXPECT_EQ(b.bottom - b.top, plat::ProgressDialogLogic::kButtonHeight);

  form.label.Caption = "RESULT/0403/0403011A.RE1";
  form.bar.Max = 40;
  form.bar.Position = 10;
  ui.progressUpdate(form);
  EXPECT_EQ(WindowDriver::text(label), L"RESULT/0403/0403011A.RE1");
  // FALSE asks for the upper limit of the range, which is the form's Max.
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 40);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 10);

  ui.progressHide(form);
  EXPECT_FALSE(IsWindowVisible(view));
  ui.commandFinished();
  EXPECT_FALSE(IsWindow(view));  // gone with the command that showed it
}

TEST(ArchiveProgress, ButtonAndEscapeCancelThePacking) {
  Win32Ui ui;
  PackingForm form(ui);
  // The second pass shows the same form again after a cancel has hidden it, without
  // commandFinished between, so Visible has to be set anew.
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    form.Visible = true;
    ui.progressShow(form);
    const HWND view = viewOf();
    ASSERT_NE(view, nullptr);
    if (way == 0) {
      // Posted, so the click waits in the queue until processMessages below; no dialog loop is
      // running here.
      PostMessageW(GetDlgItem(view, ArchiveProgressView::kButton), BM_CLICK, 0, 0);
    } else {
      SetFocus(GetDlgItem(view, ArchiveProgressView::kButton));
      WindowDriver::pressKey(VK_ESCAPE);
    }
    ui.processMessages();  // the engine's callback lets the window's events run
    // The count runs on over both passes: 1 after the button, 2 after Escape, so each way must
    // call the cancel exactly once.
    EXPECT_EQ(form.cancels, way + 1);
    EXPECT_FALSE(IsWindowVisible(view));
  }
}

TEST(ShellProgress, CountsAndIsCancelledByItsButton) {
  Win32Ui ui;
  ui.shellBegin(FO_COPY, FOF_SIMPLEPROGRESS | FOF_NOCONFIRMMKDIR, "Копирование на A:");
  const HWND window = FindWindowW(L"#32770", L"Копирование на A:");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(ui.shellProgress(512, 2048));
  // 512 of 2048 bytes is a quarter, and a position of 250 means the bar counts in thousandths: 512
  // * 1000 / 2048.
  EXPECT_EQ(SendMessageW(GetDlgItem(window, ShellProgressWindow::kBar), PBM_GETPOS, 0, 0), 250);
  EXPECT_EQ(WindowDriver::text(GetDlgItem(window, ShellProgressWindow::kCancel)), L"Отмена");
  PostMessageW(GetDlgItem(window, ShellProgressWindow::kCancel), BM_CLICK, 0, 0);
  // Nothing in the test pumps messages after the click is posted, so shellProgress itself must let
  // it through before it answers; false tells the caller to stop.
  EXPECT_FALSE(ui.shellProgress(1024, 2048));
  ui.shellEnd();
  EXPECT_FALSE(IsWindow(window));
}

TEST(ShellProgress, NoWindowWithoutSimpleProgress) {
  Win32Ui ui;
  ui.shellBegin(FO_DELETE, FOF_NOCONFIRMATION, "Удаление");
  EXPECT_EQ(FindWindowW(L"#32770", L"Удаление"), nullptr);
  // With no window there is nothing to cancel by, so the answer stays true and the operation goes
  // on.
  EXPECT_TRUE(ui.shellProgress(1, 2));
  ui.shellEnd();
}

}  // namespace
}  // namespace wingui::test
