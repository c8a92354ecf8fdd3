// The report window through its real widgets: a tab per table, read-only
// cells, a click on a header sorting by that column (numbers as numbers),
// and closing by its button or Escape; the trace gets the headless lines.

#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "DialogDriver.h"
#include "GuiTest.h"
#include "TracedUi.h"
#include "gui/ReportWindow.h"
#include "headless/DialogLines.h"
#include "platform/Ports.h"
#include "support/TracedLines.h"

namespace {

// The rows are arranged so that the orders differ: as given 9, 100, 10; by number 9, 10, 100; by
// text "10", "100", "9". A count column sorted as text would fail.
const plat::Report kReport{"Где хранится: Март 2004",
                           {{"Копии", {"Носитель", "Файлов"}, {{"DISK9", "9"}, {"DISK100", "100"}, {"DISK10", "10"}}},
                            {"Носители", {"Носитель", "Итог проверки"}, {{"DISK7", "не проверялся"}}}}};

// Reads by row as the table now stands, so after a sort the new order comes out.
QStringList column(QTableWidget* table, int c) {
  QStringList cells;
  for (int r = 0; r < table->rowCount(); ++r) cells << table->item(r, c)->text();
  return cells;
}

// A header gets its mouse events through its viewport. The point is the middle of the section,
// away from the edges, where a press would resize the column.
void clickHeader(QTableWidget* table, int c) {
  QHeaderView* header = table->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
}

}  // namespace

class ReportWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { traced_ = std::make_unique<guitest::TracedUi>(); }
  void cleanup() { traced_.reset(); }

  void showsEachTableReadOnlyAndSortsByTheHeaderClicked() {
    QString title;
    QStringList tabs, headers, shown, byFiles, byFilesDown, byMedium, media;
    // Both start as failing values, in case the step does not run.
    bool editable = true, closed = false;
    guitest::DialogDriver driver;
    driver.onReport([&](QWidget* window) {
      auto* report = qobject_cast<gui::ReportWindow*>(window);
      title = window->windowTitle();
      for (int i = 0; i < report->tabs()->count(); ++i) tabs << report->tabs()->tabText(i);
      QTableWidget* copies = report->table(0);
      for (int c = 0; c < copies->columnCount(); ++c) headers << copies->horizontalHeaderItem(c)->text();
      shown = column(copies, 0);
      // Read-only needs both: no edit trigger on the table and no editable flag on the first cell.
      editable = copies->editTriggers() != QAbstractItemView::NoEditTriggers ||
                 copies->item(0, 0)->flags().testFlag(Qt::ItemIsEditable);
      clickHeader(copies, 1);
      byFiles = column(copies, 1);
      // A second click on the same header turns the order round; the click on another column below
      // begins ascending again.
      clickHeader(copies, 1);
      byFilesDown = column(copies, 1);
      clickHeader(copies, 0);
      byMedium = column(copies, 0);
      report->tabs()->setCurrentIndex(1);
      media = column(report->table(1), 1);
      window->findChild<QPushButton*>("bnClose")->click();
      // The window pointer is used here, inside the step, and not kept past showReport().
      closed = !window->isVisible();
    });
    traced_->ui().showReport(kReport);
    QVERIFY(driver.unexpected().isEmpty());
    QCOMPARE(title, QString("Где хранится: Март 2004"));
    QCOMPARE(tabs, (QStringList{"Копии", "Носители"}));
    QCOMPARE(headers, (QStringList{"Носитель", "Файлов"}));
    QCOMPARE(shown, (QStringList{"DISK9", "DISK100", "DISK10"}));  // the report's order until a click
    QVERIFY(!editable);
    QCOMPARE(byFiles, (QStringList{"9", "10", "100"}));
    QCOMPARE(byFilesDown, (QStringList{"100", "10", "9"}));
    QCOMPARE(byMedium, (QStringList{"DISK10", "DISK100", "DISK9"}));
    QCOMPARE(media, QStringList{"не проверялся"});
    QVERIFY(closed);
    // The expected lines come from the same report, so the clicks and sorts must leave no mark in
    // the trace.
    QCOMPARE(QString::fromStdString(traced_->trace()),
             QString::fromStdString(testing_support::tracedLines(reportLines(kReport))));
  }

  // plat::ui() is the Ui that init() registered, so this goes through the port rather than
  // traced_.
  void escapeCloses() { QVERIFY(guitest::escapeClosesReport([] { plat::ui().showReport(kReport); })); }

 private:
  std::unique_ptr<guitest::TracedUi> traced_;
};

GUI_TEST(ReportWindowTest);
#include "ReportWindowTest.moc"
