/*
 * Builds a read-only dialog from a grid report: summary lines, colour legend, a table with banded
 * headers, a side list and a details pane. The constructor does nearly all the work and copies
 * what it needs into the Qt items, so the report is not kept afterwards. A table cell or list
 * entry made from a report cell stores its details text and state under two item roles. Hovering
 * over or selecting an item reads that text back and passes it to showDetails, which writes the
 * pane.
 */
#include "gui/GridReportWindow.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace gui {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The details a cell carries, as the details pane and the tooltip show them.
constexpr int kDetailsRole = Qt::UserRole + 1;
// The state of a cell (its index in the legend).
constexpr int kStateRole = Qt::UserRole + 2;

QColor colourOf(uint32_t rgb) { return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Picks white or black text by the background's weighted brightness. The weights add up to 1000,
// so 128000 stands for a brightness of 128 out of 255. Pure red gives 255 * 299 = 76245 and takes
// white; pure green gives 255 * 587 = 149685 and takes black.
QColor inkOn(uint32_t rgb) {
  const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r * 299 + g * 587 + b * 114 < 128000 ? Qt::white : Qt::black;
}

// Enabled but not selectable, and it carries no details text. The table takes ownership of the
// item once it is set.
QTableWidgetItem* headerItem(const std::string& text) {
  auto* item = new QTableWidgetItem(qs(text));
  item->setFlags(Qt::ItemIsEnabled);
  item->setTextAlignment(Qt::AlignCenter);
  item->setBackground(QColor(0xEE, 0xEE, 0xEE));
  return item;
}

void paint(QTableWidgetItem& item, const plat::GridReport& report, const plat::GridCell& cell) {
  item.setText(qs(cell.text));
  item.setTextAlignment(Qt::AlignCenter);
  item.setData(kDetailsRole, qs(cell.details));
  item.setData(kStateRole, cell.state);
  item.setToolTip(qs(cell.details));
  item.setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  // The state indexes the legend. The sign is tested before the cast, since a negative value would
  // turn into a huge index; a state outside the legend keeps its text and details but gets no
  // colours.
  if (cell.state >= 0 && static_cast<size_t>(cell.state) < report.legend.size()) {
    const uint32_t rgb = report.legend[static_cast<size_t>(cell.state)].rgb;
    item.setBackground(colourOf(rgb));
    item.setForeground(inkOn(rgb));
  }
}

QWidget* legendOf(const plat::GridReport& report, QWidget* parent) {
  auto* legend = new QWidget(parent);
  legend->setObjectName(QStringLiteral("legend"));
  auto* row = new QHBoxLayout(legend);
  row->setContentsMargins(0, 0, 0, 0);
  for (size_t i = 0; i < report.legend.size(); ++i) {
    auto* swatch = new QLabel(legend);
    swatch->setObjectName(QStringLiteral("swatch%1").arg(i));
    swatch->setFixedSize(14, 14);
    // Without this the label would not paint the palette's window colour set below.
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, colourOf(report.legend[i].rgb));
    swatch->setPalette(palette);
    swatch->setFrameShape(QFrame::Box);
    row->addWidget(swatch);
    row->addWidget(new QLabel(qs(report.legend[i].label), legend));
    row->addSpacing(10);
  }
  row->addStretch();
  return legend;
}

}  // namespace

