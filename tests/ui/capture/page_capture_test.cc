// page_capture_test.cc
//
// The page capture window against a web server started by the test: a
// page with a title, text, absolute and relative pictures, a Flash movie
// and a link to a PDF is saved as a web archive, a shortcut, a picture of
// the whole page, its text and two of its pictures, each an item with the
// right extension and content. Bad input says so and makes no item: a page
// that never answers, a 404, an address that is no web page, a file larger
// than the cap, a file that is missing.

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <map>

#include "core/storage/store.h"
#include "ui/capture/page_capture.h"
#include "ui/capture/page_capture_window.h"
#include "ui/support/main_window_steps.h"
#include "ui/window/database_window.h"

using core::database::TreeNode;
using testing_ui::findNode;
using ui::DatabaseWindow;
using ui::PageCaptureWindow;

namespace {

QByteArray picture(int width, int height, const char* format) {
  QImage image(width, height, QImage::Format_RGB32);
  // A fixed size and a solid colour give each picture fixed bytes, so a saved copy can be compared
  // byte for byte with pictureA_ or pictureB_.
  image.fill(QColor(30, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format name picks the encoder, so "PNG" and "JPG" yield the two file types that the page
  // refers to.
  image.save(&buffer, format);
  return bytes;
}

// Answers GET requests from a table of paths; "/hang" never answers and
// "/huge.png" announces 50 MB and then stalls.
class FixtureServer : public QObject {
 public:
  FixtureServer() {
    // Each new connection gets its own readyRead handler; answer() is given the socket so that it
    // can buffer that socket's request.
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
      }
    });
    // Listening without a port picks a free one, which url() reads back through serverPort().
    server_.listen(QHostAddress::LocalHost);
  }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  struct File {
    QByteArray type;
    QByteArray body;
  };
  std::map<QByteArray, File> files;

 private:
  void answer(QTcpSocket* socket) {
    // A request can arrive in pieces over several readyRead calls, so it is collected per socket
    // and answered only once the blank line that ends the headers has come.
    QByteArray& request = pending_[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    // The path is the second word of the request line: "GET /a.png HTTP/1.1" gives "/a.png". If
    // there is no second word, value(1) gives an empty array, which matches no file and is
    // answered with 404.
    const QByteArray path = request.split(' ').value(1);
    // Cleared so that a later request on the same socket starts from nothing.
    request.clear();
    // No answer and no close, so the client can stop only through its own time limit.
    if (path == "/hang") return;
    if (path == "/huge.png") {
      // 52428800 bytes (50 MB) are announced but only 4096 are sent, so the size is above the 20
      // MB cap set in capture() and the body never ends.
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 52428800\r\n\r\n");
      socket->write(QByteArray(4096, 'x'));
      return;
    }
    const auto found = files.find(path);
    // An unknown path gets a 404 status with an HTML body.
    const QByteArray status = found == files.end() ? "404 Not Found" : "200 OK";
    const File file = found == files.end()
                          ? File{"text/html", "<html><body>No such page</body></html>"}
                          : found->second;
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + file.type +
                  "\r\nContent-Length: " + QByteArray::number(file.body.size()) +
                  "\r\nConnection: close\r\n\r\n" + file.body);
    // Closing after each answer matches the "Connection: close" header that was sent.
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  // Request bytes per socket that are still waiting for the end of their headers.
  std::map<QTcpSocket*, QByteArray> pending_;
};

}  // namespace

class PageCaptureTest : public testing_ui::MainWindowTestCase {
  Q_OBJECT

 protected:
  // On a display without a window manager the window becomes active only
  // once it is mapped and asked for the focus.
  void setUp() override {
    main_ = testing_ui::showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    main_->activateWindow();
    QApplication::setActiveWindow(main_.get());
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    serve();
  }

