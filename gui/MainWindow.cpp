#include "gui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/QtUi.h"

namespace gui {
namespace {

// VCL shortcut bits above the virtual-key code.
constexpr int kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;

int qtKeyOf(int virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return virtualKey;  // Qt's codes of letters and digits are their ASCII codes
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return Qt::Key_F1 + (virtualKey - 0x70);
  switch (virtualKey) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    default: return 0;
  }
}

// The bar's style: a separator in the bar puts the items after it at the
// bar's right end, so the About command stands there in the one bar that
// the keyboard walks (F10, Left, Right).
class RightJustifyingBarStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_DrawMenuBarSeparator) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// A bar command without an access key gets its first letter, so that it
// can be reached from the keyboard like "&Месяц".
QString withAccessKey(const QString& caption) {
  return caption.contains('&') || caption.isEmpty() ? caption : "&" + caption;
}

}  // namespace

QKeySequence keySequenceOf(int vclShortcut) {
  const int key = qtKeyOf(vclShortcut & 0xFF);
  if (vclShortcut == 0 || key == 0) return {};
  int modifiers = 0;
  if (vclShortcut & kShift) modifiers |= Qt::SHIFT;
  if (vclShortcut & kCtrl) modifiers |= Qt::CTRL;
  if (vclShortcut & kAlt) modifiers |= Qt::ALT;
  return QKeySequence(modifiers | key);
}

MainWindow::MainWindow(TBackFrm& form, QtUi& ui)
    : QMainWindow(nullptr),
      form_(form),
      ui_(ui),
      session_(form, {[this](bool enabled) { setCommandsEnabled(enabled); }, [this] { ui_.commandFinished(); },
                      [this] { close(); }}) {
  setObjectName(QStringLiteral("BackFrm"));
  // Single border, system menu and minimise only: no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromStdString(form.Caption()));
  ui_.setMainWindow(this);

  QFont font = this->font();
  font.setPixelSize(11);  // the form's font height
  setFont(font);

  auto* client = new QWidget(this);
  client->setFixedSize(236, 74);
  setCentralWidget(client);
  // The caption is the status line (the month of the command last begun);
  // the title bar of so small a window cuts it, so it is shown here whole.
  auto* layout = new QVBoxLayout(client);
  captionLabel_ = new QLabel(windowTitle(), client);
  captionLabel_->setObjectName(QStringLiteral("caption"));
  captionLabel_->setAlignment(Qt::AlignCenter);
  captionLabel_->setWordWrap(true);
  layout->addWidget(captionLabel_);
  connect(this, &QWidget::windowTitleChanged, captionLabel_, &QLabel::setText);
  buildMenu();
  setFixedSize(sizeHint());
}

MainWindow::~MainWindow() { ui_.setMainWindow(nullptr); }

QAction* MainWindow::makeAction(const MenuItem& item, QObject* parent) {
  auto* action = new QAction(QString::fromStdString(item.caption), parent);
  action->setObjectName(QString::fromStdString(item.name));
  action->setVisible(item.visible);
  if (!item.hint.empty()) {
    action->setToolTip(QString::fromStdString(item.hint));
    action->setStatusTip(QString::fromStdString(item.hint));
  }
  if (item.shortcut != 0) {
    action->setShortcut(keySequenceOf(item.shortcut));
    // Alt+X works wherever the focus is in the window, menus closed or not.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }
  const QString name = action->objectName();
  if (item.onClick) connect(action, &QAction::triggered, this, [this, name] { runItem(name); });
  actions_[name] = action;
  return action;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // An open menu takes the keys first: a window shortcut (Alt+X) pressed
  // there closes the menus and runs its command at once.
  if (event->type() == QEvent::KeyPress && qobject_cast<QMenu*>(watched)) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (auto& [name, action] : actions_) {
      if (action->shortcut().isEmpty() || action->shortcut() != pressed || !action->isEnabled()) continue;
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      action->trigger();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::addItems(QWidget* container, const MenuItem& item) {
  for (const MenuItem& child : item.items) {
    if (child.caption == "-") {
      QAction* separator = makeAction(child, container);
      separator->setText({});  // a separator with text is drawn as a heading
      separator->setSeparator(true);
      container->addAction(separator);
      continue;
    }
    if (!child.items.empty()) {
      auto* menu = new QMenu(QString::fromStdString(child.caption), container);
      menu->setObjectName(QString::fromStdString(child.name));
      menu->setToolTipsVisible(true);
      menu->installEventFilter(this);
      QAction* action = menu->menuAction();
      action->setObjectName(QString::fromStdString(child.name));
      action->setVisible(child.visible);
      if (!child.hint.empty()) {
        action->setToolTip(QString::fromStdString(child.hint));
        action->setStatusTip(QString::fromStdString(child.hint));
      }
      actions_[action->objectName()] = action;
      addItems(menu, child);
      container->addAction(action);
      continue;
    }
    container->addAction(makeAction(child, container));
  }
}

void MainWindow::buildMenu() {
  QMenuBar* bar = menuBar();
  bar->setNativeMenuBar(false);  // the bar belongs to this small window
  auto* style = new RightJustifyingBarStyle;
  style->setParent(bar);
  bar->setStyle(style);

  MenuItem left, right;
  for (const MenuItem& item : form_.MainMenu1().items) (item.rightJustify ? right : left).items.push_back(item);
  addItems(bar, left);
  if (!right.items.empty()) {
    auto* split = new QAction(bar);
    split->setSeparator(true);
    bar->addAction(split);
    addItems(bar, right);
  }
  for (QAction* action : bar->actions())
    if (!action->isSeparator()) action->setText(withAccessKey(action->text()));
}

QAction* MainWindow::action(const QString& itemName) const {
  const auto found = actions_.find(itemName);
  return found == actions_.end() ? nullptr : found->second;
}

void MainWindow::setCommandsEnabled(bool enabled) {
  for (auto& [name, action] : actions_) action->setEnabled(enabled);
}

void MainWindow::runItem(const QString& itemName) { session_.runItem(itemName.toStdString()); }

bool MainWindow::event(QEvent* event) {
  // First activation runs once the event that caused it is done, so the
  // dialogs it shows do not open inside the window system's event.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
    QTimer::singleShot(0, this, &MainWindow::activated);
  return QMainWindow::event(event);
}

void MainWindow::activated() { session_.activated(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // A command or the first activation is still on the stack: the window
  // stays until it returns.
  if (session_.busy()) {
    event->ignore();
    return;
  }
  form_.Close();
  event->accept();
}

}  // namespace gui
