#include "gui/ReportWindow.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace gui {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A cell of digits alone holds its number, so that the column sorts by
// value ("9" before "10"); any other cell sorts as text.
QTableWidgetItem* cellOf(const std::string& text) {
  auto* item = new QTableWidgetItem;
  bool number = false;
  const qlonglong value = qs(text).toLongLong(&number);
  if (number && !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    item->setData(Qt::DisplayRole, value);
  else
    item->setText(qs(text));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

QTableWidget* tableOf(const plat::ReportTable& table, QWidget* parent) {
  auto* view = new QTableWidget(static_cast<int>(table.rows.size()), static_cast<int>(table.columns.size()), parent);
  QStringList headers;
  for (const std::string& column : table.columns) headers << qs(column);
  view->setHorizontalHeaderLabels(headers);
  for (int r = 0; r < view->rowCount(); ++r) {
    const auto& row = table.rows[static_cast<size_t>(r)];
    for (int c = 0; c < view->columnCount() && c < static_cast<int>(row.size()); ++c)
      view->setItem(r, c, cellOf(row[static_cast<size_t>(c)]));
  }
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setStretchLastSection(true);
  view->resizeColumnsToContents();
  // The rows keep the report's order until the operator clicks a header;
  // a column clicked first sorts ascending, a second click the other way.
  for (int c = 0; c < view->columnCount(); ++c)
    view->horizontalHeaderItem(c)->setData(Qt::InitialSortOrderRole, static_cast<int>(Qt::AscendingOrder));
  view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  view->setSortingEnabled(true);
  return view;
}

// The width that shows every column whole, with the frame around it.
int widthNeeded(const QTableWidget& view) {
  int width = 2 * view.frameWidth() + 4;
  for (int c = 0; c < view.columnCount(); ++c) width += view.columnWidth(c);
  return width;
}

}  // namespace

ReportWindow::ReportWindow(const plat::Report& report, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
  setObjectName(QStringLiteral("reportWindow"));
  setWindowTitle(qs(report.caption));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  int width = 0;
  for (size_t i = 0; i < report.tables.size(); ++i) {
    QTableWidget* view = tableOf(report.tables[i], tabs_);
    view->setObjectName(QStringLiteral("table%1").arg(i));
    tabs_->addTab(view, qs(report.tables[i].caption));
    width = std::max(width, widthNeeded(*view));
  }

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::AcceptRole);
  close->setObjectName(QStringLiteral("bnClose"));
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // Each action opens its window over this one, which stays.
  for (size_t i = 0; i < report.actions.size(); ++i) {
    QPushButton* button = buttons->addButton(qs(report.actions[i].label), QDialogButtonBox::ActionRole);
    button->setObjectName(QStringLiteral("bnAction%1").arg(i));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [run = report.actions[i].run] {
      if (run) run();
    });
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);

  // As wide as the widest table needs, within the screen.
  const QMargins margins = layout->contentsMargins();
  width += margins.left() + margins.right() + 8;
  const QScreen* screen = parent ? parent->screen() : this->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  resize(std::clamp(width, 480, area.width() * 9 / 10), std::min(360, area.height() * 9 / 10));
  close->setFocus();
}

QTableWidget* ReportWindow::table(int index) const { return qobject_cast<QTableWidget*>(tabs_->widget(index)); }

}  // namespace gui
