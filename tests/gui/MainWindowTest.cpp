// The desktop program's main window driven as an operator drives it: the
// start-up and first activation, the menu opened with the mouse, commands
// answered through the real boxes and dialogs. Each scenario also runs
// headless (talvero-batch on a copy of the same station with the same
// answers): the dialogs met, their answers and the files left must agree.

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <stdexcept>

#include "DialogDriver.h"
#include "GuiStation.h"
#include "GuiTest.h"
#include "app/ProgramEntry.h"
#include "gui/MainWindow.h"
#include "gui/GridReportWindow.h"
#include "gui/ReportWindow.h"

namespace fs = std::filesystem;

namespace {

// Two answers, one per line: "ok" accepts the warning box and "text 27612" types the index.
// Scripted for the window's start-up, and put in front of a command's own answers for the headless
// run, which has to start up as well.
const QString kPassCheck = "ok\ntext 27612\n";

// Records the links the desktop would open.
class LinkCatcher : public QObject {
  Q_OBJECT
 public:
  // URL handlers are process-wide, so while this object lives a clicked link reaches the slot
  // below and no browser or mail program starts. Qt calls the handler by its name "open", so it
  // has to stay an invokable slot.
  LinkCatcher() {
    for (const char* scheme : {"https", "http", "mailto"}) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  // The handlers point at this object, so they must be removed before it goes, or a later link
  // would be sent to a destroyed receiver.
  ~LinkCatcher() override {
    for (const char* scheme : {"https", "http", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  QStringList opened;
 public slots:
  void open(const QUrl& url) { opened << url.toString(); }
};

// A run of the desktop program inside the test: the station, the main
// window's logic and its view.
struct Session {
  // The member order matters. The view is built from the form and from the station's ui, and
  // members are destroyed in reverse order, so the view goes first, then the form, then the
  // station with its ports.
  guitest::GuiStation station;
  std::unique_ptr<TBackFrm> form;
  std::unique_ptr<gui::MainWindow> view;

  /// Start-up as the program entry does it, the main window shown; waits
  /// until the first activation is over.
  bool start(guitest::DialogDriver& driver, const std::function<void(TBackFrm&)>& beforeView = {}) {
    // A station that could not be set up ends the start here with `form` and `view` still null;
    // the reason is in station.error().
    if (!station.ready()) return false;
    form = CreateMainWindow();
    if (!form) return false;
    // The hook runs after the form exists and before the view is built from it, so a test can
    // still change the form's menu tree and have the view show the change.
    if (beforeView) beforeView(*form);
    view = std::make_unique<gui::MainWindow>(*form, station.ui);
    view->show();
    // The wait ends in one of two ways: the first activation is over, or the form was closed
    // because start-up was refused. After 30 seconds without either the start fails, and it also
    // fails when the driver has not finished by then.
    return QTest::qWaitFor([&] { return !form->FirstActivation || form->IsClosed(); }, 30000) &&
           driver.finished();
  }
};

QAction* findAction(gui::MainWindow& view, const char* name) { return view.action(QString(name)); }

// Opens the menus along `path` with the mouse and clicks its last item (the
// command runs before this returns, its dialogs answered by a driver).
void clickMenu(gui::MainWindow& view, const QStringList& path) {
  // A path of one item, such as {"About1"}, is done after the click on the bar: the loop below
  // starts at 1 and has nothing to do.
  QAction* top = view.action(path.front());
  QMenuBar* bar = view.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
  QMenu* menu = top->menu();
  // `menu` is the menu holding path[i]. For {"idMonth", "N4", "idClearEmpty"} the click on the bar
  // opens idMonth's menu, i = 1 clicks N4 and moves on to its submenu, and i = 2 clicks
  // idClearEmpty, which has no submenu, so the loop ends.
  for (int i = 1; i < path.size() && menu; ++i) {
    // A failed QVERIFY2 returns from this helper only. The failure is recorded, but the calling
    // test goes on with its next line, so further failures may follow from this one.
    QVERIFY2(QTest::qWaitFor([&] { return menu->isVisible(); }), qPrintable(path[i - 1] + " did not open"));
    QAction* item = view.action(path[i]);
    QVERIFY2(item && item->isVisible(), qPrintable(path[i] + " is not shown"));
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    menu = item->menu();
  }
}

}  // namespace

// Each test builds its own Session, so no test sees files left by another. The driver is scripted
// before the action that opens a dialog, because that action may block until the dialog is
// answered. runBatch copies the station as it stands at the call, so for a command it has to be
// called before the command runs in the window.
class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void startUpAsksForTheIndexAndOpensTheWindow() {
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY2(s.start(driver), qPrintable(s.station.error()));
    QVERIFY(s.view->isVisible());
    QCOMPARE(s.view->windowTitle(), QString("Архивация"));
    QVERIFY(!s.view->endedAtStart());
    // Nothing but start-up has run yet, so the traces hold its dialogs alone; comparing the whole
    // lists checks their order and number as well as their lines.
    QCOMPARE(s.station.trace(), s.station.runBatch("start", kPassCheck));
    QVERIFY(driver.unexpected().isEmpty());
  }

  void refusedStartUpsCloseTheWindow_data() {
    // Each row is refused at a different point. The first two pass the warning box and fail on the
    // index, one by its last digit and one by a trailing space, which shows that the input is not
    // trimmed. The third stops at the box, so it has one answer, and the last needs none.
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("removeStationFile");
    QTest::newRow("wrong index") << "ok\ntext 27613\n" << false;
    QTest::newRow("index with a space") << "ok\ntext 27612 \n" << false;
    QTest::newRow("warning box cancelled") << "cancel\n" << false;
    QTest::newRow("no station file") << "" << true;
  }
  void refusedStartUpsCloseTheWindow() {
    QFETCH(QString, answers);
    QFETCH(bool, removeStationFile);
    Session s;
    // Removed before start-up reads it. The headless copy is made later from the same folder, so
    // it lacks the file too.
    if (removeStationFile) fs::remove(s.station.config() / "AE_STN.INI");
    guitest::DialogDriver driver;
    driver.script(answers);
    // start() may report false on a refused start-up. An existing form is enough here, because
    // start() goes on to build the view once it has a form, so both pointers can be used below.
    QVERIFY(s.start(driver) || s.form);
    // Polled with events running, as the window may disappear a little after the form counts as
    // closed.
    QTRY_VERIFY(!s.view->isVisible());
    QVERIFY(s.form->IsClosed());
    QVERIFY(s.view->endedAtStart());  // the program's exit status is 1, as headless
    int status = 0;
    const QStringList headless = s.station.runBatch("start", answers, &status);
    QCOMPARE(status, 1);
    QCOMPARE(s.station.trace(), headless);
  }

  void menuIsTheFormsTree() {
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY(s.start(driver));
    gui::MainWindow& view = *s.view;

    QCOMPARE(findAction(view, "idMonth")->text(), QString("&Месяц"));
    QCOMPARE(findAction(view, "idMonth")->toolTip(), QString("Загрузка данных"));
    QCOMPARE(findAction(view, "idExit1")->text(), QString("Вы&ход"));
    QCOMPARE(findAction(view, "idExit1")->toolTip(), QString("Выход из программы"));
    QCOMPARE(findAction(view, "idExit1")->shortcut(), QKeySequence("Alt+X"));
    QCOMPARE(findAction(view, "idClearEmpty")->text(), QString("\"Пустышки\" .CR? и .TL?"));
    // About stands at the right end of the one bar, with an access key.
    QMenuBar* bar = view.menuBar();
    // The bar's actions are the month menu, a separator and About, in this order.
    const auto barActions = bar->actions();
    QCOMPARE(barActions.size(), 3);
    QCOMPARE(barActions[0], findAction(view, "idMonth"));
    QVERIFY(barActions[1]->isSeparator());
    QCOMPARE(barActions[2], findAction(view, "About1"));
    QCOMPARE(findAction(view, "About1")->text(), QString("&О программе"));
    QVERIFY(view.findChildren<QMenuBar*>().size() == 1);
    const QRect about = bar->actionGeometry(findAction(view, "About1"));
    QVERIFY(about.left() > bar->actionGeometry(findAction(view, "idMonth")).right());
    // Allows a gap of about 12 pixels at the right edge: in a bar 400 wide, About has to reach at
    // least x = 388.
    QVERIFY2(about.right() >= bar->width() - 12, qPrintable(QString("%1 of %2").arg(about.right()).arg(bar->width())));
    // Hidden items are hidden (the sample station deletes nothing whole).
    for (const char* name : {"idBackUp", "idBackupZip", "idUpdateZip", "idZIPCopy", "idClearEmpty", "idClearSimul",
                             "idRemoveComments", "idRemoveRaw", "idRemoveFiles", "idRemovePaths", "idZIPRemove"}) {
      // The expected value is the form's own `visible` flag, so the loop checks that the view
      // follows the form, whatever the station's configuration hides.
      MenuItem* item = s.form->FindItem(name);
      QCOMPARE(findAction(view, name)->isVisible(), item->visible);
    }
    // The loop would also pass if every item were visible, so one item is checked to be really
    // hidden.
    QVERIFY(!findAction(view, "idRemoveFiles")->isVisible());
    // Fixed size: the window cannot be resized or maximised.
    QCOMPARE(view.minimumSize(), view.maximumSize());
    QVERIFY(!view.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  }

  void altXClosesAtOnce() {
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY(s.start(driver));
    s.view->activateWindow();
    // A key shortcut works only in the active window, so the key must wait for the activation.
    QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
    QTest::keyClick(s.view.get(), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!s.view->isVisible());
    QVERIFY(s.form->IsClosed());
    QVERIFY(driver.unexpected().isEmpty());
  }

  void aboutIsReachedFromTheMonthMenuWithTheArrowKeys() {
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY(s.start(driver));
    s.view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
    QMenuBar* bar = s.view->menuBar();
    bar->setActiveAction(findAction(*s.view, "idMonth"));
    QTRY_VERIFY(findAction(*s.view, "idMonth")->menu()->isVisible());
    // Left from "Месяц" wraps round to the bar's last command.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Left);
    // The popup had the keyboard, yet the selection has to move on the bar. About is only
    // highlighted and then left with Escape, so no answer for its window is scripted.
    QTRY_COMPARE(bar->activeAction(), findAction(*s.view, "About1"));
    QTest::keyClick(bar, Qt::Key_Escape);
  }

  void altXWithASubmenuOpenClosesAtOnce() {
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY(s.start(driver));
    s.view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
    s.view->menuBar()->setActiveAction(findAction(*s.view, "idMonth"));
    QMenu* month = findAction(*s.view, "idMonth")->menu();
    QTRY_VERIFY(month->isVisible());
    // Highlights the item without opening it; the Right key then opens its submenu, so two popups
    // are open when Alt+X is pressed.
    month->setActiveAction(findAction(*s.view, "N1"));
    QTest::keyClick(month, Qt::Key_Right);  // opens "Сохранить"
    QTRY_VERIFY(findAction(*s.view, "N1")->menu()->isVisible());
    // An open popup receives the keys in place of the window, so this checks that the shortcut
    // also works from the innermost menu.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!s.view->isVisible());
    QVERIFY(s.form->IsClosed());
    // Tells a normal exit from a refused start-up, for which endedAtStart() is true.
    QVERIFY(!s.view->endedAtStart());
    QVERIFY(!QApplication::activePopupWidget());
  }

  void theCaptionIsShownWholeInsideTheWindow() {
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY(s.start(driver));
    // Taken before the caption changes, so the last check can show that a longer caption does not
    // resize the window.
    const QSize fixed = s.view->size();
    s.view->setWindowTitle("Архивация:Сентябрь-2026");
    auto* label = s.view->findChild<QLabel*>("caption");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("Архивация:Сентябрь-2026"));
    QVERIFY(label->isVisible());
    // Compares the width of the drawn text with the room inside the label, since text() would
    // return the full caption even if it were cut off on screen.
    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
             qPrintable(QString::number(label->contentsRect().width())));
    QCOMPARE(s.view->size(), fixed);
  }

  void commandsMatchTheHeadlessRun_data() {
    // The last name in `menu` is also the headless command: {"idMonth", "N1", "idBackUp"} is
    // clicked here and run as "idBackUp" there. `answers` covers the command alone, without the
    // start-up check.
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("answers");
    QTest::newRow("save to removable disk")
        << QStringList{"idMonth", "N1", "idBackUp"} << "month 2004-03\nok\nyes\nok\n";
    QTest::newRow("clean-up: empty files")
        << QStringList{"idMonth", "N4", "idClearEmpty"} << "month 2004-03\nok\nyes\nyes\n";
    // This command asks for the operator check itself, before the month, so the headless run gets
    // the "ok" and "text 27612" lines twice: once for start-up and once for the command.
    QTest::newRow("deletion: notes, operator check, trash")
        << QStringList{"idMonth", "N5", "idRemoveComments"} << "ok\ntext 27612\nmonth 2004-03\nyes\nyes\n";
    QTest::newRow("archive: create ZIP and carry it to the diskette")
        << QStringList{"idMonth", "N1", "idZIP", "idBackupZip"} << "month 2004-03\nyes\nok\nok\n";
    QTest::newRow("month dialog refused") << QStringList{"idMonth", "N1", "idBackUp"} << "cancel\n";
  }
  void commandsMatchTheHeadlessRun() {
    QFETCH(QStringList, menu);
    QFETCH(QString, answers);
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY(s.start(driver));
    // The station as the command found it, for the headless run.
    const QStringList headless = s.station.runBatch(menu.back(), kPassCheck + answers);

    // The first script was used up by start-up, so only the command's answers are added now.
    driver.script(answers);
    clickMenu(*s.view, menu);
    QTRY_VERIFY(driver.finished());
    QTRY_VERIFY(!s.view->commandRunning());
    QVERIFY2(driver.unexpected().isEmpty(), qPrintable(driver.unexpected().join('\n')));
    // The trace still includes the start-up lines, which is why the headless run was given
    // kPassCheck as well.
    QCOMPARE(s.station.trace(), headless);
    // Equal dialogs could still leave different results, so the two trees are compared by relative
    // path and size. The journals are left out because their time stamps differ.
    QCOMPARE(guitest::GuiStation::filesOf(s.station.dir()), guitest::GuiStation::filesOf(s.station.lastBatchCopy()));
    QVERIFY(s.view->isVisible());
  }

  // "Где хранится…" over a register holding the month's copies: the window
  // shows what the headless run prints, and the run takes no answer for it.
  void whereKeptShowsTheRegisterAsTheHeadlessRunPrintsIt() {
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY(s.start(driver));
    // Written after start-up and before runBatch, so that the window and the headless copy read
    // the same register.
    QVERIFY(s.station.recordCopies());
    const QStringList headless = s.station.runBatch("idWhereKept", kPassCheck + "month 2004-03\n");

    QString title;
    QStringList copies;
    driver.script("month 2004-03\n").onReport([&](QWidget* window) {
      auto* report = qobject_cast<gui::ReportWindow*>(window);
      title = window->windowTitle();
      QTableWidget* table = report->table(0);
      // Columns 0 and 2 correspond to the first and third fields after ROW in the headless output,
      // as in "27612-0403 (3A1F-0C22)" and "копия архива" in the line checked at the end.
      for (int r = 0; r < table->rowCount(); ++r) copies << table->item(r, 0)->text() + " | " + table->item(r, 2)->text();
    });
    clickMenu(*s.view, {"idMonth", "idWhereKept"});
    QTRY_VERIFY(driver.finished());
    QTRY_VERIFY(!s.view->commandRunning());
    QVERIFY2(driver.unexpected().isEmpty(), qPrintable(driver.unexpected().join('\n')));
    QCOMPARE(title, QString("Где хранится: Март 2004"));
    QCOMPARE(copies, (QStringList{"PKBACK# 001 (4C2D-9A01) | многотомный архив, том 1 из 2",
                                  "PKBACK# 002 (4C2D-9B37) | многотомный архив, том 2 из 2",
                                  "27612-0403 (3A1F-0C22) | копия архива", "27612-0403 (3A1F-0C22) | папка на диске"}));
    QCOMPARE(s.station.trace(), headless);
    // The traces were just found equal, so this line holds for the window's trace too. The path's
    // backslash is doubled in the trace: A:\\200403RES.ZIP stands for A:\200403RES.ZIP.
    QVERIFY(headless.contains("ROW\t27612-0403 (3A1F-0C22)\tA:\\\\200403RES.ZIP\tкопия архива\tрезультаты\t264\t"
                              "2004-04-02 10:40\t2004-06-01 09:04\tповреждена"));
  }

  // "Обзор месяца…" from the menu: the picture shows what the headless run
  // prints; the same picture opens from "Где хранится…" by its button.
  void monthOverviewShowsWhatTheHeadlessRunPrints() {
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY(s.start(driver));
    QVERIFY(s.station.recordCopies());
    const QStringList headless = s.station.runBatch("idMonthOverview", kPassCheck + "month 2004-03\n");

    QStringList titles;
    int rows = 0;
    driver.script("month 2004-03\n").onReport([&](QWidget* window) {
      titles << window->windowTitle();
      // The cast gives null for a report of another kind, and `rows` then keeps its value.
      if (auto* picture = qobject_cast<gui::GridReportWindow*>(window)) rows = picture->grid()->rowCount();
    });
    clickMenu(*s.view, {"idMonth", "idMonthOverview"});
    QTRY_VERIFY(driver.finished());
    QTRY_VERIFY(!s.view->commandRunning());
    QVERIFY2(driver.unexpected().isEmpty(), qPrintable(driver.unexpected().join('\n')));
    QCOMPARE(titles, QStringList{"Обзор месяца: Март 2004"});
    QCOMPARE(rows, 3 + 31);  // two levels of bands, the kinds, a row per day
    QCOMPARE(s.station.trace(), headless);

    titles.clear();
    driver.script("month 2004-03\n").onReport([&](QWidget* window) {
      titles << window->windowTitle();
      auto* button = window->findChild<QPushButton*>("bnAction0");
      // The callback meets three windows. At the first, titles.size() is 1 and the button is
      // pressed; at the overview it is 2 and at the register window's second showing 3, so both
      // return here and the button is not pressed again.
      if (!button || titles.size() > 1) return;
      // Queued, so that the callback returns before the overview opens; a direct click would open
      // it from inside the callback.
      QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
      // Asks the driver to report this window again, which gives the third title expected below.
      window->setProperty(guitest::kLookAgain, true);
    });
    clickMenu(*s.view, {"idMonth", "idWhereKept"});
    QTRY_VERIFY(driver.finished());
    QTRY_VERIFY(!s.view->commandRunning());
    QCOMPARE(titles, (QStringList{"Где хранится: Март 2004", "Обзор месяца: Март 2004", "Где хранится: Март 2004"}));
  }

  void commandsAreDisabledWhileOneRuns() {
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY(s.start(driver));
    // Both start with the failing value, so the test cannot pass if the dialog never appears and
    // the callback never runs.
    bool anyEnabled = true, closed = true;
    driver.then([&](QWidget* dialog) {
      anyEnabled = false;
      for (const char* name : {"idClearEmpty", "idRemoveComments", "idExit1", "About1", "idMonth"})
        anyEnabled = anyEnabled || findAction(*s.view, name)->isEnabled();
      // Closing has to be refused while a command runs, so the window should still be visible on
      // the next line.
      s.view->close();
      closed = !s.view->isVisible();
      guitest::DialogDriver::answer("cancel")(dialog);
    });
    clickMenu(*s.view, {"idMonth", "N4", "idClearEmpty"});
    QTRY_VERIFY(driver.finished());
    QVERIFY(!anyEnabled);
    QVERIFY(!closed);
    // The items come back once the command is over, also when it was cancelled.
    QTRY_VERIFY(findAction(*s.view, "idClearEmpty")->isEnabled());
  }

  void anEscapedExceptionIsShownAndTheWindowStaysUsable() {
    Session s;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    // The broken item is appended to the first top-level menu before the view is built, and is
    // therefore reachable below as {"idMonth", "idBroken"}.
    QVERIFY(s.start(driver, [](TBackFrm& form) {
      MenuItem broken;
      broken.name = "idBroken";
      broken.caption = "Сломанная";
      broken.onClick = [] { throw std::runtime_error("Архив повреждён"); };
      form.MainMenu1().items.front().items.push_back(broken);
    }));
    QString shownText;
    QTimer watcher;  // the error box has one button: catch it before the driver does
    // The timer fires inside the box's own event loop, while clickMenu is still blocked. Only the
    // first non-empty text is kept.
    connect(&watcher, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && shownText.isEmpty())
        shownText = box->text();
    });
    watcher.start(1);
    clickMenu(*s.view, {"idMonth", "idBroken"});
    QTRY_VERIFY(!s.view->commandRunning());
    QCOMPARE(shownText, QString("Архив повреждён"));
    QVERIFY(s.station.trace().contains("ERROR\tАрхив повреждён"));
    QVERIFY(s.view->isVisible());

