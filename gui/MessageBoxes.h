// The application's message boxes, built from Windows MessageBox flags:
// icon (0x10 error, 0x20 question, 0x30 warning, 0x40 information), the
// button set (OK, OK/Cancel, Abort/Retry/Ignore, Yes/No/Cancel, Yes/No,
// Retry/Cancel, plus "Yes to all" for the shell's questions), the default
// button (MB_DEFBUTTON2, MB_DEFBUTTON3) and Russian button texts.
//
// The buttons keep Windows' order, left to right. Escape and the close
// button answer Cancel when the box has one, OK when OK is its only button,
// and do nothing otherwise (a Yes/No box must be answered), as on Windows.
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace gui {

struct BoxButton {
  int id;        // IDOK, IDCANCEL, IDYES, IDNO, IDYESTOALL, ...
  QString text;  // "ОК", "Отмена", "Да", "Нет", "Да для всех", ...
};

/// The buttons of a box with these flags, left to right.
std::vector<BoxButton> boxButtons(unsigned flags);

/// The width a window needs for `caption` to show whole in its title bar
/// (the text in the title font, the icon and the close button).
int captionWidthNeeded(const QWidget& window, const QString& caption);

/// Shows the box modally over `parent` and answers the id of the button
/// pressed. The box is at least as wide as its caption needs.
int execMessageBox(QWidget* parent, const QString& caption, const QString& text, unsigned flags);

}  // namespace gui
