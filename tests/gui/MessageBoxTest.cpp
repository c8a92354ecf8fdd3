// The application's message boxes through the real QMessageBox: buttons,
// order, texts, icon, default and escape for every flag combination the
// system uses; the plain message box, the input dialog and the default
// exception handler's box.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "DialogDriver.h"
#include "GuiTest.h"
#include "gui/MessageBoxes.h"
#include "gui/QtUi.h"
#include "platform/Ports.h"

namespace {

// The buttons of a box, left to right as laid out.
QStringList buttonTexts(QMessageBox* box) {
  // buttons() does not promise the order on screen, so the copy is sorted by x position. The box
  // has to be laid out already, or the positions mean nothing.
  QList<QAbstractButton*> buttons = box->buttons();
  std::sort(buttons.begin(), buttons.end(),
            [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
  QStringList texts;
  for (QAbstractButton* b : buttons) texts << b->text();
  return texts;
}

// Values copied out of a box while it is open, since the box may be gone when messageBox returns.
struct Seen {
  QStringList buttons;
  QString defaultButton;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption, text;
};

}  // namespace

class MessageBoxTest : public QObject {
  Q_OBJECT
 private slots:
  // QTest calls this before each test function and each data row, so every one works with a new
  // QtUi. The port holds a plain pointer to it, which cleanup() clears, also after a failed test.
  void init() {
    ui_ = std::make_unique<gui::QtUi>();
    plat::ports().ui = ui_.get();
  }
  void cleanup() { plat::ports().ui = nullptr; }

  void flagCombinations_data() {
    // The flags follow the Windows MessageBox layout: the lowest hex digit selects the buttons,
    // the next the icon, and 0x100 makes the second button the default. So 0x131 is OK/Cancel (1)
    // with a warning icon (0x30) and Cancel as default. The answers are the matching ids: 1 OK, 2
    // Cancel, 6 Yes, 7 No.
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("key");         // pressed on the box (0: click `click`)
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("answer");

    const QStringList ok{"ОК"}, okCancel{"ОК", "Отмена"}, yesNo{"Да", "Нет"},
        yesNoCancel{"Да", "Нет", "Отмена"}, shell{"Да", "Да для всех", "Нет", "Отмена"};
    QTest::newRow("OK, error icon, Enter") << 0x10u << ok << "ОК" << int(QMessageBox::Critical) << int(Qt::Key_Return) << "" << 1;
    // With OK as the only button, Escape answers OK, not Cancel.
    QTest::newRow("OK, information, Escape") << 0x40u << ok << "ОК" << int(QMessageBox::Information) << int(Qt::Key_Escape) << "" << 1;
    QTest::newRow("OK, no icon") << 0x0u << ok << "ОК" << int(QMessageBox::NoIcon) << 0 << "ОК" << 1;
    QTest::newRow("operator check: OK/Cancel, warning, Cancel default")
        << 0x131u << okCancel << "Отмена" << int(QMessageBox::Warning) << int(Qt::Key_Return) << "" << 2;
    QTest::newRow("OK/Cancel, Escape cancels") << 0x31u << okCancel << "ОК" << int(QMessageBox::Warning) << int(Qt::Key_Escape) << "" << 2;
    QTest::newRow("Yes/No, question, Enter is Yes") << 0x24u << yesNo << "Да" << int(QMessageBox::Question) << int(Qt::Key_Return) << "" << 6;
    QTest::newRow("Yes/No, second default, Enter is No")
        << 0x124u << yesNo << "Нет" << int(QMessageBox::Question) << int(Qt::Key_Return) << "" << 7;
    QTest::newRow("Yes/No/Cancel, Escape cancels")
        << 0x23u << yesNoCancel << "Да" << int(QMessageBox::Question) << int(Qt::Key_Escape) << "" << 2;
    QTest::newRow("Yes/No/Cancel, No clicked") << 0x123u << yesNoCancel << "Нет" << int(QMessageBox::Question) << 0 << "Нет" << 7;
    // 0x10000 on top of the Yes/No/Cancel question 0x23 adds a fourth button, "Да для всех", with
    // its own answer 10.
    QTest::newRow("shell replace question, Yes to all")
        << 0x10023u << shell << "Да" << int(QMessageBox::Question) << 0 << "Да для всех" << 10;
  }

  void flagCombinations() {
    QFETCH(unsigned, flags);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultButton);
    QFETCH(int, icon);
    QFETCH(int, key);
    QFETCH(QString, click);
    QFETCH(int, answer);

    Seen seen;
    // Blocks until the box is answered; the watcher fills `seen` before that.
    const int result = answerWith(flags, seen, key, click);
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(seen.defaultButton, defaultButton);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.caption, QString("Заголовок"));
    QCOMPARE(result, answer);
  }

  void yesNoBoxIgnoresEscapeAndClose() {
    // A Yes/No box has no refusing answer: Escape and closing it do
    // nothing until a button is pressed.
    bool stayed = false;
    guitest::DialogDriver driver;
    // Queued before the box is shown, because messageBox returns only after an answer. Escape and
    // close() come first; the click on "Нет" is what finally ends the box with 7.
    driver.then([&](QWidget* box) {
      QTest::keyClick(box, Qt::Key_Escape);
      box->close();
      stayed = box->isVisible();
      guitest::DialogDriver::click("Нет")(box);
    });
    QCOMPARE(ui_->messageBox("Удалить?", "Вопрос", 0x24), 7);
    QVERIFY(stayed);
  }

