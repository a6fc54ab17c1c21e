// icon_library_test.cc
//
// The icon library: the built-in item icons sit at the numbers the trees
// use, the library file reads back what it writes, a damaged file changes
// nothing, and saving happens only after a change, into the shared data
// folder.

#include "ui/window/icon_library.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "core/platform/file_faults.h"
#include "core/util/data_folders.h"
#include "ui/support/ui_test_support.h"

using ui::IconLibrary;

// The test files are written under home_, taken from PrivateHome.
class IconLibraryTest : public QObject, public testing_ui::PrivateHome {
  Q_OBJECT

 private slots:
  void builtInIconsHaveTheirFixedNumbers_data() {
    // Each row pairs a fixed position in the built-in list with the name expected there.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("closed folder") << 0 << "folder";
    QTest::newRow("open folder") << 1 << "folderopen";
    QTest::newRow("categories root") << 2 << "labelfolder";
    QTest::newRow("document") << 3 << "document";
    QTest::newRow("open text") << 4 << "textopen";
    QTest::newRow("list entry") << 5 << "listentry";
    QTest::newRow("empty bin") << 8 << "recycle1";
    QTest::newRow("full bin") << 9 << "recycle2";
    QTest::newRow("category") << 10 << "label";
    QTest::newRow("shortcut") << 12 << "shortcut";
    QTest::newRow("bookmark") << 24 << "bookmark";
    QTest::newRow("absent history item") << 52 << "absent";
    QTest::newRow("snapshot") << 93 << "snapshot";
    QTest::newRow("history leaf") << 105 << "leaf";
    QTest::newRow("category in dialog") << 120 << "category";
    QTest::newRow("history branch selected") << 126 << "branchopen";
  }

  void builtInIconsHaveTheirFixedNumbers() {
    QFETCH(int, number);
    QFETCH(QString, name);
    const QStringList names = IconLibrary::builtInItemNames();
    // value() returns an empty string past the end, so a number beyond the list fails this
    // comparison instead of crashing.
    QCOMPARE(names.value(number), name);
    IconLibrary library;
    library.loadBuiltIn();
    // After loadBuiltIn there is one image for each built-in name.
    QCOMPARE(library.itemCount(), names.size());
    QCOMPARE(library.itemImage(number).size(), QSize(16, 16));
    QVERIFY(!library.itemImage(number).isNull());
  }

