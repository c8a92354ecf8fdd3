/*
 * A command and an activation each raise their flag around RunGuarded, then close the view if the
 * form was closed.
 */
#include "app/FormSession.h"

#include "app/ProgramEntry.h"

void FormSession::runItem(const std::string& itemName) {
  if (busy()) return;
  MenuItem* item = form_.FindItem(itemName);
  if (!item || !item->onClick) return;
  running_ = true;
  view_.setCommandsEnabled(false);
  RunGuarded(item->onClick);
  view_.commandFinished();
  view_.setCommandsEnabled(true);
  // Lowered before closeIfFormClosed, so busy() no longer holds the window.
  running_ = false;
  closeIfFormClosed();
}

void FormSession::activated() {
  if (busy() || form_.IsClosed()) return;
  activating_ = true;
  // Read beforehand, because FormActivate clears FirstActivation.
  const bool first = form_.FirstActivation;
  RunGuarded([this] { form_.FormActivate(); });
  activating_ = false;
  if (first && form_.IsClosed()) endedAtStart_ = true;
  closeIfFormClosed();
}

void FormSession::closeIfFormClosed() {
  if (form_.IsClosed()) view_.close();
}