GridReportWindow::GridReportWindow(const plat::GridReport& report, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
  setObjectName(QStringLiteral("gridReportWindow"));
  setWindowTitle(qs(report.caption));
  auto* layout = new QVBoxLayout(this);
  for (const std::string& line : report.summary) {
    auto* label = new QLabel(qs(line), this);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  layout->addWidget(legendOf(report, this));

  // Band rows, then the columns' headers, then a row per row label; the
  // first column holds the labels.
  headerRows_ = static_cast<int>(report.bands.size()) + 1;
  const int columns = static_cast<int>(report.columns.size());
  // With one band level, 3 rows and 4 columns this makes 5 table rows and 5 table columns:
  // headerRows_ is 2, so the first report cell sits at row 2, column 1. headerRows_ must be set
  // before gridRow is called.
  grid_ = new QTableWidget(headerRows_ + static_cast<int>(report.rows.size()), columns + 1, this);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Without mouse tracking itemEntered would come only while a mouse button is held down.
  grid_->setMouseTracking(true);
  grid_->setItem(0, 0, headerItem(report.rowHeader));
  if (headerRows_ > 1) grid_->setSpan(0, 0, headerRows_, 1);
  for (int level = 0; level < static_cast<int>(report.bands.size()); ++level) {
    // Bands are laid side by side from column 1, as column 0 belongs to the row labels. Spans of 2
    // and 3 take columns 1 to 2 and 3 to 5; the item goes in the leftmost cell of each.
    int at = 1;
    for (const plat::GridBand& band : report.bands[static_cast<size_t>(level)]) {
      grid_->setItem(level, at, headerItem(band.caption));
      if (band.span > 1) grid_->setSpan(level, at, 1, band.span);
      at += band.span;
    }
  }
  for (int c = 0; c < columns; ++c) grid_->setItem(headerRows_ - 1, gridColumn(c), headerItem(report.columns[static_cast<size_t>(c)]));
  for (int r = 0; r < static_cast<int>(report.rows.size()); ++r) {
    const plat::GridRow& row = report.rows[static_cast<size_t>(r)];
    grid_->setItem(gridRow(r), 0, headerItem(row.label));
    // A row may hold fewer cells than there are columns, and the rest stay blank; cells past the
    // last column are dropped.
    for (int c = 0; c < columns && c < static_cast<int>(row.cells.size()); ++c) {
      const plat::GridCell& cell = row.cells[static_cast<size_t>(c)];
      if (cell.state == plat::GridCell::kNoState) continue;
      auto* item = new QTableWidgetItem;
      paint(*item, report, cell);
      grid_->setItem(gridRow(r), gridColumn(c), item);
    }
  }
  grid_->resizeColumnsToContents();
  // The rows' header spans the band rows: its text is not measured above.
  grid_->setColumnWidth(0, std::max(grid_->columnWidth(0), grid_->fontMetrics().horizontalAdvance(qs(report.rowHeader)) + 12));
  // A selected cell keeps its state's colour, darkened.
  QPalette palette = grid_->palette();
  palette.setColor(QPalette::Highlight, QColor(0, 0, 0, 70));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  grid_->setPalette(palette);
  // Comes after the fit to contents, which would otherwise undo the minimum of 34 pixels.
  for (int c = 1; c <= columns; ++c) grid_->setColumnWidth(c, std::max(grid_->columnWidth(c), 34));
  grid_->resizeRowsToContents();

  aside_ = new QListWidget(this);
  aside_->setObjectName(QStringLiteral("aside"));
  aside_->setMouseTracking(true);
  // One entry per cell, each under its row's label, so a row with three cells appears three times.
  // Passing aside_ to the item's constructor already adds it to the list.
  for (const plat::GridRow& row : report.aside) {
    for (const plat::GridCell& cell : row.cells) {
      auto* item = new QListWidgetItem(qs(row.label), aside_);
      item->setData(kDetailsRole, qs(cell.details));
      item->setData(kStateRole, cell.state);
      item->setToolTip(qs(cell.details));
      if (cell.state >= 0 && static_cast<size_t>(cell.state) < report.legend.size()) {
        item->setBackground(colourOf(report.legend[static_cast<size_t>(cell.state)].rgb));
        item->setForeground(inkOn(report.legend[static_cast<size_t>(cell.state)].rgb));
      }
    }
  }
  auto* asideBox = new QWidget(this);
  auto* asideLayout = new QVBoxLayout(asideBox);
  asideLayout->setContentsMargins(0, 0, 0, 0);
  asideLayout->addWidget(new QLabel(qs(report.asideCaption), asideBox));
  asideLayout->addWidget(aside_);
  asideBox->setVisible(!report.aside.empty());

  details_ = new QPlainTextEdit(this);
  details_->setObjectName(QStringLiteral("details"));
  details_->setReadOnly(true);
  details_->setPlaceholderText(QStringLiteral("Наведите указатель на клетку или выберите её: здесь появятся сведения о файле."));

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(grid_);
  auto* side = new QSplitter(Qt::Vertical, split);
  side->addWidget(asideBox);
  side->addWidget(details_);
  split->addWidget(side);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);

  connect(grid_, &QTableWidget::itemEntered, this,
          [this](QTableWidgetItem* item) { showDetails(item->data(kDetailsRole).toString()); });
  // The current item is null when the selection moves to a blank cell, which has no item; the pane
  // then keeps its last text.
  connect(grid_, &QTableWidget::currentItemChanged, this, [this](QTableWidgetItem* item) {
    if (item) showDetails(item->data(kDetailsRole).toString());
  });
  connect(aside_, &QListWidget::itemEntered, this,
          [this](QListWidgetItem* item) { showDetails(item->data(kDetailsRole).toString()); });
  connect(aside_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item) showDetails(item->data(kDetailsRole).toString());
  });

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::AcceptRole);
  close->setObjectName(QStringLiteral("bnClose"));
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);

  // The whole grid in sight where the screen allows.
  int width = 2 * grid_->frameWidth() + 4;
  for (int c = 0; c < grid_->columnCount(); ++c) width += grid_->columnWidth(c);
  int height = 2 * grid_->frameWidth() + 4;
  for (int r = 0; r < grid_->rowCount(); ++r) height += grid_->rowHeight(r);
  // The parent's screen counts first. Without a screen, the 1024 by 768 area limits the window to
  // 921 by 691, nine tenths rounded down.
  const QScreen* screen = parent ? parent->screen() : this->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  resize(std::clamp(width + 300, 640, area.width() * 9 / 10),
         std::clamp(height + 40 * static_cast<int>(report.summary.size()) + 100, 400, area.height() * 9 / 10));
  close->setFocus();
}

QTableWidgetItem* GridReportWindow::cell(int row, int column) const { return grid_->item(gridRow(row), gridColumn(column)); }

// Empty text is ignored, so moving over a header does not wipe the details last shown.
void GridReportWindow::showDetails(const QString& text) {
  if (!text.isEmpty()) details_->setPlainText(text);
}

}  // namespace gui
