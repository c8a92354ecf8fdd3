// The GUI test program's entry: runs every registered QTest class in one
// QApplication. `test_gui --screenshots DIR` writes the documentation's
// screenshots instead (see Screenshots.cpp).

#include <QApplication>
#include <QTest>
#include <cstring>
#include <utility>
#include <vector>

#include "GuiTest.h"

int writeScreenshots(const QString& folder);

namespace guitest {

static std::vector<std::pair<const char*, Factory>>& registry() {
  static std::vector<std::pair<const char*, Factory>> tests;
  return tests;
}

bool registerTest(const char* name, Factory factory) {
  registry().emplace_back(name, std::move(factory));
  return true;
}

}  // namespace guitest

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setApplicationName("talvero");
  if (argc == 3 && std::strcmp(argv[1], "--screenshots") == 0) return writeScreenshots(argv[2]);

  // Arguments select test functions, as for any QTest program; a class
  // without the function named is skipped.
  QStringList args = app.arguments();
  int failed = 0;
  for (auto& [name, factory] : guitest::registry()) {
    std::unique_ptr<QObject> test = factory();
    if (args.size() > 1) {
      bool has = false;
      for (int i = 1; i < args.size() && !has; ++i)
        has = !args[i].startsWith('-') &&
              test->metaObject()->indexOfMethod((args[i] + "()").toUtf8()) >= 0;
      if (!has && !args[1].startsWith('-')) continue;
    }
    failed += QTest::qExec(test.get(), args);
  }
  return failed == 0 ? 0 : 1;
}