  void namesAreUniqueAndTheNamesFileEndsEachWithAComma() {
    const QStringList names = IconLibrary::builtInItemNames();
    // The set equals the list in size only when no name repeats.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const char* keyword : {"lockfolder", "lock", "dir1", "image", "music", "movie", "nocheck",
                                "checked", "txt", "rtf", "htm", "doc"}) {
      QVERIFY2(names.contains(QString::fromLatin1(keyword)), keyword);
    }
    // Every name gets a trailing comma, so {"a","b"} gives "a,b,", not "a,b".
    QCOMPARE(IconLibrary::namesText({QStringLiteral("a"), QStringLiteral("b")}),
             QStringLiteral("a,b,"));
  }

  void libraryFileReadsBackWhatItWrites() {
    IconLibrary library;
    library.loadBuiltIn();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The returned number is the new image's position, used to find it again after reading the
    // file back.
    const int added = library.addItemImage(red);
    const QString path = home_.file(QStringLiteral("imgs.lst"));
    QVERIFY(library.saveFile(path));

    IconLibrary reread;
    QVERIFY(reread.loadFile(path));
    QCOMPARE(reread.itemCount(), library.itemCount());
    QCOMPARE(reread.itemImage(added).pixelColor(3, 3), QColor(Qt::red));
    // A built-in image survives the round trip, and the file carries command icons as well.
    QCOMPARE(reread.itemImage(8), library.itemImage(8));
    QVERIFY(!reread.commandIcon(QStringLiteral("save")).isNull());
  }

  void damagedFileChangesNothing() {
    IconLibrary library;
    library.loadBuiltIn();
    const QString path = home_.file(QStringLiteral("good.lst"));
    QVERIFY(library.saveFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // Files cut after 3 bytes, 20 bytes, half the length, and one byte short of the whole. Each
    // one must be refused.
    for (const qsizetype cut : {qsizetype(3), qsizetype(20), bytes.size() / 2, bytes.size() - 1}) {
      QFile damaged(home_.file(QStringLiteral("cut.lst")));
      QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
      damaged.write(bytes.left(cut));
      damaged.close();
      IconLibrary target;
      QVERIFY(!target.loadFile(damaged.fileName()));
      // A refused file leaves the library empty, with no partly loaded images.
      QCOMPARE(target.itemCount(), 0);
    }
  }

  void saveWritesOnlyAfterAChangeAndIntoTheSharedFolder() {
    const QString shared = QString::fromStdString(core::util::AppDataPath());
    const QString user = QString::fromStdString(core::util::MyDataPath());
    QDir().mkpath(shared);
    QDir().mkpath(user);
    IconLibrary library;
    library.loadBuiltIn();
    QVERIFY(library.save());
    // Without a change, save reports success but writes no file to the shared folder.
    QVERIFY(!QFile::exists(shared + QStringLiteral("imgs.lst")));

    // A copy in the user folder would shadow the shared one: it goes.
    QVERIFY(library.saveFile(user + QStringLiteral("imgs.lst")));
    QImage blue(16, 16, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    QVERIFY(library.replaceItemImage(30, blue));
    // Replacing an image marks the library changed, and a successful save clears the mark.
    QVERIFY(library.changed());
    QVERIFY(library.save());
    QVERIFY(!library.changed());
    QVERIFY(!QFile::exists(user + QStringLiteral("imgs.lst")));
    IconLibrary loaded;
    // load() finds the library in the shared folder, now that no user copy shadows it.
    loaded.load();
    QCOMPARE(loaded.itemImage(30).pixelColor(0, 0), QColor(Qt::blue));
  }

  // Regression: saving once removed both copies before writing, so a
  // failed write lost every custom icon.
  void failedSaveKeepsTheOldLibrary() {
    const QString shared = QString::fromStdString(core::util::AppDataPath());
    const QString user = QString::fromStdString(core::util::MyDataPath());
    QDir().mkpath(shared);
    QDir().mkpath(user);
    IconLibrary library;
    library.loadBuiltIn();
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(Qt::green);
    const int custom = library.addItemImage(green);
    QVERIFY(library.saveFile(shared + QStringLiteral("imgs.lst")));
    QVERIFY(library.saveFile(user + QStringLiteral("imgs.lst")));

    QImage blue(16, 16, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    QVERIFY(library.replaceItemImage(custom, blue));
    // Every write fails, as on a full disk.
    for (int64_t point = 1; point <= 4; ++point) {  // create, write, sync, rename
      core::platform::FileFaults::Start(core::platform::FaultMode::kFailOnce, point);
      QVERIFY(!library.save());
      core::platform::FileFaults::Stop();
      // The mark stays set after a failed save, so a later save still writes the change.
      QVERIFY(library.changed());
      for (const QString& folder : {shared, user}) {
        IconLibrary kept;
        QVERIFY(kept.loadFile(folder + QStringLiteral("imgs.lst")));
        QCOMPARE(kept.itemImage(custom).pixelColor(0, 0), QColor(Qt::green));
      }
      // No extra file is left beside the shared library after a failed stage.
      QCOMPARE(QDir(shared).entryList(QDir::Files), QStringList{QStringLiteral("imgs.lst")});
    }
    // With faults stopped, the same library saves and the blue replacement is read back.
    QVERIFY(library.save());
    IconLibrary loaded;
    loaded.load();
    QCOMPARE(loaded.itemImage(custom).pixelColor(0, 0), QColor(Qt::blue));
  }

 private:
};

QTEST_MAIN(IconLibraryTest)
#include "icon_library_test.moc"
