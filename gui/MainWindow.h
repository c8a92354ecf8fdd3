// MainWindow: the view of the main window TBackFrm.
//
// A small window of fixed size whose only content is the menu bar built from
// TBackFrm::MainMenu1(): captions with their access keys, hints, shortcuts
// (Alt+X, also while a menu is open), hidden items hidden, the About
// command at the right end of the one bar, with an access key. The caption
// is the form's (the status line), shown whole inside the window too. A menu command runs the
// item's handler; while it runs every command is disabled and the window
// cannot be closed. An exception escaping a handler goes to the default
// exception handler (Ui::showException) and the window stays usable. Every
// activation runs FormActivate; the window closes when the form is closed.
#pragma once

#include <QMainWindow>
#include <QString>
#include <map>

#include "app/FormSession.h"
#include "app/frmBack.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;

namespace gui {

class QtUi;

/// The key sequence of a VCL shortcut value (0x8058: Alt+X).
QKeySequence keySequenceOf(int vclShortcut);

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(TBackFrm& form, QtUi& ui);
  ~MainWindow() override;

  /// The action (command or submenu) of a menu item, by component name.
  QAction* action(const QString& itemName) const;
  bool commandRunning() const { return session_.commandRunning(); }
  /// Whether the first activation ended the program (operator check
  /// refused, station not prepared): the program's exit status is then 1.
  bool endedAtStart() const { return session_.endedAtStart(); }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenu();
  void addItems(QWidget* menu, const MenuItem& item);
  QAction* makeAction(const MenuItem& item, QObject* parent);
  void runItem(const QString& itemName);
  void activated();
  void setCommandsEnabled(bool enabled);

  TBackFrm& form_;
  QtUi& ui_;
  QLabel* captionLabel_ = nullptr;
  std::map<QString, QAction*> actions_;
  FormSession session_;
};

}  // namespace gui
