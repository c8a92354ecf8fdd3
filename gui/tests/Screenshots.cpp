// `test_gui --screenshots DIR`: the documentation's pictures of the real
// windows on a sample station: the main window with its menu open, the
// month dialog, a question box and the About window (QWidget::grab, so
// they come out the same on any Qt platform).

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <algorithm>
#include <QTest>
#include <iostream>

#include "DialogDriver.h"
#include "GuiStation.h"
#include "app/ProgramEntry.h"
#include "gui/MainWindow.h"
#include "monthdata/selmonth.h"
#include "platform/Ports.h"

namespace {

// The outcome is both printed and returned, so a caller can fold it into one result for the whole
// run.
bool save(QWidget* widget, const QDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  const bool ok = widget->grab().save(path);
  std::cout << (ok ? "wrote " : "cannot write ") << path.toStdString() << "\n";
  return ok;
}

// The main window and its open menus, side by side, as one picture.
QPixmap mainWindowWithMenus(gui::MainWindow& view) {
  QAction* month = view.action("idMonth");
  QMenu* menu = month->menu();
  // popup() returns at once, so the second menu can be opened while the first stays up. The
  // position is the lower left corner of the menu bar item, turned into screen coordinates.
  menu->popup(view.mapToGlobal(view.menuBar()->actionGeometry(month).bottomLeft()));
  QMenu* save = view.action("N1")->menu();
  menu->setActiveAction(view.action("N1"));
  save->popup(menu->mapToGlobal(menu->actionGeometry(view.action("N1")).topRight()));
  // Running the event loop for a moment lets both popups be laid out and painted before they are
  // grabbed.
  QTest::qWait(200);
  const QPixmap window = view.grab(), first = menu->grab(), second = save->grab();
  // The extra 20 pixels are two gaps of 10, and the 30 and 60 are the menus' offsets from the top.
  // Widths of 600, 100 and 150 give a picture 870 wide.
  QPixmap all(window.width() + first.width() + second.width() + 20,
              std::max({window.height(), first.height() + 30, second.height() + 60}));
  all.fill(QColor(220, 220, 220));
  QPainter p(&all);
  p.drawPixmap(0, 0, window);
  p.drawPixmap(window.width() + 10, 30, first);
  p.drawPixmap(window.width() + first.width() + 20, 60, second);
  p.end();
  menu->hide();
  save->hide();
  return all;
}

}  // namespace

int writeScreenshots(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists() && !QDir().mkpath(folder)) return 2;
  guitest::GuiStation station;
  if (!station.ready()) {
    std::cerr << station.error().toStdString() << "\n";
    return 1;
  }
  auto form = CreateMainWindow();
  if (!form) return 1;
  guitest::DialogDriver driver;
  driver.script("ok\ntext 27612\n");
  gui::MainWindow view(*form, station.ui);
  view.show();
  // Events are processed for up to 20 seconds until the form clears FirstActivation. Running out
  // of time ends the whole run with 1.
  if (!QTest::qWaitFor([&] { return !form->FirstActivation; }, 20000)) return 1;

  bool ok = mainWindowWithMenus(view).save(dir.filePath("main-window.png"));
  std::cout << "wrote " << dir.filePath("main-window.png").toStdString() << "\n";

  driver.then([&](QWidget* d) {
    // save() stands before `&& ok`, so the picture is taken even when an earlier one failed. It
    // also comes before the answer, while the dialog is still open.
    ok = save(d, dir, "month-dialog.png") && ok;
    guitest::DialogDriver::answer("cancel")(d);
  });
  // ChooseMonth works on this local copy rather than on the form's own WorkMonth.
  plat::TDateTime month = form->WorkMonth;
  (void)ChooseMonth(form.get(), month);

  driver.then([&](QWidget* d) {
    ok = save(d, dir, "question-box.png") && ok;
    guitest::DialogDriver::answer("no")(d);
  });
  (void)plat::ui().messageBox("Последний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить файл(ы)?",
                              "Удаление комментариев: все готово!", 0x124);

  driver.then([&](QWidget* d) {
    ok = save(d, dir, "about-window.png") && ok;
    QTest::keyClick(d, Qt::Key_Escape);
  });
  form->About1Click();
  return ok ? 0 : 1;
}
