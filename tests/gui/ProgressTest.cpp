// The progress windows: the engine's progress dialog over a TProgressForm
// (text, bar, the cancel that sets the archive's AddFailed) and the shell's
// progress window, whose cancel makes the shell operation stop.

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "GuiTest.h"
#include "TracedUi.h"
#include "gui/ProgressViews.h"
#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"
#include "support/TempDir.h"
#include "zip/ProgressForm.h"
#include "zip/Zip.h"

class ProgressTest : public QObject {
  Q_OBJECT
 private slots:
  // If a check here fails, Qt Test does not run the test itself. The title set here is the one
  // that the archive's window must show.
  void init() {
    traced_ = std::make_unique<guitest::TracedUi>();
    traced_->ui().setApplicationTitle("Архивация данных Тальвира (посв. АЭ 31475)");
    // The archive component asks the file system for its temporary folder.
    QVERIFY(plat::posix::install(config_.str()).ok());
  }
  void cleanup() { traced_.reset(); }

  void archiveProgressShowsTheFormAndCancels() {
    // The archive is declared first so that it outlives the form, which marks it on cancel.
    TZip zip(nullptr);
    TProgressForm form(zip);
    form.Show();
    auto* view = findTopLevel<gui::ArchiveProgressView>("ProgressForm");
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->windowTitle(), QString("Архивация данных Тальвира (посв. АЭ 31475)"));
    QCOMPARE(view->findChild<QLabel*>("label")->text(), QString("подождите ..."));
    QCOMPARE(view->findChild<QLabel*>("label")->x(), 10);

    form.ShowFileName("RESULT/0403/0403011A.RE1");
    form.SetProgressMax(10);
    form.SetProgressPosition(4);
    QCOMPARE(view->findChild<QLabel*>("label")->text(), QString("RESULT/0403/0403011A.RE1"));
    QCOMPARE(view->findChild<QProgressBar*>("bar")->value(), 4);
    QCOMPARE(view->findChild<QProgressBar*>("bar")->maximum(), 10);

    auto* button = view->findChild<QPushButton*>("button");
    QCOMPARE(button->text(), QString("&Отмена"));
    QTest::mouseClick(button, Qt::LeftButton);
    // Cancelling marks the archive and hides the window in one go; `view` stays valid, and the
    // Show() below brings back the same widget.
    QVERIFY(zip.AddFailed);
    QVERIFY(!form.Visible);
    QVERIFY(!view->isVisible());  // hidden, not freed: the run frees the form

    form.Show();  // shown again by the next batch
    QVERIFY(view->isVisible());
    // The end of the command removes the window although the form is still in scope.
    traced_->ui().commandFinished();
    QVERIFY(!findTopLevel<gui::ArchiveProgressView>("ProgressForm"));
  }

  void escapeAndTheCloseButtonCancelTheArchiveAsTheButtonDoes() {
    // A fresh archive and form for each way of closing, so that a mark left by Escape cannot pass
    // for one made by the close button. commandFinished() clears the old window before the next
    // lookup by the same name.
    for (const bool byEscape : {true, false}) {
      TZip zip(nullptr);
      TProgressForm form(zip);
      form.Show();
      auto* view = findTopLevel<gui::ArchiveProgressView>("ProgressForm");
      QVERIFY(view && view->isVisible());
      if (byEscape)
        QTest::keyClick(view, Qt::Key_Escape);
      else
        QVERIFY(view->close());
      QVERIFY2(zip.AddFailed, byEscape ? "Escape" : "close button");
      QVERIFY(!form.Visible);
      QVERIFY(!view->isVisible());
      traced_->ui().commandFinished();
    }
  }

  void shellProgressWindowCancels() {
    traced_->ui().shellBegin(plat::FO_DELETE, plat::FOF_SIMPLEPROGRESS | plat::FOF_ALLOWUNDO, "Удаление комментариев:Март-2004");
    auto* window = findTopLevel<gui::ShellProgressWindow>("ShellProgress");
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Удаление комментариев:Март-2004"));
    // True tells the operation to go on; after the cancel below the same call returns false.
    QVERIFY(traced_->ui().shellProgress(1, 4));
    // One of four steps is a quarter, and 250 stands for it, so the bar counts in thousandths.
    QCOMPARE(window->findChild<QProgressBar*>("bar")->value(), 250);
    QTest::mouseClick(window->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    QVERIFY(!traced_->ui().shellProgress(2, 4));
    traced_->ui().shellEnd();
    QVERIFY(!findTopLevel<gui::ShellProgressWindow>("ShellProgress"));
    // FOF_SIMPLEPROGRESS 0x100 and FOF_ALLOWUNDO 0x40 give 0x140. Progress and cancel add no line.
    QCOMPARE(QString::fromStdString(traced_->trace()), QString("SHELL\tdelete\t0x140\tУдаление комментариев:Март-2004\n"));
  }

  void shellWithoutSimpleProgressShowsNoWindow() {
    traced_->ui().shellBegin(plat::FO_COPY, plat::FOF_NOCONFIRMMKDIR, "");
    QVERIFY(!findTopLevel<gui::ShellProgressWindow>("ShellProgress"));
    // Without a window there is no cancel button, and the operation is told to go on.
    QVERIFY(traced_->ui().shellProgress(1, 1));
    traced_->ui().shellEnd();
  }

 private:
  template <typename T>
  static T* findTopLevel(const char* name) {
    // Widgets released with deleteLater() stay in allWidgets() until their deletion event is
    // handled. Handling those first lets a null result prove that a window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* found = qobject_cast<T*>(w); found && w->objectName() == name) return found;
    return nullptr;
  }

  testing_support::TempDir config_;  // an empty configuration: C: is "/"
  std::unique_ptr<guitest::TracedUi> traced_;
};

GUI_TEST(ProgressTest);
#include "ProgressTest.moc"
