// private_home.h
//
// A home of its own for each Qt test program of the desktop programs, so no
// test reads or leaves files another one sees and the order tests run in
// does not matter. The home is a fresh temporary folder made before the
// application object exists: HOME, the XDG folders (config, data, cache,
// runtime), the registry file and the program's temporary folder all point
// into it, and it is removed when the program ends.
//
// A test class mixes in PrivateHome; QTEST_MAIN calls its initMain() before
// it makes the QApplication:
//
//   class ItemTreeModelTest : public QObject, public testing_ui::PrivateHome {
//     ... home_.file("a.qvnb") ...
//   };
//   QTEST_MAIN(ItemTreeModelTest)

#ifndef QV_TESTS_UI_SUPPORT_PRIVATE_HOME_H_
#define QV_TESTS_UI_SUPPORT_PRIVATE_HOME_H_

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testing_ui {

// A fresh home: HOME, the XDG folders, the settings file and the temporary
// folder all point into a temporary folder.
class TestHome {
 public:
  TestHome() {
    root_ = dir_.path() + QLatin1Char('/');
    // Folders the program requires to be private (mode 0700).
    for (const char* name : {"tmp", "runtime"}) {
      const QString path = root_ + QLatin1String(name);
      QDir().mkpath(path);
      ::chmod(QFile::encodeName(path).constData(), 0700);
    }
    qputenv("HOME", root_.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root_ + QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root_ + QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root_ + QStringLiteral("cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root_ + QStringLiteral("runtime")).toUtf8());
    qputenv("QV_REGISTRY_FILE", (root_ + QStringLiteral("config/registry")).toUtf8());
    qputenv("QV_TEMP_DIR", (root_ + QStringLiteral("tmp")).toUtf8());
    qunsetenv("QV_DATA_DIR");
  }
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  // The folder, ending in "/".
  const QString& root() const { return root_; }
  QString file(const QString& name) const { return root_ + name; }

 private:
  QTemporaryDir dir_;
  QString root_;
};

// The running program's home, made on the first call.
inline const TestHome& programHome() {
  static const TestHome home;
  return home;
}

class PrivateHome {
 public:
  // Called by QTEST_MAIN before the QApplication is made.
  static void initMain() { programHome(); }

 protected:
  const TestHome& home_ = programHome();
};

}  // namespace testing_ui

#endif  // QV_TESTS_UI_SUPPORT_PRIVATE_HOME_H_
