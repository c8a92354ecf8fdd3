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

  // Arguments select test functions, as for any QTest program; each class
  // gets the options and the functions it has, and a class with none of the
  // functions named is skipped.
  const QStringList args = app.arguments();
  int failed = 0;
  for (auto& [name, factory] : guitest::registry()) {
    std::unique_ptr<QObject> test = factory();
    QStringList own{args.front()};
    bool named = false, mine = false;
    for (int i = 1; i < args.size(); ++i) {
      const QString function = args[i].section('(', 0, 0).section(':', 0, 0);
      if (args[i].startsWith('-') || (i > 1 && args[i - 1] == "-o")) {
        own << args[i];
        continue;
      }
      named = true;
      if (test->metaObject()->indexOfMethod((function + "()").toUtf8()) >= 0) {
        own << args[i];
        mine = true;
      }
    }
    if (named && !mine) continue;
    failed += QTest::qExec(test.get(), own);
  }
  return failed == 0 ? 0 : 1;
}
