// `test_gui --screenshots DIR`: the documentation's pictures of the real
// windows on a sample station: the main window with its menu open, the
// month dialog, a question box, "Где хранится…" over a register of the
// month's copies (both of its tabs), the About window and the month at a
// glance (QWidget::grab,
// so they come out the same on any Qt platform).

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <QTest>
#include <iostream>

#include "DialogDriver.h"
#include "GuiStation.h"
#include "app/ProgramEntry.h"
#include "gui/MainWindow.h"
#include "gui/GridReportWindow.h"
#include "gui/ReportWindow.h"
#include "monthdata/selmonth.h"
#include "platform/Ports.h"

namespace {

bool save(QWidget* widget, const QDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  const bool ok = widget->grab().save(path);
  std::cout << (ok ? "wrote " : "cannot write ") << path.toStdString() << "\n";
  return ok;
}

// The main window with its menus open where they drop down: "Месяц" below
// its bar item, "Сохранить" beside its item; the menus may reach past the
// small window, over a plain desktop.
QPixmap mainWindowWithMenus(gui::MainWindow& view) {
  QAction* month = view.action("idMonth");
  QMenu* menu = month->menu();
  const QPoint menuAt = view.menuBar()->mapTo(&view, view.menuBar()->actionGeometry(month).bottomLeft());
  menu->popup(view.mapToGlobal(menuAt));
  QMenu* save = view.action("N1")->menu();
  menu->setActiveAction(view.action("N1"));
  const QRect saveItem = menu->actionGeometry(view.action("N1"));
  save->popup(menu->mapToGlobal(saveItem.topRight()));
  QTest::qWait(200);
  const QPixmap window = view.grab(), first = menu->grab(), second = save->grab();
  const QPoint firstAt = menuAt;
  const QPoint secondAt = firstAt + QPoint(first.width(), saveItem.top());
  QPixmap all(std::max(window.width(), secondAt.x() + second.width()) + 8,
              std::max({window.height(), firstAt.y() + first.height(), secondAt.y() + second.height()}) + 8);
  all.fill(QColor(220, 220, 220));
  QPainter p(&all);
  p.drawPixmap(0, 0, window);
  p.drawPixmap(firstAt, first);
  p.drawPixmap(secondAt, second);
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
  if (!QTest::qWaitFor([&] { return !form->FirstActivation; }, 20000)) return 1;

  bool ok = mainWindowWithMenus(view).save(dir.filePath("main-window.png"));
  std::cout << "wrote " << dir.filePath("main-window.png").toStdString() << "\n";

  driver.then([&](QWidget* d) {
    ok = save(d, dir, "month-dialog.png") && ok;
    guitest::DialogDriver::answer("cancel")(d);
  });
  plat::TDateTime month = form->WorkMonth;
  (void)ChooseMonth(form.get(), month);

  driver.then([&](QWidget* d) {
    ok = save(d, dir, "question-box.png") && ok;
    guitest::DialogDriver::answer("no")(d);
  });
  (void)plat::ui().messageBox("Последний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить файл(ы)?",
                              "Удаление комментариев: все готово!", 0x124);

  if (!station.recordCopies()) return 1;
  driver.then(guitest::DialogDriver::answer("month 2004-03")).onReport([&](QWidget* d) {
    auto* report = qobject_cast<gui::ReportWindow*>(d);
    ok = save(d, dir, "where-kept.png") && ok;
    report->tabs()->setCurrentIndex(2);
    ok = save(d, dir, "where-kept-media.png") && ok;
  });
  // Through its menu item, so that the command's register is let go after it.
  form->FindItem("idWhereKept")->onClick();

  driver.then([&](QWidget* d) {
    ok = save(d, dir, "about-window.png") && ok;
    QTest::keyClick(d, Qt::Key_Escape);
  });
  form->About1Click();

  if (!station.recordMonthAtAGlance()) return 1;
  driver.then(guitest::DialogDriver::answer("month 2004-03")).onReport([&](QWidget* d) {
    auto* picture = qobject_cast<gui::GridReportWindow*>(d);
    picture->resize(1180, 900);
    picture->grid()->setCurrentItem(picture->cell(0, 3));
    ok = save(d, dir, "month-overview.png") && ok;
  });
  form->FindItem("idMonthOverview")->onClick();
  return ok ? 0 : 1;
}
