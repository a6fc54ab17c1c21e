// picture_viewer_test.cc
//
// The picture viewer driven inside the real main window: a JPEG item shows
// stretched into the viewer, at its original size and full screen; Back,
// Forward and the slide show step through the pictures of a tree of mixed
// items, each becoming the item selected; damaged, empty and absurdly large
// pictures show a notice instead of hanging or crashing; a picture
// attachment opens in a window of its own.

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

#include "core/storage/store.h"
#include "ui/picture/picture_viewer.h"
#include "ui/picture/slideshow_panel.h"
#include "ui/support/main_window_steps.h"
#include "ui/window/database_window.h"
#include "ui/window/item_viewer.h"
#include "ui/window/viewer_host.h"

using core::database::TreeNode;
using testing_ui::findNode;
using ui::DatabaseWindow;
using ui::PictureViewer;

namespace {

QByteArray encoded(int width, int height, const char* format) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A PNG whose header claims width x height pixels, with no pixels after it.
QByteArray pngClaiming(uint32_t width, uint32_t height) {
  QByteArray ihdr("IHDR", 4);
  char size[8];
  qToBigEndian(width, size);
  qToBigEndian(height, size + 4);
  ihdr.append(size, 8);
  ihdr.append("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  char crc[4];
  qToBigEndian(static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), ihdr.size())),
               crc);
  char length[4];
  qToBigEndian<uint32_t>(13, length);
  // An empty IDAT chunk (CRC of "IDAT") ends the header for the readers.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(length, 4) + ihdr + QByteArray(crc, 4) +
         QByteArray("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
}

}  // namespace

