/*
 * Shows the month form's year and month in two spin fields and leaves the decisions to that form.
 * A step in either field goes to the form's change handler, after which refresh copies both values
 * back, so the fields follow whatever the form now holds. Key presses pass through eventFilter,
 * where the form sees Enter, Escape and Delete first and may answer with a button to press.
 */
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
  using Form = plat::MonthDialogLogic;
  setWindowTitle(QString::fromUtf8(Form::kCaption));
  setFixedSize(Form::kClientWidth, Form::kClientHeight);
  QFont font = this->font();
  font.setPixelSize(Form::kFontPixels);
  setFont(font);
  auto place = [](QWidget* control, const Form::Control& at) {
    control->setGeometry(at.left, at.top, at.width, at.height);
  };

  seYear_ = new StepOnlySpinBox(this);
  seYear_->setObjectName(QStringLiteral("seYear"));
  place(seYear_, Form::kYearSpin);
  seYear_->setRange(plat::MonthDialogLogic::kMinYear, plat::MonthDialogLogic::kMaxYear);

  seMonth_ = new StepOnlySpinBox(this);
  seMonth_->setObjectName(QStringLiteral("seMonth"));
  place(seMonth_, Form::kMonthSpin);
  seMonth_->setRange(Form::kMonthSpinMin, Form::kMonthSpinMax);

  bnOK_ = new QPushButton(QString::fromUtf8(Form::kOkButton.caption), this);
  bnOK_->setObjectName(QStringLiteral("bnOK"));
  place(bnOK_, Form::kOkButton);
  bnOK_->setDefault(true);

  bnCancel_ = new QPushButton(QString::fromUtf8(Form::kCancelButton.caption), this);
  bnCancel_->setObjectName(QStringLiteral("bnCancel"));
  place(bnCancel_, Form::kCancelButton);

  // Filling the fields before the signals are connected keeps the opening values from reaching the
  // form as steps.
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
  // setValue emits valueChanged when the value differs. The flag makes yearStepped and
  // monthStepped ignore that; otherwise writing the year would call the form while the month field
  // still shows the old value.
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
    // Clicking the button takes the same path as the mouse: IDOK ends in accept, IDCANCEL in
    // reject.
    if (result == plat::IDOK) bnOK_->click();
    else if (result == plat::IDCANCEL) bnCancel_->click();
    // A handled key stops here, so neither the focused control nor QDialog acts on it again.
    if (handled) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace gui

