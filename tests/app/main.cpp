// Runs every registered test class of the desktop program, offscreen. A first argument that names
// a class runs only that class (the rest go to Qt Test): test_app TPrintTest -v2
#include <QApplication>
#include <QTest>
#include <memory>
#include <vector>

#include "AppFixture.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QString only;
  std::vector<char*> args(argv, argv + argc);
  if (argc > 1 && argv[1][0] == 'T') {
    only = argv[1];
    args.erase(args.begin() + 1);
  }
  int failed = 0;
  for (const auto& make : tolvane::test::RegisteredTests()) {
    std::unique_ptr<QObject> tests(make());
    if (!only.isEmpty() && only != tests->metaObject()->className()) continue;
    failed += QTest::qExec(tests.get(), static_cast<int>(args.size()), args.data());
  }
  return failed == 0 ? 0 : 1;
}
