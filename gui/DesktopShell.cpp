/*
 * Opens links through Qt and lays that shell over the one already installed.
 */
#include "gui/DesktopShell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <memory>

#include "platform/Ports.h"

namespace gui {

bool DesktopShell::openLink(const std::string& link) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(link)));
}

void installDesktopShell() {
  static std::unique_ptr<DesktopShell> shell;
  plat::Shell* current = plat::ports().shell;
  // A repeated call must stop here: the new shell would refer to the old one, which the assignment
  // destroys.
  if (current == nullptr || current == shell.get()) return;
  shell = std::make_unique<DesktopShell>(*current);
  plat::ports().shell = shell.get();
}

}  // namespace gui
