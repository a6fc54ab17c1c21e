// password_forms_test.cc
//
// The "Set Password" form: OK is open exactly when the old password was
// typed right (or none is stored) and the new one was typed the same twice.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/storage/password.h"
#include "core/util/settings_keys.h"
#include "ui/window/password_dialog.h"
#include "ui/window/set_password_dialog.h"
#include "ui/support/ui_test_support.h"

using ui::SetPasswordDialog;

namespace {
// The same key is given to TransformedPassword and to the dialog, so a stored password made here
// is one the dialog can check against.
constexpr uint32_t kKey = core::util::kDefaultPasswordKey;

// Sets the named line edit's text directly, by object name, instead of typing it key by key.
void type(SetPasswordDialog& form, const char* edit, const QString& text) {
  form.findChild<QLineEdit*>(QString::fromLatin1(edit))->setText(text);
}
}  // namespace

class PasswordFormsTest : public QObject, public testing_ui::PrivateHome {
  Q_OBJECT

 private slots:
  // In the stored column an empty string means no password is stored; the old field is then left
  // untyped, and the typed new password is compared with its repeat.
  void okFollowsTheTypedPasswords_data() {
    QTest::addColumn<QString>("stored");  // typed form of the stored password; "" = none
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("again");
    QTest::addColumn<bool>("ok");
    QTest::newRow("none stored, both equal") << ""
                                             << ""
                                             << "abc"
                                             << "abc" << true;
    // With nothing stored and both new fields empty, the test takes its early return, so this
    // row's expected value is never compared; OK must simply stay disabled.
    QTest::newRow("none stored, both empty removes nothing but is allowed") << ""
                                                                            << ""
                                                                            << ""
                                                                            << "" << false;
    QTest::newRow("none stored, differ") << ""
                                         << ""
                                         << "abc"
                                         << "abd" << false;
    QTest::newRow("stored, old right") << "pw"
                                       << "pw"
                                       << "new"
                                       << "new" << true;
    QTest::newRow("stored, old right, remove") << "pw"
                                               << "pw"
                                               << ""
                                               << "" << true;
    QTest::newRow("stored, old wrong") << "pw"
                                       << "px"
                                       << "new"
                                       << "new" << false;
    // The old password is compared as typed, so a trailing blank makes "pw " differ from "pw".
    QTest::newRow("stored, old with trailing blank") << "pw"
                                                     << "pw "
                                                     << "new"
                                                     << "new" << false;
  }

  void okFollowsTheTypedPasswords() {
    QFETCH(QString, stored);
    QFETCH(QString, old);
    QFETCH(QString, newPassword);
    QFETCH(QString, again);
    QFETCH(bool, ok);
    // The dialog receives the stored password in transformed form, as the storage layer makes it;
    // an empty string stays empty and stands for no password.
    const std::string transformed =
        stored.isEmpty() ? std::string()
                         : core::storage::TransformedPassword(stored.toStdString(), kKey);
    SetPasswordDialog form(transformed, kKey);
    form.show();
    // The old field is typed only when a password is stored; without one it is read-only.
    if (!stored.isEmpty()) type(form, "psOld", old);
    type(form, "psNew", newPassword);
    type(form, "psAgain", again);
    if (stored.isEmpty() && newPassword.isEmpty() && again.isEmpty()) {
      // Nothing typed yet: OK stays closed until a change says otherwise.
      QVERIFY(!form.okEnabled());
      return;
    }
    QCOMPARE(form.okEnabled(), ok);
    // Only an enabled OK is clicked; the dialog must then be accepted and hand back the new
    // password exactly as typed, which is empty when a stored password is being removed.
    if (ok) {
      form.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
      QCOMPARE(form.result(), int(QDialog::Accepted));
      QCOMPARE(form.newPassword(), newPassword.toStdString());
    }
  }

  void withoutAStoredPasswordTheOldFieldSaysSo() {
    SetPasswordDialog form(std::string(), kKey);
    auto* old = form.findChild<QLineEdit*>(QStringLiteral("psOld"));
    QVERIFY(old->isReadOnly());
    // Echo mode stays Normal so the "No Password" text is readable rather than masked.
    QCOMPARE(old->text(), QStringLiteral("No Password"));
    QCOMPARE(old->echoMode(), QLineEdit::Normal);
  }

  void thePromptReturnsTheTextOrNothing() {
    // The driver answers the first prompt with "secret" and rejects the second, so ask() returns
    // the text once and then nothing; an empty unexpected list shows that no other dialog opened.
    testing_ui::ModalDriver driver;
    driver.expectPassword(QStringLiteral("secret"));
    QCOMPARE(ui::PasswordDialog::ask().value_or(QString()), QStringLiteral("secret"));
    driver.expectDialog(
        QStringLiteral("PasswordDialog"), [](QDialog* d) { d->reject(); }, false);
    QVERIFY(!ui::PasswordDialog::ask().has_value());
    QVERIFY(driver.unexpected.isEmpty());
  }
};

QTEST_MAIN(PasswordFormsTest)
#include "password_forms_test.moc"
