// Runs every registered test class of the desktop program, offscreen.
#include <QApplication>
#include <QTest>
#include <memory>

#include "AppFixture.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  int failed = 0;
  for (const auto& make : tolvane::test::RegisteredTests()) {
    std::unique_ptr<QObject> tests(make());
    failed += QTest::qExec(tests.get(), argc, argv);
  }
  return failed == 0 ? 0 : 1;
}
