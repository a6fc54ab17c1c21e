// web_viewer_test.cc
//
// The web viewer driven inside the real main window: a web archive item
// shows its page and its inner picture, a PNG item shows the picture, a
// Flash item its frame size; "View web page source" shows the page's HTML;
// link items show their address and open only web and mail addresses.
// The stored page rules: a page reaches the files of its folder and
// nothing outside it, and its scripts stay off by default.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

#include "core/storage/store.h"
#include "ui/support/main_window_steps.h"
#include "ui/webview/link_viewer.h"
#include "ui/webview/web_page_policy.h"
#include "ui/webview/web_viewer.h"
#include "ui/window/database_window.h"
#include "ui/window/item_viewer.h"
#include "ui/window/viewer_host.h"

using core::database::TreeNode;
using testing_ui::findNode;
using ui::DatabaseWindow;

namespace {

QByteArray png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(200, 60, 30));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A web archive: one page titled title holding the picture "pic.png" of
// the archive (width x height).
QByteArray webArchive(const QString& title, int width, int height) {
  const QByteArray picture = png(width, height).toBase64();
  QByteArray lines;
  for (int i = 0; i < picture.size(); i += 76) lines += picture.mid(i, 76) + "\r\n";
  QByteArray mht =
      "From: <Saved by Quillvane>\r\n"
      "Subject: " + title.toUtf8() + "\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: multipart/related; type=\"text/html\"; boundary=\"----=_qvpart\"\r\n"
      "\r\n"
      "------=_qvpart\r\n"
      "Content-Type: text/html; charset=\"us-ascii\"\r\n"
      "Content-Transfer-Encoding: 7bit\r\n"
      "Content-Location: http://archive.example/page.html\r\n"
      "\r\n"
      "<html><head><title>" + title.toUtf8() + "</title></head>"
      "<body><p>Stored text</p><img id=\"inner\" src=\"pic.png\"></body></html>\r\n"
      "------=_qvpart\r\n"
      "Content-Type: image/png\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "Content-Location: http://archive.example/pic.png\r\n"
      "\r\n" + lines +
      "------=_qvpart--\r\n";
  return mht;
}

// An uncompressed Flash movie header of 550 x 400 pixels.
QByteArray flashMovie() {
  // nbits 15; Xmin 0, Xmax 11000, Ymin 0, Ymax 8000 (twips).
  QByteArray bits;
  auto put = [&bits](quint32 value, int count) {
    for (int i = count - 1; i >= 0; --i) bits += ((value >> i) & 1u) ? '1' : '0';
  };
  put(15, 5);
  for (quint32 v : {0u, 11000u, 0u, 8000u}) put(v, 15);
  while (bits.size() % 8) bits += '0';
  QByteArray movie("FWS\x0A\x40\x00\x00\x00", 8);
  for (int i = 0; i < bits.size(); i += 8) movie += char(bits.mid(i, 8).toUInt(nullptr, 2));
  return movie + QByteArray(64, '\0');
}

// Runs script in the page's own script world (it runs whether or not the
// page's scripts are allowed) and waits for the answer.
QVariant evaluate(QWebEnginePage* page, const QString& script) {
  auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
  page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                      [answer](const QVariant& value) { *answer = {true, value}; });
  if (!QTest::qWaitFor([answer] { return answer->first; }, 10000)) return {};
  return answer->second;
}

// Waits until the script's answer equals expected.
bool waitForAnswer(QWebEnginePage* page, const QString& script, const QVariant& expected) {
  return QTest::qWaitFor([&] { return evaluate(page, script) == expected; }, 15000);
}

}  // namespace

