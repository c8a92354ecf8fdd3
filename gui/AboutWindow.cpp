/*
 * Builds a fixed-size Qt dialog from the texts and links of a plat::AboutBoxLogic and hands the
 * user's clicks and keys back to it. The constructor lays out a dark panel with a drawn picture
 * beside a light one with the texts, then makes the dialog the event filter of its widgets. The
 * filter turns a press on a link, a press elsewhere or a typed character into a call on the logic
 * object. After each such call the dialog asks that object whether it is closed, and accepts only
 * then.
 */
#include "gui/AboutWindow.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace gui {
namespace {

const QColor kDarkBrown(152, 105, 53);
const QColor kLight(248, 231, 216);

// Set on the link labels alone, so its presence is what tells a link from the rest of the window.
const char* const kTagProperty = "linkTag";

void paintBackground(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  // A child widget doesn't fill its background by default, so without this the palette colour
  // would not show.
  w->setAutoFillBackground(true);
}

QFont pixelFont(int pixels, bool bold = false, bool underline = false) {
  QFont f;
  // Pixels rather than points, so the text keeps its proportion to the fixed pixel geometry
  // whatever the screen's resolution setting.
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setUnderline(underline);
  return f;
}

QLabel* centredLabel(const QString& text, QWidget* parent, const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(font);
  return label;
}

}  // namespace

QPixmap AboutWindow::picture() {
  // A sounding balloon rising over the station, its radiosonde below.
  QPixmap pix(92, 118);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 118);
  sky.setColorAt(0, QColor(40, 70, 140));
  sky.setColorAt(1, QColor(170, 200, 235));
  // A new pixmap's content is undefined until it is painted, so the sky has to cover all of it
  // first.
  p.fillRect(pix.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawEllipse(QRectF(8, 74, 30, 10));
  p.drawEllipse(QRectF(52, 60, 34, 11));
  // Centred at 40, 26, up and to the left of the balloon's middle at 46, 33, which makes the light
  // seem to fall from there.
  QRadialGradient rubber(QPointF(40, 26), 26);
  rubber.setColorAt(0, QColor(255, 250, 235));
  rubber.setColorAt(1, QColor(225, 200, 150));
  p.setBrush(rubber);
  p.setPen(QPen(QColor(120, 90, 50), 1));
  p.drawEllipse(QRectF(24, 8, 44, 50));
  p.setPen(QPen(QColor(60, 50, 40), 1));
  // Runs from the balloon's lowest point, 8 + 50 = 58, to the top of the box at 92. Its x of 46 is
  // the middle of both, so moving one shape means moving the others.
  p.drawLine(QPointF(46, 58), QPointF(46, 92));
  p.setBrush(QColor(230, 120, 40));
  p.drawRect(QRectF(40, 92, 12, 9));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 120, 60));
  QPainterPath ground;
  ground.moveTo(0, 118);
  ground.lineTo(0, 108);
  ground.quadTo(46, 100, 92, 110);
  ground.lineTo(92, 118);
  p.drawPath(ground);
  return pix;
}

AboutWindow::AboutWindow(plat::AboutBoxLogic& box, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      box_(box) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QString::fromStdString(box.Caption));
  setFixedSize(352, 163);
  paintBackground(this, kDarkBrown);

  auto* panel3 = new QFrame(this);
  panel3->setObjectName(QStringLiteral("Panel3"));
  panel3->setGeometry(0, 0, 352, 163);

  auto* panel2 = new QFrame(panel3);
  panel2->setObjectName(QStringLiteral("Panel2"));
  panel2->setGeometry(0, 0, 111, 163);
  paintBackground(panel2, kDarkBrown);

  auto* image = new QLabel(panel2);
  image->setObjectName(QStringLiteral("Image1"));
  // The same size as the picture, so setScaledContents leaves it unscaled; changing just one of
  // the two sizes would stretch it.
  image->setGeometry(7, 6, 92, 118);
  image->setPixmap(picture());
  image->setScaledContents(true);

  auto* label2 = centredLabel(QString::fromStdString(box.Label2), panel2, pixelFont(15, false, true));
  label2->setObjectName(QStringLiteral("Label2"));
  label2->setGeometry(0, 130, 111, 26);
  QPalette light = label2->palette();
  light.setColor(QPalette::WindowText, kLight);
  label2->setPalette(light);
  label2->setCursor(Qt::PointingHandCursor);

  auto* panel1 = new QFrame(panel3);
  panel1->setObjectName(QStringLiteral("Panel1"));
  // Starts where Panel2 ends, and 111 + 241 fills the dialog's width of 352. The three numbers
  // must change together.
  panel1->setGeometry(111, 0, 241, 163);
  panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel1->setLineWidth(1);
  panel1->setToolTip(QString::fromStdString(box.Panel1Hint));
  paintBackground(panel1, kLight);

  auto* column = new QVBoxLayout(panel1);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(2);
  auto* product = centredLabel(QString::fromStdString(box.ProductName), panel1, pixelFont(12, true));
  product->setObjectName(QStringLiteral("ProductName"));
  product->setWordWrap(true);
  column->addWidget(product);
  auto* maker = centredLabel(QString::fromStdString(box.Label1), panel1, pixelFont(16, true));
  maker->setObjectName(QStringLiteral("Label1"));
  maker->setWordWrap(true);
  column->addWidget(maker);
  // Takes up the spare height, which pushes the links to the bottom of the panel.
  column->addStretch();
  for (const plat::AboutBoxLogic::LinkLabel& link : box.Links()) {
    auto* label = centredLabel(QString::fromUtf8(link.caption), panel1, pixelFont(12, false, true));
    label->setObjectName(QString::fromUtf8(link.name));
    label->setToolTip(QString::fromUtf8(link.hint));
    label->setCursor(Qt::PointingHandCursor);
    label->setProperty(kTagProperty, link.Tag);
    QPalette blue = label->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(blue);
    column->addWidget(label);
  }

  // Keyboard preview and clicks anywhere: every widget reports to the form.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // findChildren leaves out the dialog itself, so it is added here. The loop reaches only widgets
  // that already exist, so a new one must be created above it to report its clicks and keys.
  installEventFilter(this);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const QVariant tag = watched->property(kTagProperty);
      // Tests whether the property is there, not its value, so a link with tag 0 still counts as a
      // link.
      if (tag.isValid())
        box_.lbInternetClick(tag.toInt());
      else
        box_.OKButtonClick();
      closeIfDone();
      // Stops the event here. A label would otherwise let the press go on to its parent, whose
      // filter would report the same click again.
      return true;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Any key that types a character, and Enter and Escape, which the
      // window sees as characters too; bare modifiers do not count.
      const QString text = key->text();
      // Shift or Ctrl alone gives an empty text and goes on to QDialog.
      if (!text.isEmpty()) {
        box_.FormKeyPress(text.at(0).unicode());
        closeIfDone();
        // Handled here, so QDialog's own treatment of Escape and Enter does not run and the logic
        // object decides whether the window closes.
        return true;
      }
      return QDialog::eventFilter(watched, event);
    }
    default: return QDialog::eventFilter(watched, event);
  }
}

void AboutWindow::closeIfDone() {
  if (box_.IsClosed()) accept();
}

}  // namespace gui

