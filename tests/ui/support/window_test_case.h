// window_test_case.h
//
// The base of the Qt test classes that drive the desktop program's windows.
// The program runs in its own home (PrivateHome). Before each test a modal
// driver answers the dialogs the test expects and a recorder keeps the
// sounds; after it, the test fails when a dialog opened that nobody
// expected (or while the item tree was being changed). Subclasses add
// their own steps in setUpTestCase(), setUp() and tearDown().

#ifndef QV_TESTS_UI_SUPPORT_WINDOW_TEST_CASE_H_
#define QV_TESTS_UI_SUPPORT_WINDOW_TEST_CASE_H_

#include <memory>

#include <QObject>

#include "ui/support/private_home.h"
#include "ui/support/ui_test_support.h"

namespace testing_ui {

class WindowTestCase : public QObject, public PrivateHome {
  Q_OBJECT

 protected:
  // Once, before the first test.
  virtual void setUpTestCase() {}
  // Before and after each test, inside the driver's watch.
  virtual void setUp() {}
  virtual void tearDown() {}

  std::unique_ptr<ModalDriver> driver_;
  std::unique_ptr<Feedback> feedback_;

 private slots:
  void initTestCase();
  void init();
  void cleanup();
};

}  // namespace testing_ui

#endif  // QV_TESTS_UI_SUPPORT_WINDOW_TEST_CASE_H_
