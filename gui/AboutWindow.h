// AboutWindow: the view of the About window TAboutBox.
//
// Dark brown window with two panels: on the left a picture and "Возврат",
// on the right (light, sunken) the product line, the maker's name and the
// four link labels. A click on a link goes to the box's lbInternetClick;
// any other click and any typed key to OKButtonClick / FormKeyPress; the
// window closes as soon as the box says it is closed.
#pragma once

#include <QDialog>

#include "platform/Dialogs.h"

namespace gui {

class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  AboutWindow(plat::AboutBoxLogic& box, QWidget* parent = nullptr);

  /// The picture shown on the left panel (drawn, not loaded).
  static QPixmap picture();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void closeIfDone();

  plat::AboutBoxLogic& box_;
};

}  // namespace gui
