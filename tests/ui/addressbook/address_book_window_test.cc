// Drives the address book window as a user does: a new contact with two
// e-mail addresses and a home address, found with the letter buttons and
// with find, exported and imported into a fresh address book.

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/addressbook/contact_card.h"
#include "ui/addressbook/address_book_window.h"
#include "ui/support/window_test_case.h"

namespace {

namespace ab = core::addressbook;

// Runs the address book window through its contact dialog with the driver from WindowTestCase.
// expectDialog registers a handler that fills or answers ContactDialog once the New button opens
// it, and the test waits for the driver to be idle before it checks the book. The first test
// follows one contact through the letter filter, find, export to a vCard file and import into a
// second window. The second test checks that a contact without a last name is refused with a
// message and is not stored. Each test uses its own file name inside dir_.
class AddressBookWindowTest : public testing_ui::WindowTestCase {
  Q_OBJECT

 private slots:
  void newContact_isFoundExportedAndImported();
  void newContactWithoutLastName_isRefused();

 private:
  // Holds the address books and the export file of both tests; the distinct file names keep one
  // test from seeing the other's contacts.
  QTemporaryDir dir_;
};

// QVERIFY2 fails the test and returns from this helper when no line edit of that object name
// exists, and the failure names the missing field.
void setText(QDialog* d, const char* name, const QString& text) {
  auto* edit = d->findChild<QLineEdit*>(QLatin1String(name));
  QVERIFY2(edit, name);
  edit->setText(text);
}

void AddressBookWindowTest::newContact_isFoundExportedAndImported() {
  auto* window = new ui::AddressBookWindow(dir_.filePath(QStringLiteral("addr.addr")));
  window->show();
  driver_->expectDialog(QStringLiteral("ContactDialog"), [](QDialog* d) {
    setText(d, "firstEdit", QStringLiteral("Maria"));
    setText(d, "lastEdit", QStringLiteral("Zeller"));
    // The button is looked up before the field is filled but clicked only afterwards, so the first
    // address goes in through the button.
    auto* add = d->findChild<QPushButton*>(QStringLiteral("btAddEmail"));
    setText(d, "emailEdit", QStringLiteral("maria@home.example"));
    add->click();
    // Enter in the field adds the address; the dialog stays open.
    setText(d, "emailEdit", QStringLiteral("maria@work.example"));
    QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("emailEdit")), Qt::Key_Return);
    QVERIFY(d->isVisible());
    // Typed but not added: OK keeps it too.
    setText(d, "emailEdit", QStringLiteral("maria@old.example"));
    d->findChild<QPlainTextEdit*>(QStringLiteral("addrMemo"))->setPlainText(QStringLiteral("Ringstr. 4"));
    setText(d, "cityEdit", QStringLiteral("Graz"));
    setText(d, "countryEdit", QStringLiteral("Austria"));
  });
  window->findChild<QToolButton*>(QStringLiteral("btNew"))->click();
  // QTRY_VERIFY keeps the event loop running while it polls, so the dialog handler and the
  // window's update both finish before the count is read.
  QTRY_VERIFY(driver_->idle());
  QCOMPARE(window->book().contacts().size(), size_t(1));

  // With "Maria Zeller" as the only contact, letter A lists no one and letter M lists her.
  window->findChild<QToolButton*>(QStringLiteral("letterA"))->click();
  QCOMPARE(window->listed().size(), size_t(0));
  window->findChild<QToolButton*>(QStringLiteral("letterM"))->click();
  QCOMPARE(window->listed().size(), size_t(1));

  // Going back to an empty letter first makes sure the single hit below comes from find alone;
  // "GRAZ" matches the city "Graz" despite the different case.
  window->findChild<QToolButton*>(QStringLiteral("letterA"))->click();
  window->findChild<QLineEdit*>(QStringLiteral("findEdit"))->setText(QStringLiteral("GRAZ"));
  window->findChild<QPushButton*>(QStringLiteral("btFind"))->click();
  QCOMPARE(window->listed().size(), size_t(1));
  // Index 0 is the only contact, so find also selects its hit.
  QCOMPARE(window->currentContact(), 0);

  const QString exported = dir_.filePath(QStringLiteral("out.vcf"));
  // Writes the .vcf file that importFiles reads into a window on a different book.
  window->saveToFile(true, exported);
  window->close();

  auto* fresh = new ui::AddressBookWindow(dir_.filePath(QStringLiteral("fresh.addr")));
  fresh->importFiles({exported});
  QCOMPARE(fresh->book().contacts().size(), size_t(1));
  // The stored vcard text is parsed again with the core parser, so these checks cover what was
  // written and not what the window shows.
  const ab::Contact c = ab::ContactFromText(fresh->book().contacts()[0].vcard);
  QCOMPARE(c.display, std::string("Maria Zeller"));
  // All three addresses are kept in the order they were entered: by button, by Enter, and the one
  // still typed in the field.
  QCOMPARE(c.emails, (std::vector<std::string>{"maria@home.example", "maria@work.example",
                                               "maria@old.example"}));
  QCOMPARE(c.home.street, std::string("Ringstr. 4"));
  QCOMPARE(c.home.city, std::string("Graz"));
  fresh->close();
}

void AddressBookWindowTest::newContactWithoutLastName_isRefused() {
  auto* window = new ui::AddressBookWindow(dir_.filePath(QStringLiteral("refuse.addr")));
  // The handler presses OK with the last name empty, expects the refusal message and the dialog to
  // stay open, and then cancels.
  driver_->expectDialog(QStringLiteral("ContactDialog"), [this](QDialog* d) {
    setText(d, "firstEdit", QStringLiteral("Nolast"));
    driver_->expectMessage();
    d->accept();  // refused: the message, and the dialog stays open
    QVERIFY(d->isVisible());
    d->reject();
  }, false);
  window->findChild<QToolButton*>(QStringLiteral("btNew"))->click();
  QTRY_VERIFY(driver_->idle());
  // Exactly one message is recorded, with this text, and no contact is stored.
  QCOMPARE(driver_->messages, QStringList{QStringLiteral("The \"Last\" field is empty.")});
  QCOMPARE(window->book().contacts().size(), size_t(0));
  window->close();
}

}  // namespace

QTEST_MAIN(AddressBookWindowTest)
#include "address_book_window_test.moc"
