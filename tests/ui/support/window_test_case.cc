// window_test_case.cc

#include "ui/support/window_test_case.h"

#include <QTest>

namespace testing_ui {

void WindowTestCase::initTestCase() { setUpTestCase(); }

void WindowTestCase::init() {
  // A fresh driver and recorder for each test, so expected dialogs and recorded sounds never carry
  // over from the test before.
  driver_ = std::make_unique<ModalDriver>();
  feedback_ = std::make_unique<Feedback>();
  setUp();
}

void WindowTestCase::cleanup() {
  tearDown();
  // Checked after tearDown(), so dialogs opened by its steps count too; the failure lists each
  // unexpected dialog on its own line.
  QVERIFY2(driver_->unexpected.isEmpty(), qPrintable(driver_->unexpected.join(QLatin1Char('\n'))));
  driver_.reset();
  feedback_.reset();
}

}  // namespace testing_ui