  void boxesAreWideEnoughForTheirCaption() {
    // A long caption over a short question: the box widens, so that the
    // title bar shows the caption whole.
    const QString caption = "Удаление \"сырых\" данных: все готово! Подтверждение операции";
    int width = 0, needed = 0;
    guitest::DialogDriver driver;
    driver.then([&](QWidget* box) {
      width = box->width();
      needed = gui::captionWidthNeeded(*box, caption);
      guitest::DialogDriver::click("Нет")(box);
    });
    driver.then([&](QWidget* dialog) {
      // Keeps the smaller width and the larger need of the two dialogs, so one comparison at the
      // end covers both. With widths 500 and 480 and needs 450 and 460, it checks 480 >= 460.
      width = std::min(width, dialog->width());
      needed = std::max(needed, gui::captionWidthNeeded(*dialog, caption));
      guitest::DialogDriver::answer("cancel")(dialog);
    });
    QCOMPARE(ui_->messageBox("Да?", caption.toStdString(), 0x24), 7);
    std::string value = "*****";
    QVERIFY(!ui_->inputQuery(caption.toStdString(), "Индекс", value));
    QVERIFY(driver.finished());
    QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
    // Guards against a passing comparison with a meaningless need, such as zero.
    QVERIFY(needed > 300);
  }

  void plainMessageCarriesTheApplicationTitle() {
    QString caption, text;
    watchSingleBox(caption, text);
    ui_->showMessage("Работает ПО ВЕРГА!");
    QCOMPARE(caption, QString("talvero"));  // the platform's default title
    QCOMPARE(text, QString("Работает ПО ВЕРГА!"));

    ui_->setApplicationTitle("Архивация данных Тальвира (посв. АЭ 31475)");
    // Each watcher serves one box and then deletes itself, so a new one is needed here.
    watchSingleBox(caption, text);
    ui_->showException("Ошибка чтения архива");
    QCOMPARE(caption, QString("Архивация данных Тальвира (посв. АЭ 31475)"));
    QCOMPARE(text, QString("Ошибка чтения архива"));
  }

  void inputDialogAnswersTextOrCancel() {
    guitest::DialogDriver driver;
    QString title, label, initial;
    driver.then([&](QWidget* dialog) {
      title = dialog->windowTitle();
      auto* edit = dialog->findChild<QLineEdit*>();
      initial = edit ? edit->text() : QString();
      // The first space separates the word "text" from the answer and the rest is typed, so the
      // value becomes " 20480 " with both outer spaces.
      guitest::DialogDriver::answer("text  20480 ")(dialog);
    });
    driver.script("cancel");
    std::string value = "*****";
    QVERIFY(ui_->inputQuery("Подтверждение операции", "Процедура описана в руководстве", value));
    QCOMPARE(value, std::string(" 20480 "));  // typed as is, spaces kept
    QCOMPARE(title, QString("Подтверждение операции"));
    QCOMPARE(initial, QString("*****"));

    // Set back to the initial text, so that the check below shows a cancelled dialog leaves the
    // caller's value alone.
    value = "*****";
    QVERIFY(!ui_->inputQuery("Подтверждение операции", "Процедура описана в руководстве", value));
    QCOMPARE(value, std::string("*****"));
    QVERIFY(driver.finished());
  }

 private:
  // Shows a box; a watcher records it, then presses the key or clicks.
  int answerWith(unsigned flags, Seen& seen, int key, const QString& click) {
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // The timer keeps firing while the box is open, so the property marks a box already handled
      // and it gets one key or click.
      if (!box || box->property("seen").toBool()) return;
      box->setProperty("seen", true);
      seen.buttons = buttonTexts(box);
      seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
      seen.icon = box->icon();
      seen.caption = box->windowTitle();
      if (key != 0)
        QTest::keyClick(box, Qt::Key(key));
      else
        guitest::DialogDriver::click(click)(box);
    });
    watcher.start(5);
    return ui_->messageBox("Текст\rвторая строка", "Заголовок", flags);
  }

  void watchSingleBox(QString& caption, QString& text) {
    // Allocated on the heap because it must outlive this function: the caller shows the box only
    // after it returns. The strings are captured by reference and have to live until the box is
    // closed.
    auto* watcher = new QTimer(this);
    QObject::connect(watcher, &QTimer::timeout, [&caption, &text, watcher] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      caption = box->windowTitle();
      text = box->text();
      // deleteLater, because the timer cannot be deleted while its own timeout is being handled.
      watcher->deleteLater();
      box->buttons().front()->click();
    });
    watcher->start(5);
  }

  std::unique_ptr<gui::QtUi> ui_;
};

// The order of static initialisation across source files is not fixed, so this class must not
// depend on running before or after another.
GUI_TEST(MessageBoxTest);
#include "MessageBoxTest.moc"
