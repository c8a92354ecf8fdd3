#include "gui/MessageBoxes.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>
#include <map>

#include "platform/BoxButtons.h"
#include "platform/Ui.h"
#include "platform/WinTypes.h"

namespace gui {
namespace {

QString buttonText(int id) {
  const QString text = QString::fromUtf8(plat::boxButtonText(id));
  return text.isEmpty() ? QString::number(id) : text;
}

QMessageBox::Icon iconOf(unsigned flags) {
  switch (flags & plat::MB_ICONMASK) {
    case plat::MB_ICONERROR: return QMessageBox::Critical;
    case plat::MB_ICONQUESTION: return QMessageBox::Question;
    case plat::MB_ICONWARNING: return QMessageBox::Warning;
    case plat::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Room the window manager takes from a title bar besides the text: the
// icon and the close button, with their margins.
constexpr int kTitleBarExtras = 96;

// The box is made wide enough for its caption to show whole in the title
// bar (a box is as wide as its text, so a long caption over a short
// question was cut).
int titleWidth(const QWidget& box, const QString& caption) {
  QFont titleFont = box.font();
  titleFont.setBold(true);
  return QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarExtras;
}

void widenForCaption(QMessageBox& box, const QString& caption) {
  const int wanted = titleWidth(box, caption);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

int captionWidthNeeded(const QWidget& box, const QString& caption) { return titleWidth(box, caption); }

std::vector<BoxButton> boxButtons(unsigned flags) {
  std::vector<BoxButton> buttons;
  for (int id : plat::boxButtons(flags)) buttons.push_back({id, buttonText(id)});
  return buttons;
}

int execMessageBox(QWidget* parent, const QString& caption, const QString& text, unsigned flags) {
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("messageBox"));
  box.setWindowTitle(caption);
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  box.setIcon(iconOf(flags));

  const auto buttons = boxButtons(flags);
  const int escapeId = plat::escapeAnswer(flags);
  std::map<QAbstractButton*, int> ids;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // One role for all keeps Windows' order whatever the desktop's button
    // layout; escape and default are set explicitly.
    QPushButton* button = box.addButton(buttons[i].text, QMessageBox::ActionRole);
    button->setObjectName(QStringLiteral("button%1").arg(buttons[i].id));
    ids[button] = buttons[i].id;
    if (i == plat::defaultButtonIndex(flags)) box.setDefaultButton(button);
    if (buttons[i].id == escapeId) box.setEscapeButton(button);
  }
  widenForCaption(box, caption);
  // A box without a refusing answer has no close button either.
  if (escapeId == 0) box.setWindowFlag(Qt::WindowCloseButtonHint, false);
  box.exec();
  const auto found = ids.find(box.clickedButton());
  if (found != ids.end()) return found->second;
  return escapeId != 0 ? escapeId : buttons.front().id;
}

}  // namespace gui
