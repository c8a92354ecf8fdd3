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
#include <functional>
#include <memory>
#include <vector>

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

  // The details follow the mouse: each cell it passes over shows its own;
  // a blank cell or a header keeps what was shown; a file beside the grid
  // shows its own too. Nothing is selected by it.
  void hoverShowsTheDetailsOfWhatIsUnderTheMouse() {
    struct Move {
      const char* over;  // what the mouse passes over
      std::function<QPoint(gui::GridReportWindow*)> at;  // in the viewport of the grid, or of the list beside it
      bool aside;
      QString details;
    };
    const auto cellAt = [](int row, int column) {
      return [row, column](gui::GridReportWindow* w) { return w->grid()->visualItemRect(w->cell(row, column)).center(); };
    };
    const auto blankAt = [](int row, int column) {
      return [row, column](gui::GridReportWindow* w) {
        return w->grid()->visualRect(w->grid()->model()->index(row + 3, column + 1)).center();
      };
    };
    const std::vector<Move> moves = {
        {"a cell", cellAt(0, 0), false, "0403011A.RE1\nКопии: DISK1"},
        {"another cell", cellAt(0, 2), false, "0403011A.TL1"},
        {"a blank cell", blankAt(1, 0), false, "0403011A.TL1"},
        {"the band", [](gui::GridReportWindow* w) { return w->grid()->visualItemRect(w->grid()->item(0, 1)).center(); },
         false, "0403011A.TL1"},
        {"a cell of the next day", cellAt(1, 1), false, "0403021A.ST1"},
        {"the file beside the grid",
         [](gui::GridReportWindow* w) { return w->aside()->visualItemRect(w->aside()->item(0)).center(); }, true,
         "0403999F.RE1 вне дней"},
    };
    QStringList shown;
    QString before;
    bool noneSelected = false;
    guitest::DialogDriver driver;
    driver.onReport([&](QWidget* window) {
      auto* w = qobject_cast<gui::GridReportWindow*>(window);
      before = w->details()->toPlainText();
      for (const Move& move : moves) {
        QWidget* viewport = move.aside ? w->aside()->viewport() : w->grid()->viewport();
        QTest::mouseMove(viewport, move.at(w));
        shown << QString(move.over) + ": " + w->details()->toPlainText();
      }
      noneSelected = w->grid()->selectedItems().isEmpty() && w->aside()->selectedItems().isEmpty();
    });
    traced_->ui().showGridReport(sampleGridPicture());
    QVERIFY(driver.unexpected().isEmpty());
    QCOMPARE(before, QString());
    QStringList expected;
    for (const Move& move : moves) expected << QString(move.over) + ": " + move.details;
    QCOMPARE(shown, expected);
    QVERIFY(noneSelected);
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
