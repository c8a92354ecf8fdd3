#include "gui/MonthDialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "platform/WinTypes.h"

namespace gui {
namespace {

// A spin field whose text cannot be typed over: it changes only by steps.
class StepOnlySpinBox : public QSpinBox {
 public:
  explicit StepOnlySpinBox(QWidget* parent) : QSpinBox(parent) {
    lineEdit()->setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
  }
};

plat::MonthDialogLogic::Key keyOf(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return plat::MonthDialogLogic::Key::Enter;
    case Qt::Key_Escape: return plat::MonthDialogLogic::Key::Escape;
    case Qt::Key_Delete: return plat::MonthDialogLogic::Key::Delete;
    default: return plat::MonthDialogLogic::Key::Other;
  }
}

}  // namespace

MonthDialog::MonthDialog(plat::MonthDialogLogic& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), form_(form) {
  setObjectName(QStringLiteral("fmMonth"));
  setWindowTitle(QStringLiteral("Задайте месяц"));
  setFixedSize(125, 159);
  QFont font = this->font();
  font.setPixelSize(11);  // the dialog's controls are laid out for an 11-pixel font
  setFont(font);

  seYear_ = new StepOnlySpinBox(this);
  seYear_->setObjectName(QStringLiteral("seYear"));
  seYear_->setGeometry(8, 24, 57, 22);
  seYear_->setRange(plat::MonthDialogLogic::kMinYear, plat::MonthDialogLogic::kMaxYear);

  seMonth_ = new StepOnlySpinBox(this);
  seMonth_->setObjectName(QStringLiteral("seMonth"));
  seMonth_->setGeometry(80, 24, 41, 22);
  seMonth_->setRange(0, 13);  // one step beyond each end of the year: the form carries it

  bnOK_ = new QPushButton(QStringLiteral("Ага"), this);
  bnOK_->setObjectName(QStringLiteral("bnOK"));
  bnOK_->setGeometry(26, 72, 75, 25);
  bnOK_->setDefault(true);

  bnCancel_ = new QPushButton(QStringLiteral("В другой раз"), this);
  bnCancel_->setObjectName(QStringLiteral("bnCancel"));
  bnCancel_->setGeometry(25, 112, 75, 25);

  refresh();
  connect(seYear_, &QSpinBox::valueChanged, this, &MonthDialog::yearStepped);
  connect(seMonth_, &QSpinBox::valueChanged, this, &MonthDialog::monthStepped);
  connect(bnOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(bnCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Keyboard preview: the form sees the keys before the focused control.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  installEventFilter(this);
  bnCancel_->setFocus();
}

void MonthDialog::yearStepped(int value) {
  if (refreshing_) return;
  form_.seYearChange(value);
  refresh();
}

void MonthDialog::monthStepped(int value) {
  if (refreshing_) return;
  form_.seMonthChange(value);
  refresh();
}

void MonthDialog::refresh() {
  refreshing_ = true;
  seYear_->setValue(form_.seYear);
  seMonth_->setValue(form_.seMonth);
  refreshing_ = false;
}

bool MonthDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const plat::MonthDialogLogic::Key k = keyOf(static_cast<QKeyEvent*>(event)->key());
    if (k == plat::MonthDialogLogic::Key::Other) return QDialog::eventFilter(watched, event);
    bool handled = false;
    const int result = form_.FormKeyDown(k, handled);
    if (result == plat::IDOK) bnOK_->click();
    else if (result == plat::IDCANCEL) bnCancel_->click();
    if (handled) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace gui

