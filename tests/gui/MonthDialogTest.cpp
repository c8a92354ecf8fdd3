// The month dialog through its real window: ChooseMonth with the QtUi, the
// spins stepped with the arrow keys as an operator does, the keys that the
// form handles, and what the dialog refuses (typing, closing).

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "DialogDriver.h"
#include "GuiTest.h"
#include "gui/QtUi.h"
#include "monthdata/selmonth.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"

namespace {

// Reads the spins' values rather than their texts, with the month padded to two digits: 2001 and 3
// give "2001-03".
QString shown(QWidget* dialog) {
  auto* y = dialog->findChild<QSpinBox*>("seYear");
  auto* m = dialog->findChild<QSpinBox*>("seMonth");
  return QString("%1-%2").arg(y->value()).arg(m->value(), 2, 10, QChar('0'));
}

// Finds the spin by its object name and focuses it before the key goes to it, so the names in the
// form are part of what these tests rely on.
void press(QWidget* dialog, const char* spin, Qt::Key key) {
  auto* box = dialog->findChild<QSpinBox*>(spin);
  box->setFocus();
  QTest::keyClick(box, key);
}

}  // namespace

class MonthDialogTest : public QObject {
  Q_OBJECT
 private slots:
  // A new Ui per test, registered before the test opens a dialog, since ChooseMonth is handed
  // none.
  void init() {
    ui_ = std::make_unique<gui::QtUi>();
    plat::ports().ui = ui_.get();
  }
  void cleanup() { plat::ports().ui = nullptr; }

  void opensAtTheMonthAndStoresItsFirstDay() {
    QString opened, title, focused;
    // Starts as the failing value: if the step below did not run, the check after the call would
    // notice.
    bool closeButton = true;
    QSize size;
    guitest::DialogDriver driver;
    // Queued before ChooseMonth because that call does not return until the dialog has been
    // answered; what the step sees is copied out and compared afterwards.
    driver.then([&](QWidget* dialog) {
      opened = shown(dialog);
      title = dialog->windowTitle();
      focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
      closeButton = dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint);
      size = dialog->size();
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);  // Enter clicks "Ага", whatever has the focus
    });
    plat::TDateTime month = plat::encodeDate(2001, 3, 15);
    QVERIFY(ChooseMonth(nullptr, month));
    // The day is dropped: 15 March goes in, 1 March comes out.
    QCOMPARE(month, plat::encodeDate(2001, 3, 1));
    QCOMPARE(opened, QString("2001-03"));
    QCOMPARE(title, QString("Задайте месяц"));
    // The focus opens on the cancel button, yet ChooseMonth returned true, so Enter did not press
    // the focused button.
    QCOMPARE(focused, QString("bnCancel"));
    QVERIFY(!closeButton);
    QCOMPARE(size, QSize(125, 159));
  }

  void stepsCarryAcrossTheYear() {
    QStringList seen;
    guitest::DialogDriver driver;
    driver.then([&](QWidget* d) {
      press(d, "seMonth", Qt::Key_Up);
      seen << shown(d);  // December stepped up
      press(d, "seMonth", Qt::Key_Down);
      seen << shown(d);  // January stepped down
      // An arrow on the year also moves the month: up from 2001-12 gives 2002-01, not 2002-12, and
      // down from there gives 2001-12, not 2001-01.
      press(d, "seYear", Qt::Key_Up);
      seen << shown(d);  // a year up shows January
      press(d, "seYear", Qt::Key_Down);
      seen << shown(d);  // a year down shows December
      d->findChild<QPushButton*>("bnOK")->click();
    });
    plat::TDateTime month = plat::encodeDate(2001, 12, 31);
    QVERIFY(ChooseMonth(nullptr, month));
    QCOMPARE(seen, (QStringList{"2002-01", "2001-12", "2002-01", "2001-12"}));
    QCOMPARE(month, plat::encodeDate(2001, 12, 1));
  }

  void spinsTakeNoTypingAndDeleteIsDiscarded() {
    QString after;
    bool readOnly = false;
    guitest::DialogDriver driver;
    driver.then([&](QWidget* d) {
      auto* year = d->findChild<QSpinBox*>("seYear");
      readOnly = year->findChild<QLineEdit*>()->isReadOnly();
      year->setFocus();
      QTest::keyClick(year, Qt::Key_Delete);
      QTest::keyClick(year, Qt::Key_Backspace);
      // Accepted digits would turn 2004 into another year; the 2004 read below shows that they
      // were dropped.
      QTest::keyClicks(year, "1999");
      press(d, "seMonth", Qt::Key_Delete);
      after = shown(d);
      QTest::keyClick(d, Qt::Key_Escape);
    });
    plat::TDateTime month = plat::encodeDate(2004, 3, 10);
    QVERIFY(!ChooseMonth(nullptr, month));
    QVERIFY(readOnly);
    QCOMPARE(after, QString("2004-03"));
    QCOMPARE(month, plat::encodeDate(2004, 3, 10));  // cancelled: unchanged
  }

  void cancelButtonAndClosingRefuse() {
    guitest::DialogDriver driver;
    driver.then(guitest::DialogDriver::click("В другой раз"));
    // The driver takes one step per dialog, so the first ChooseMonth meets the button and the
    // second meets close().
    driver.then([](QWidget* d) { d->close(); });
    plat::TDateTime month = plat::encodeDate(2004, 3, 10);
    QVERIFY(!ChooseMonth(nullptr, month));
    QVERIFY(!ChooseMonth(nullptr, month));
    QCOMPARE(month, plat::encodeDate(2004, 3, 10));
  }

  void theLastMonthOfTheRangeStaysPut() {
    QString after;
    guitest::DialogDriver driver;
    driver.then([&](QWidget* d) {
      // A carry from here would give 2104-01, as it gives 2002-01 from 2001-12; both arrows must
      // leave 2103-12 alone, and OK still accepts it.
      press(d, "seMonth", Qt::Key_Up);
      press(d, "seYear", Qt::Key_Up);
      after = shown(d);
      d->findChild<QPushButton*>("bnOK")->click();
    });
    plat::TDateTime month = plat::encodeDate(2103, 12, 1);
    QVERIFY(ChooseMonth(nullptr, month));
    QCOMPARE(after, QString("2103-12"));
  }

 private:
  std::unique_ptr<gui::QtUi> ui_;
};

GUI_TEST(MonthDialogTest);
#include "MonthDialogTest.moc"