 private:
  void serve() {
    server_ = std::make_unique<FixtureServer>();
    // The two pictures differ in size and in format, so the saved items a and b can be told apart
    // by their extension and their bytes.
    pictureA_ = picture(20, 10, "PNG");
    pictureB_ = picture(30, 15, "JPG");
    server_->files["/a.png"] = {"image/png", pictureA_};
    server_->files["/b.jpg"] = {"image/jpeg", pictureB_};
    server_->files["/rel.png"] = {"image/png", pictureA_};
    // The movie and the PDF only need their content types; the Flash movie's bytes are never
    // compared.
    server_->files["/movie.swf"] = {"application/x-shockwave-flash", "FWS\x0A movie"};
    server_->files["/doc.pdf"] = {"application/pdf", "%PDF-1.4 fixture"};
    // The page names a.png, b.jpg and the movie by absolute address and rel.png and doc.pdf
    // relative to the page. The 2400-pixel div makes the page much taller than the window, which
    // the full-page picture test relies on.
    server_->files["/page.html"] = {
        "text/html; charset=utf-8",
        ("<html><head><title>Fixture: Page</title></head><body>"
         "<h1>Capture Heading</h1><p>Hello capture text</p>"
         "<img src=\"" + server_->url("/a.png") + "\">"
         "<img src=\"rel.png\">"
         "<img src=\"" + server_->url("/b.jpg") + "\">"
         "<embed src=\"" + server_->url("/movie.swf") + "\" type=\"application/x-shockwave-flash\">"
         "<p><a href=\"doc.pdf\">The PDF</a></p>"
         "<div style=\"height: 2400px\">tall</div><p>Bottom line</p>"
         "</body></html>").toUtf8()};
  }

  DatabaseWindow* openNew(const QString& name) {
    const QString path = home_.file(name + QStringLiteral(".qvnb"));
    // Any file left by an earlier test of the same name is removed first, so openDatabase starts
    // on a new file.
    QFile::remove(path);
    return testing_ui::openDatabase(main_.get(), path);
  }

  // The capture window of form loading path, with short time-outs.
  PageCaptureWindow* capture(DatabaseWindow* form, const QString& path, bool expectLoaded) {
    // The window opens on about:blank and is pointed at the fixture afterwards, so the spy is
    // connected before pageReady can fire for the real page. The result is null when
    // StartPageCapture refuses, as it does while another capture is open.
    PageCaptureWindow* window = ui::StartPageCapture(form, QStringLiteral("about:blank"));
    if (!window) return nullptr;
    // The last value is the 20 MB cap named in the "larger than 20 MB" message; the two shorter
    // limits let /hang fail well inside the 20-second wait below.
    window->setLimits(8000, 3000, 20 * 1024 * 1024);
    QSignalSpy ready(window, &PageCaptureWindow::pageReady);
    window->loadAddress(server_->url(path));
    // pageReady carries whether the page loaded. Null is returned after 20 seconds without the
    // signal, or when the outcome differs from expectLoaded, and in that case the status text is
    // logged to show why.
    if (!QTest::qWaitFor([&] { return !ready.isEmpty(); }, 20000)) return nullptr;
    if (ready.last().value(0).toBool() != expectLoaded) {
      qWarning("%s", qPrintable(window->statusText()));
      return nullptr;
    }
    return window;
  }

  // Clicks the button and waits until its save has finished.
  static bool save(PageCaptureWindow* window, const QString& button) {
    // The spy exists before the click, so a save that finishes inside click() is still seen.
    QSignalSpy finished(window, &PageCaptureWindow::saveFinished);
    window->findChild<QPushButton*>(button)->click();
    return QTest::qWaitFor([&] { return !finished.isEmpty(); }, 15000);
  }

  static std::string content(DatabaseWindow* form, const TreeNode* node) {
    core::storage::Store& store = form->session().store();
    // The node's offset locates its item record in the store; if no record is there, the result is
    // an empty string.
    const auto record = store.ReadItemRecord(node->offset);
    std::string out;
    if (record) store.ReadContent(*record, &out, true);
    return out;
  }
  static std::string extension(DatabaseWindow* form, const TreeNode* node) {
    const auto record = form->session().store().ReadItemRecord(node->offset);
    return record ? record->extension() : std::string();
  }

  std::unique_ptr<FixtureServer> server_;
  QByteArray pictureA_;
  QByteArray pictureB_;