    // The next command runs.
    driver.script("cancel\n");
    clickMenu(*s.view, {"idMonth", "N4", "idClearEmpty"});
    QTRY_VERIFY(driver.finished());
    // The last trace line belongs to the month dialog, so the second command got as far as its
    // first question after the error.
    QVERIFY(s.station.trace().last().startsWith("MONTH\t"));
  }

  void aboutWindowFromTheMenuBar() {
    Session s;
    // Has to exist before the first link is clicked, or the desktop's own programs would open it.
    LinkCatcher links;
    guitest::DialogDriver driver;
    driver.script(kPassCheck);
    QVERIFY(s.start(driver));

    QString caption, background;
    QStringList labels, hints;
    // Everything is copied out before the click at the end, because that click closes the window.
    driver.then([&](QWidget* about) {
      caption = about->windowTitle();
      background = about->palette().color(QPalette::Window).name();
      for (const char* name : {"lbHomePage", "lbMirror", "lbMail2", "lbMail"}) {
        auto* label = about->findChild<QLabel*>(name);
        labels << label->text();
        hints << label->toolTip();
      }
      QTest::mouseClick(about->findChild<QLabel*>("lbHomePage"), Qt::LeftButton);
    });
    clickMenu(*s.view, {"About1"});
    QTRY_VERIFY(driver.finished());
    QCOMPARE(caption, QString("Архивация"));
    // Compared as text: QColor(152, 105, 53).name() is "#986935".
    QCOMPARE(background, QColor(152, 105, 53).name());
    QCOMPARE(hints, (QStringList{"Домашняя страница", "Зеркало домашней страницы", "e-mail", "e-mail"}));
    QCOMPARE(labels.size(), 4);
    QCOMPARE(links.opened, QStringList{"https://example.org/talvero/"});

    // A mail link, a key, a click on the picture: each closes the window.
    driver.then([](QWidget* about) { QTest::mouseClick(about->findChild<QLabel*>("lbMail"), Qt::LeftButton); });
    clickMenu(*s.view, {"About1"});
    driver.then([](QWidget* about) { QTest::keyClick(about, Qt::Key_Q); });
    clickMenu(*s.view, {"About1"});
    driver.then([](QWidget* about) { QTest::mouseClick(about->findChild<QLabel*>("Image1"), Qt::LeftButton); });
    clickMenu(*s.view, {"About1"});
    QTRY_VERIFY(driver.finished());
    // Four openings but two links: the key and the click on the picture close the window without
    // opening anything.
    QCOMPARE(links.opened, (QStringList{"https://example.org/talvero/", "mailto:talvero@example.org"}));
    // Activations after the first ask nothing.
    QVERIFY2(driver.unexpected().isEmpty(), qPrintable(driver.unexpected().join('\n')));
    QVERIFY(s.view->isVisible());
  }
};

// Registers the class during static initialisation, before main() walks the registry. The moc file
// is included below because the Q_OBJECT classes are defined in this source file and not in a
// header.
GUI_TEST(MainWindowTest);
#include "MainWindowTest.moc"