class PictureViewerTest : public testing_ui::MainWindowTestCase {
  Q_OBJECT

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
      if (content.isEmpty()) {
        QVERIFY(store.AppendItem(&record).ok());
        record.set_extension(extension);
        QVERIFY(store.WriteItem(&record).ok());
      } else {
        QVERIFY(store.AppendItemWithContent(content.toStdString(), extension, &record).ok());
      }
      made = form->session().tree().Add(nullptr, title, record.own_offset(), record.item_id());
      store.set_tree_changed(true);
    });
    return made;
  }

  // The picture viewer once its picture (or notice) is on the screen.
  PictureViewer* shownViewer(DatabaseWindow* form) {
    PictureViewer* viewer = ui::PictureViewerOf(form);
    if (!viewer) return nullptr;
    if (!QTest::qWaitFor([viewer] { return !viewer->isDecoding() &&
                                           (!viewer->image().isNull() || !viewer->notice().isEmpty()); },
                         10000)) {
      return nullptr;
    }
    return viewer;
  }

 private slots:
  void jpegItemShowsStretchesAndGoesFullScreen() {
    DatabaseWindow* form = openNew(QStringLiteral("Photos"));
    QVERIFY(form);
    addItem(form, "Big", encoded(3000, 2000, "JPEG"), ".jpg");
    form->selectNode(findNode(form, "Big"));
    PictureViewer* viewer = shownViewer(form);
    QVERIFY(viewer);
    QCOMPARE(viewer->naturalSize(), QSize(3000, 2000));
    // Larger than the box: stretched into it, aspect kept, centred.
    const QSize box = viewer->findChild<QWidget*>(QStringLiteral("PictureScrollBox"))->size();
    QRect shown = viewer->pictureRect();
    QVERIFY2(shown.width() <= box.width() && shown.height() <= box.height(), "fits the box");
    QVERIFY(shown.width() == box.width() || shown.height() == box.height());
    QVERIFY(qAbs(shown.width() * 2000.0 / shown.height() - 3000.0) < 3000.0 * 0.01);
    // Decoded at about the size shown, not at 6 megapixels.
    QVERIFY(viewer->image().width() < 3000);

    // The original size, with auto stretch off: natural size, decoded again
    // at the larger size.
    viewer->setAutoStretch(false);
    main_->action(QStringLiteral("RestoreOriginalSize"))->trigger();
    QCOMPARE(viewer->pictureRect(), QRect(0, 0, 3000, 2000));
    QTRY_COMPARE(viewer->image().width(), 3000);
    main_->action(QStringLiteral("StretchToWindow"))->trigger();
    QVERIFY(viewer->pictureRect().width() <= box.width());

    // Full screen takes it out of the window; Esc brings it back.
    main_->action(QStringLiteral("FullScreen"))->trigger();
    QVERIFY(viewer->isDetached());
    QCOMPARE(viewer->action("miFullScreen")->isEnabled(), true);
    QCOMPARE(ui::PictureViewerOf(form), viewer);
    QTest::keyClick(viewer, Qt::Key_Escape);
    QVERIFY(!viewer->isDetached());
    QCOMPARE(form->viewers()->currentItemViewer(), static_cast<ui::ItemViewer*>(viewer));
    testing_ui::closeAndCheck(main_.get(), form);
  }

  void backForwardAndSlideShowStepThroughThePicturesOfAMixedTree() {
    DatabaseWindow* form = openNew(QStringLiteral("Mixed"));
    QVERIFY(form);
    addItem(form, "One", encoded(64, 48, "JPEG"), ".jpg");
    addItem(form, "Notes", QByteArray("{\\rtf1 text}"), ".rtf");
    addItem(form, "Two", encoded(64, 48, "BMP"), ".bmp");
    addItem(form, "Blank", QByteArray(), ".jpg");
    addItem(form, "Three", encoded(64, 48, "PNG"), ".png");
    form->selectNode(findNode(form, "One"));
    PictureViewer* viewer = shownViewer(form);
    QVERIFY(viewer);

    // Forward skips the text item and the picture item without content; a
    // PNG is reached too; the end wraps to the start. Each picture becomes
    // the item selected, and the same viewer shows it.
    const char* forward[] = {"Two", "Three", "One"};
    for (const char* title : forward) {
      main_->action(QStringLiteral("Forward"))->trigger();
      QCOMPARE(form->selectedNode()->title, std::string(title));
      QCOMPARE(ui::PictureViewerOf(form), viewer);
      QCOMPARE(viewer->node()->title, std::string(title));
      QVERIFY(shownViewer(form));
      QCOMPARE(viewer->naturalSize(), QSize(64, 48));
    }
    viewer->action("miBack")->trigger();
    QCOMPARE(form->selectedNode()->title, std::string("Three"));

    // The slide show, one picture a second, through the speed panel.
    viewer->showSpeedPanel();
    ui::SlideshowPanel* panel = viewer->speedPanel();
    QVERIFY(panel->isVisible());
    auto* seconds = panel->findChild<QLineEdit*>(QStringLiteral("edSeconds"));
    seconds->setText(QStringLiteral("1"));
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("btOK")), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    main_->action(QStringLiteral("SlideMode"))->trigger();
    QVERIFY(viewer->slideShowRunning());
    QCOMPARE(viewer->slideInterval(), 1000);
    for (const char* title : {"One", "Two", "Three"}) {
      QTRY_COMPARE_WITH_TIMEOUT(form->selectedNode()->title, std::string(title), 3000);
    }
    main_->action(QStringLiteral("SlideMode"))->trigger();
    QVERIFY(!viewer->slideShowRunning());
    testing_ui::closeAndCheck(main_.get(), form);
  }

  void damagedEmptyAndAbsurdPicturesShowANotice() {
    DatabaseWindow* form = openNew(QStringLiteral("Bad"));
    QVERIFY(form);
    const QByteArray png = encoded(400, 300, "PNG");
    struct Case {
      const char* title;
      QByteArray content;
      const char* notice;  // a word the notice holds
    } cases[] = {
        {"Truncated", png.left(png.size() / 2), "damaged"},
        {"Garbage", QByteArray(5000, 'x'), "damaged"},
        {"Empty", QByteArray(), "no picture"},
        {"Huge claim", pngClaiming(100000, 100000), "100000 x 100000"},
    };
    for (const Case& c : cases) addItem(form, c.title, c.content, ".jpg");
    for (const Case& c : cases) {
      form->selectNode(findNode(form, c.title));
      PictureViewer* viewer = shownViewer(form);
      QVERIFY2(viewer, c.title);
      QVERIFY2(viewer->image().isNull(), c.title);
      QVERIFY2(viewer->notice().contains(QString::fromLatin1(c.notice)),
               qPrintable(QString::fromLatin1(c.title) + QStringLiteral(": ") + viewer->notice()));
    }
    testing_ui::closeAndCheck(main_.get(), form);
  }

  void pictureAttachmentOpensInAWindowOfItsOwn() {
    DatabaseWindow* form = openNew(QStringLiteral("Attached"));
    QVERIFY(form);
    QVERIFY(ui::AttachmentPictureViewerFor());
    ui::AttachmentPictureViewerFor()(form, QStringLiteral("photo.jpg"), encoded(320, 200, "JPEG"));
    PictureViewer* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* v = qobject_cast<PictureViewer*>(w); v && v->isAttachmentViewer()) viewer = v;
    }
    QVERIFY(viewer);
    QVERIFY(viewer->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("photo.jpg"));
    QVERIFY(!viewer->contextMenu());
    QTRY_COMPARE(viewer->naturalSize(), QSize(320, 200));
    QPointer<PictureViewer> gone = viewer;
    viewer->close();
    QTRY_VERIFY(gone.isNull());
    testing_ui::closeAndCheck(main_.get(), form);
  }
};

QTEST_MAIN(PictureViewerTest)
#include "picture_viewer_test.moc"
