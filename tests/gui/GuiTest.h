// The GUI test program: QTest classes registered here run one after the
// other in one QApplication (offscreen platform by default).
#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace guitest {

using Factory = std::function<std::unique_ptr<QObject>()>;
/// Adds a test class; returns true so it can initialise a static.
bool registerTest(const char* name, Factory factory);

}  // namespace guitest

#define GUI_TEST(Class) \
  static const bool registered_##Class = guitest::registerTest(#Class, [] { return std::make_unique<Class>(); })