 private slots:
  void pageIsSavedInEveryForm() {
    DatabaseWindow* form = openNew(QStringLiteral("Capture"));
    QVERIFY(form);
    PageCaptureWindow* window = capture(form, QStringLiteral("/page.html"), true);
    QVERIFY(window);
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("ttEdit"))->text(),
             QStringLiteral("Fixture: Page"));

    // The address lists: absolute addresses only, the movie also under
    // other items.
    auto* pictures = window->findChild<QListWidget*>(QStringLiteral("tvImg"));
    auto* flashes = window->findChild<QListWidget*>(QStringLiteral("tvFlash"));
    auto* others = window->findChild<QListWidget*>(QStringLiteral("tvOther"));
    // Two entries, not three: rel.png is left out because its src is relative.
    QCOMPARE(pictures->count(), 2);
    QCOMPARE(pictures->item(0)->text(), server_->url(QStringLiteral("/a.png")));
    QCOMPARE(pictures->item(1)->text(), server_->url(QStringLiteral("/b.jpg")));
    QCOMPARE(flashes->count(), 1);
    QCOMPARE(others->count(), 1);
    // LblSel reads "checked/listed": none of the 2 pictures is checked yet.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("LblSel"))->text(), QStringLiteral("0/2"));

    // Web archive.
    QVERIFY(save(window, QStringLiteral("SaveButton")));
    // The archive's title is the page title "Fixture: Page" with its colon dropped.
    TreeNode* archive = findNode(form, "Fixture Page");
    QVERIFY(archive);
    QCOMPARE(extension(form, archive), std::string(".mht"));
    const std::string mht = content(form, archive);
    QVERIFY(mht.find("multipart/related") != std::string::npos);
    QVERIFY(mht.find("Capture Heading") != std::string::npos);

    // Shortcut.
    window->findChild<QCheckBox*>(QStringLiteral("lnkBox"))->setChecked(true);
    QVERIFY(save(window, QStringLiteral("SaveButton")));
    // The shortcut is taken as the last node at the top level, where the newest item is expected.
    TreeNode* shortcut = form->session().tree().top().back().get();
    QCOMPARE(extension(form, shortcut), std::string(".url"));
    QCOMPARE(QString::fromStdString(content(form, shortcut)), server_->url("/page.html"));
    QVERIFY(form->session().store().ReadItemRecord(shortcut->offset)->is_link());

    // A picture of the whole page, not only of what the window shows.
    window->findChild<QRadioButton*>(QStringLiteral("jpgBox"))->setChecked(true);
    // Choosing the picture form clears the shortcut box, so the next save makes a picture rather
    // than a second shortcut.
    QVERIFY(!window->findChild<QCheckBox*>(QStringLiteral("lnkBox"))->isChecked());
    QVERIFY(save(window, QStringLiteral("SaveButton")));
    TreeNode* shot = form->session().tree().top().back().get();
    QCOMPARE(extension(form, shot), std::string(".jpg"));
    const QImage image = QImage::fromData(QByteArray::fromStdString(content(form, shot)), "JPG");
    QVERIFY(!image.isNull());
    // The div alone is 2400 pixels high, so only a picture of the whole page passes; on failure
    // the actual height is printed.
    QVERIFY2(image.height() > 2400, qPrintable(QString::number(image.height())));

    // The text, titled by its first line; one text save per window.
    window->findChild<QTabWidget*>(QStringLiteral("PG"))->setCurrentIndex(1);
    // The save is made while tab 1 of PG is current; the item is found by the heading, the first
    // line of the page text.
    QVERIFY(save(window, QStringLiteral("SaveTextButton")));
    TreeNode* text = findNode(form, "Capture Heading");
    QVERIFY(text);
    QCOMPARE(extension(form, text), std::string(".rtf"));
    QVERIFY(content(form, text).find("Hello capture text") != std::string::npos);
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("SaveTextButton"))->isEnabled());

    // Two checked pictures, through the "All" filter.
    window->findChild<QCheckBox*>(QStringLiteral("FilterAll"))->click();
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("LblSel"))->text(), QStringLiteral("2/2"));
    QVERIFY(save(window, QStringLiteral("SaveImagesButton")));
    TreeNode* a = findNode(form, "a");
    TreeNode* b = findNode(form, "b");
    QVERIFY(a && b);
    QCOMPARE(extension(form, a), std::string(".png"));
    QCOMPARE(QByteArray::fromStdString(content(form, a)), pictureA_);
    QCOMPARE(extension(form, b), std::string(".jpg"));
    QCOMPARE(QByteArray::fromStdString(content(form, b)), pictureB_);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("LblSel"))->text(), QStringLiteral("0/2"));
    // Each of the five saves above is expected to have played done.wav at least once.
    QVERIFY(feedback_->count(QStringLiteral("done.wav")) >= 5);

    // One capture at a time.
    QVERIFY(!ui::StartPageCapture(form, server_->url("/page.html")));
    window->close();
    // QTRY_VERIFY keeps polling, because the open capture may go away only after close() has
    // returned.
    QTRY_VERIFY(!ui::OpenPageCapture());
    testing_ui::closeAndCheck(main_.get(), form);
  }

  void failedFetchesAreNamedAndMakeNoItem() {
    DatabaseWindow* form = openNew(QStringLiteral("Fetch"));
    QVERIFY(form);
    PageCaptureWindow* window = capture(form, QStringLiteral("/page.html"), true);
    QVERIFY(window);
    // The count of top-level items before the save; the failed fetches must leave it unchanged.
    const size_t before = form->session().tree().top().size();
    auto* others = window->findChild<QListWidget*>(QStringLiteral("tvOther"));
    // Three failures in one save: a 404, a body above the 20 MB cap, and no answer. They are added
    // as checked entries so that the others button fetches them.
    for (const char* path : {"/missing.bin", "/huge.png", "/hang"}) {
      auto* item = new QListWidgetItem(server_->url(QString::fromLatin1(path)), others);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Checked);
    }
    driver_->expectMessage();
    QVERIFY(save(window, QStringLiteral("SaveOthersButton")));
    // All three failures are reported in a single message, not one message each.
    QTRY_COMPARE(driver_->messages.size(), 1);
    const QString message = driver_->messages.first();
    QVERIFY2(message.contains(QStringLiteral("404")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("larger than 20 MB")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("did not arrive in time")), qPrintable(message));
    QCOMPARE(form->session().tree().top().size(), before);
    // Every entry ends unchecked, including the ones that failed.
    for (int i = 0; i < others->count(); ++i) QCOMPARE(others->item(i)->checkState(), Qt::Unchecked);
    window->close();
    testing_ui::closeAndCheck(main_.get(), form);
  }

  void pagesThatDoNotLoadSaySo_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("said");
    // Each row is a page whose load fails: one with no answer, one answered with 404, and a PDF
    // that is served with 200 but is not HTML.
    QTest::newRow("never answers") << QStringLiteral("/hang")
                                   << QStringLiteral("did not finish loading");
    QTest::newRow("404") << QStringLiteral("/nothing-here.html") << QStringLiteral("404");
    QTest::newRow("not a web page") << QStringLiteral("/doc.pdf")
                                    << QStringLiteral("not a web page");
  }
  void pagesThatDoNotLoadSaySo() {
    QFETCH(QString, path);
    QFETCH(QString, said);
    DatabaseWindow* form = openNew(QStringLiteral("Bad"));
    QVERIFY(form);
    const size_t before = form->session().tree().top().size();
    PageCaptureWindow* window = capture(form, path, false);
    QVERIFY(window);
    QVERIFY2(window->statusText().contains(said), qPrintable(window->statusText()));
    // Nothing to save, and the lists stay closed.
    driver_->expectMessage();
    // Saving a page that has not loaded gives a message and makes no item.
    window->findChild<QPushButton*>(QStringLiteral("SaveButton"))->click();
    QTRY_COMPARE(driver_->messages.size(), 1);
    QVERIFY(driver_->messages.first().contains(QStringLiteral("has not loaded")));
    // Asking for tab 2 leaves tab 0 current, and the status then reads "It is loading ..." instead
    // of the failure text checked above.
    window->findChild<QTabWidget*>(QStringLiteral("PG"))->setCurrentIndex(2);
    QCOMPARE(window->findChild<QTabWidget*>(QStringLiteral("PG"))->currentIndex(), 0);
    QCOMPARE(window->statusText(), QStringLiteral("It is loading ..."));
    QCOMPARE(form->session().tree().top().size(), before);
    window->close();
    testing_ui::closeAndCheck(main_.get(), form);
  }
};

QTEST_MAIN(PageCaptureTest)
#include "page_capture_test.moc"
