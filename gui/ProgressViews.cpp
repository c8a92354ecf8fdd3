/*
 * Two dialogs that copy progress in and pass a cancel out. One reads everything from its form at
 * each refresh() and hands the cancel straight back to that form; the other is given byte counts
 * and only remembers the cancel for its caller to poll. Neither runs an event loop, so clicks
 * arrive only while the caller processes events.
 */
#include "gui/ProgressViews.h"

#include <algorithm>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>


namespace gui {

// The form is held by reference and read again at each refresh(), so it must outlive the view.
// There is no layout: refresh() places the widgets at the form's own coordinates.
ArchiveProgressView::ArchiveProgressView(plat::ProgressDialogLogic& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), form_(form) {
  setObjectName(QStringLiteral("ProgressForm"));
  setModal(false);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("label"));
  label_->setAlignment(Qt::AlignCenter);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("bar"));
  bar_->setTextVisible(false);
  button_ = new QPushButton(this);
  button_->setObjectName(QStringLiteral("button"));
  connect(button_, &QPushButton::clicked, this, [this] { form_.bnCancelClick(); });
  refresh();
}

void ArchiveProgressView::refresh() {
  setWindowTitle(QString::fromStdString(form_.Caption));
  // Changing this flag makes Qt hide a visible window until the next show(), which is why
  // progressShow refreshes first and shows afterwards.
  setWindowFlag(Qt::WindowStaysOnTopHint, form_.StayOnTop);
  setFixedSize(form_.Bounds.width, form_.Bounds.height);
  move(form_.Bounds.left, form_.Bounds.top);
  label_->setText(QString::fromStdString(form_.label.Caption));
  label_->setGeometry(form_.label.Left, form_.label.Top, form_.label.Width, 16);
  bar_->setGeometry(form_.bar.Left, form_.bar.Top, form_.bar.Width, 16);
  // The range goes before the value, because QProgressBar ignores a value outside its current
  // range.
  bar_->setRange(form_.bar.Min, form_.bar.Max);
  bar_->setValue(form_.bar.Position);
  button_->setText(QString::fromStdString(form_.button.Caption));
  button_->setGeometry(form_.button.Left, form_.button.Top, form_.button.Width, form_.button.Height);
  button_->setDefault(form_.button.Default);
}

// Hiding the window alone would leave the packing running behind a greyed
// menu with nothing on screen: closing it is the operator's cancel.
void ArchiveProgressView::reject() { form_.bnCancelClick(); }

ShellProgressWindow::ShellProgressWindow(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("ShellProgress"));
  setWindowTitle(title);
  setModal(true);
  auto* column = new QVBoxLayout(this);
  auto* label = new QLabel(title, this);
  label->setObjectName(QStringLiteral("title"));
  column->addWidget(label);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("bar"));
  bar_->setMinimumWidth(300);
  column->addWidget(bar_);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  column->addWidget(cancel, 0, Qt::AlignHCenter);
  connect(cancel, &QPushButton::clicked, this, &ShellProgressWindow::reject);
}

void ShellProgressWindow::setProgress(unsigned long long done, unsigned long long total) {
  // The bar counts in thousandths: byte counts do not fit its int range.
  const int permille = total == 0 ? 0 : static_cast<int>(std::min(done, total) * 1000 / total);
  // Set before the value: 750 of 1000 bytes gives 750, which the bar's default range of 0 to 100
  // would refuse. A done above total is capped and gives 1000; a total of 0 gives 0.
  bar_->setRange(0, 1000);
  bar_->setValue(permille);
}

void ShellProgressWindow::reject() {
  // Stops nothing by itself: QtUi::shellProgress reads the flag after processing events and
  // returns false. The flag is never reset, so each operation needs a new window.
  cancelled_ = true;
  hide();
}

}  // namespace gui