class WebViewerTest : public testing_ui::MainWindowTestCase {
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
  }

 private:
  DatabaseWindow* openNew(const QString& name) {
    const QString path = home_.file(name + QStringLiteral(".qvnb"));
    QFile::remove(path);
    return testing_ui::openDatabase(main_.get(), path);
  }

  TreeNode* addItem(DatabaseWindow* form, const std::string& title, const QByteArray& content,
                    const char* extension) {
    core::storage::Store& store = form->session().store();
    TreeNode* made = nullptr;
    form->changeTree([&] {
      core::storage::ItemRecord record;
      QVERIFY(store.AppendItemWithContent(content.toStdString(), extension, &record).ok());
      made = form->session().tree().Add(nullptr, title, record.own_offset(), record.item_id());
      store.set_tree_changed(true);
    });
    return made;
  }

  template <typename Viewer>
  Viewer* shown(DatabaseWindow* form) {
    ui::ItemViewer* viewer = form->viewers()->currentItemViewer();
    return viewer ? qobject_cast<Viewer*>(viewer->widget()) : nullptr;
  }

 private slots:
  void archivePictureAndFlashItemsShowInTheWebViewer() {
    DatabaseWindow* form = openNew(QStringLiteral("Web"));
    QVERIFY(form);
    addItem(form, "Archive", webArchive(QStringLiteral("Stored Page"), 7, 5), ".mht");
    addItem(form, "Picture", png(33, 21), ".png");
    addItem(form, "Movie", flashMovie(), ".swf");

    form->selectNode(findNode(form, "Archive"));
    auto* viewer = shown<ui::WebViewer>(form);
    QVERIFY(viewer);
    // The working file is in the private temporary folder and is deleted
    // with the window.
    const QString archiveFile = viewer->shownFile();
    QVERIFY(archiveFile.endsWith(QStringLiteral(".mht")));
    QVERIFY(QFileInfo::exists(archiveFile));
    QWebEnginePage* page = viewer->view()->page();
    QTRY_COMPARE_WITH_TIMEOUT(viewer->view()->title(), QStringLiteral("Stored Page"), 15000);
    // The picture inside the archive is shown, and the page's scripts are
    // off by default.
    QVERIFY(waitForAnswer(page, QStringLiteral("document.getElementById('inner').naturalWidth"),
                          QVariant(7)));
    QVERIFY(!page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));

    // Its source, from the main window's command.
    main_->action(QStringLiteral("ViewWebPageSource"))->trigger();
    QPlainTextEdit* source = nullptr;
    QTRY_VERIFY((source = form->findChild<QPlainTextEdit*>(QStringLiteral("PageSourceWindow"))));
    QVERIFY(source->isReadOnly());
    QTRY_VERIFY(source->toPlainText().contains(QStringLiteral("<title>Stored Page</title>")));
    QVERIFY(source->toPlainText().contains(QStringLiteral("Stored text")));
    source->close();

    form->selectNode(findNode(form, "Picture"));
    viewer = shown<ui::WebViewer>(form);
    QVERIFY(viewer);
    QVERIFY(viewer->shownFile().endsWith(QStringLiteral(".png")));
    QVERIFY(waitForAnswer(viewer->view()->page(),
                          QStringLiteral("document.images.length ? "
                                         "[document.images[0].naturalWidth, "
                                         "document.images[0].naturalHeight].join('x') : ''"),
                          QVariant(QStringLiteral("33x21"))));

    // Flash cannot play: the frame size and a notice.
    form->selectNode(findNode(form, "Movie"));
    viewer = shown<ui::WebViewer>(form);
    QVERIFY(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->view()->title().contains(QStringLiteral("550 × 400")),
                             15000);
    QVERIFY(viewer->view()->title().contains(QStringLiteral("cannot be played")));

    testing_ui::closeAndCheck(main_.get(), form);
    QVERIFY(!QFileInfo::exists(archiveFile));
  }

  void linkItemsShowTheirAddress() {
    DatabaseWindow* form = openNew(QStringLiteral("Links"));
    QVERIFY(form);
    addItem(form, "Web", "[InternetShortcut]\r\nURL=https://example.org/page?a=1\r\n", ".url");
    addItem(form, "Local", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n", ".url");
    struct Case {
      const char* title;
      QString address;
      bool opens;
    };
    for (const Case& c : {Case{"Web", QStringLiteral("https://example.org/page?a=1"), true},
                          Case{"Local", QStringLiteral("file:///etc/passwd"), false}}) {
      form->selectNode(findNode(form, c.title));
      auto* viewer = shown<ui::LinkViewer>(form);
      QVERIFY(viewer);
      QCOMPARE(viewer->address(), c.address);
      auto* open = viewer->findChild<QPushButton*>(QStringLiteral("btOpenLink"));
      QVERIFY(open);
      QCOMPARE(open->isEnabled(), c.opens);
    }
    testing_ui::closeAndCheck(main_.get(), form);
  }

  void storedPageReachesOnlyItsFolder() {
    // folder/page.html shows folder/inside.png and tries ../secret.png.
    QDir home(home_.file(QStringLiteral("pages")));
    QVERIFY(home.mkpath(QStringLiteral("folder")));
    const QString folder = home.filePath(QStringLiteral("folder"));
    QFile secret(home.filePath(QStringLiteral("secret.png")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write(png(9, 9));
    secret.close();
    QFile inside(folder + QStringLiteral("/inside.png"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.write(png(4, 4));
    inside.close();
    QFile page(folder + QStringLiteral("/page.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body><img id=\"in\" src=\"inside.png\">"
               "<img id=\"out\" src=\"../secret.png\">"
               "<img id=\"dots\" src=\"./../folder/../secret.png\"></body></html>");
    page.close();
    const QString sizes = QStringLiteral(
        "document.readyState == 'complete' ? ['in','out','dots'].map("
        "function(id) { return document.getElementById(id).naturalWidth; }).join(',') : ''");

    // Under the rules: the folder's picture, nothing from outside.
    QWebEngineView view;
    ui::ApplyStoredPagePolicy(view.page(), folder);
    view.load(QUrl::fromLocalFile(folder + QStringLiteral("/page.html")));
    view.show();
    QVERIFY(waitForAnswer(view.page(), sizes, QVariant(QStringLiteral("4,0,0"))));

    // The same page with the parent as its folder does reach the file, so
    // the refusal above is the rules' doing.
    QWebEngineView wider;
    ui::ApplyStoredPagePolicy(wider.page(), home.absolutePath());
    wider.load(QUrl::fromLocalFile(folder + QStringLiteral("/page.html")));
    wider.show();
    QVERIFY(waitForAnswer(wider.page(), sizes, QVariant(QStringLiteral("4,9,9"))));

    // Navigating the view away to a local file outside the folder is refused.
    QSignalSpy finished(view.page(), &QWebEnginePage::loadFinished);
    view.load(QUrl::fromLocalFile(home.filePath(QStringLiteral("secret.png"))));
    QVERIFY(finished.wait(15000));
    // The load fails and the engine's error page shows, without the picture.
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(evaluate(view.page(), QStringLiteral("Array.from(document.images).some("
                                                  "function(i) { return i.naturalWidth == 9; })")),
             QVariant(false));
  }
};

QTEST_MAIN(WebViewerTest)
#include "web_viewer_test.moc"
