/*
 * Puts a tracing QtUi behind the process-wide Ui port for one object's lifetime, and tests Escape
 * by reading the report window's visibility inside the driver's step.
 */
#include "TracedUi.h"

#include <QTest>
#include <QWidget>

#include "DialogDriver.h"
#include "platform/Ports.h"

namespace guitest {

TracedUi::TracedUi() {
  ui_.setTrace(&trace_);
  plat::ports().ui = &ui_;
}

TracedUi::~TracedUi() { plat::ports().ui = nullptr; }

bool escapeClosesReport(const std::function<void()>& show) {
  bool closed = false;
  DialogDriver driver;
  driver.onReport([&](QWidget* window) {
    QTest::keyClick(window, Qt::Key_Escape);
    closed = !window->isVisible();
  });
  show();
  return closed;
}

}  // namespace guitest
