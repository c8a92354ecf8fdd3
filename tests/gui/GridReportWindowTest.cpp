// The picture window through its real widgets: band headers over the
// columns, each cell in its state's colour with its text, the details of
// the cell selected or under the mouse, the cells that fit no row in their
// list; closing by its button or Escape; the trace gets the headless
// lines. The report window's action buttons open more over it.

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "DialogDriver.h"
#include "GuiTest.h"
#include "TracedUi.h"
#include "gui/GridReportWindow.h"
#include "gui/ReportWindow.h"
#include "headless/DialogLines.h"
#include "platform/Ports.h"
#include "support/SampleGridPicture.h"
#include "support/TracedLines.h"

using testing_support::sampleGridPicture;

class GridReportWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { traced_ = std::make_unique<guitest::TracedUi>(); }
  void cleanup() { traced_.reset(); }

  void showsTheGridInItsColoursWithDetails() {
    const plat::GridReport picture = sampleGridPicture();
    QString title, band, group, header, text, tooltip, selected, hovered, asideName, summary;
    QColor colour, damaged, asideColour;
    int bandSpan = 0, swatches = 0;
    bool blank = false, closed = false;
    guitest::DialogDriver driver;
    driver.onReport([&](QWidget* window) {
      auto* w = qobject_cast<gui::GridReportWindow*>(window);
      title = window->windowTitle();
      QTableWidget* grid = w->grid();
      band = grid->item(0, 1)->text();
      bandSpan = grid->columnSpan(0, 1);
      group = grid->item(1, 2)->text();
      header = grid->item(2, 3)->text();
      text = w->cell(0, 0)->text();
      colour = w->cell(0, 0)->background().color();
      damaged = w->cell(0, 2)->background().color();
      tooltip = w->cell(0, 0)->toolTip();
      blank = w->cell(1, 0) == nullptr;
      swatches = static_cast<int>(window->findChild<QWidget*>("legend")->findChildren<QLabel*>(QRegularExpression("^swatch")).size());
      for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text().startsWith("Повреждено")) summary = label->text();
      // Selected by a click, then another under the mouse.
      const QRect first = grid->visualItemRect(w->cell(0, 2));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
      selected = w->details()->toPlainText();
      grid->setCurrentItem(w->cell(1, 1));
      hovered = w->details()->toPlainText();
      asideName = w->aside()->item(0)->text();
      asideColour = w->aside()->item(0)->background().color();
      window->findChild<QPushButton*>("bnClose")->click();
      closed = !window->isVisible();
    });
    traced_->ui().showGridReport(picture);
    QVERIFY(driver.unexpected().isEmpty());
    QCOMPARE(title, QString("Обзор месяца: Март 2004"));
    QCOMPARE(band, QString("Зондирование 1A"));
    QCOMPARE(bandSpan, 3);
    QCOMPARE(group, QString("сырые данные"));
    QCOMPARE(header, QString("TL1"));
    QCOMPARE(text, QString("2"));
    QCOMPARE(colour, QColor(0x4C, 0xAF, 0x50));
    QCOMPARE(damaged, QColor(0xE5, 0x39, 0x35));
    QCOMPARE(tooltip, QString("0403011A.RE1\nКопии: DISK1"));
    QVERIFY(blank);
    QCOMPARE(swatches, 3);
    QCOMPARE(summary, QString("Повреждено: 1 файл (0403011A.TL1)."));
    QCOMPARE(selected, QString("0403011A.TL1"));
    QCOMPARE(hovered, QString("0403021A.ST1"));
    QCOMPARE(asideName, QString("0403999F.RE1"));
    QCOMPARE(asideColour, QColor(0xF2, 0xC1, 0x4E));
    QVERIFY(closed);
    QCOMPARE(QString::fromStdString(traced_->trace()),
             QString::fromStdString(testing_support::tracedLines(gridReportLines(picture))));
  }

  void escapeCloses() {
    QVERIFY(guitest::escapeClosesReport([&] { traced_->ui().showGridReport(sampleGridPicture()); }));
  }

  // A report's action opens its window over the report, which stays open.
  void aReportsActionOpensOverIt() {
    plat::Report report{"Где хранится: Март 2004", {{"Копии", {"Носитель"}, {{"DISK9"}}}}};
    QStringList seen;
    report.actions.push_back({"Обзор месяца…", [&] {
                                seen << "action";
                                plat::ui().showGridReport(sampleGridPicture());
                              }});
    guitest::DialogDriver driver;
    QString label;
    driver.onReport([&](QWidget* window) {
      seen << window->objectName();
      auto* button = window->findChild<QPushButton*>("bnAction0");
      if (window->objectName() != "reportWindow" || seen.contains("action")) return;
      label = button->text();
      QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
      window->setProperty(guitest::kLookAgain, true);
    });
    traced_->ui().showReport(report);
    QCOMPARE(label, QString("Обзор месяца…"));
    // The report stayed open under the picture and was closed after it.
    QCOMPARE(seen, (QStringList{"reportWindow", "action", "gridReportWindow", "reportWindow"}));
  }

 private:
  std::unique_ptr<guitest::TracedUi> traced_;
};

GUI_TEST(GridReportWindowTest);
#include "GridReportWindowTest.moc"
