// single_instance_test.cc
//
// One program per instance name: a later start finds the first, hands over
// its files, asks it to come forward and gives up; of several starts at the same moment only one
// becomes the first; neither something squatting the old place in /tmp nor
// a socket or file left at the socket's path stops the next start.
//
// Started with $QV_CLAIM_CHILD set to an instance name, the program is one
// such start (handing over the files of $QV_CLAIM_FILES, one a line): it
// prints "first" or "later" and, when first, keeps answering until
// $QV_CLAIM_OTHERS later starts have asked (or a minute has passed).

#include "ui/shell/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/platform/temp_folder.h"
#include "ui/support/private_home.h"

using ui::SingleInstance;

namespace {

constexpr int kChildAnswersMs = 60000;

int runChildClaim(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SingleInstance instance(qEnvironmentVariable("QV_CLAIM_CHILD"));
  const QString files = qEnvironmentVariable("QV_CLAIM_FILES");
  const bool first =
      instance.claim(files.isEmpty() ? QStringList() : files.split(QLatin1Char('\n')));
  std::printf("%s\n", first ? "first" : "later");
  std::fflush(stdout);
  if (!first) return 0;
  int others = qEnvironmentVariableIntValue("QV_CLAIM_OTHERS");
  QObject::connect(&instance, &SingleInstance::activationRequested, &app, [&others] {
    if (--others <= 0) QCoreApplication::quit();
  });
  QTimer::singleShot(kChildAnswersMs, &app, &QCoreApplication::quit);
  return QCoreApplication::exec();
}

// A socket bound at path whose program went away without removing it.
bool leaveDeadSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray bytes = QFile::encodeName(path);
  if (static_cast<size_t>(bytes.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> m_runtime;
  int m_count = 0;

  QString uniqueName() { return QStringLiteral("qv-test-%1-%2").arg(::getpid()).arg(++m_count); }

 private slots:
  void init() {
    // Each case gets a runtime folder of its own.
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
  }

  void cleanup() {
    qunsetenv("XDG_RUNTIME_DIR");
    m_runtime.reset();
  }

  void laterStartAsksTheFirstToComeForward() {
    const QString name = uniqueName();
    SingleInstance first(name);
    QVERIFY(first.claim());
    QVERIFY(first.error().isEmpty());
    QVERIFY(SingleInstance::socketPathFor(name).startsWith(m_runtime->path() + QLatin1Char('/')));
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    SingleInstance second(name);
    QVERIFY(!second.claim());
    QTRY_COMPARE(asked.count(), 1);
  }

  // Opening a database from the file manager while the program runs: the
  // later start (another process) hands its file to the first, which is
  // asked to show it and then to come forward. Odd names arrive whole.
  void laterStartHandsItsFilesToTheFirst() {
    const QString name = uniqueName();
    SingleInstance first(name);
    QVERIFY(first.claim());
    QStringList order;
    QStringList opened;
    connect(&first, &SingleInstance::openRequested, this, [&](const QString& path) {
      opened << path;
      order << QStringLiteral("open");
    });
    connect(&first, &SingleInstance::activationRequested, this,
            [&] { order << QStringLiteral("activate"); });
    const QStringList files = {QStringLiteral("/home/u/Notes.qvnb"),
                               QStringLiteral("/home/u/50% of a\nline & more.qvnb")};
    QProcess later;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_CLAIM_CHILD"), name);
    env.insert(QStringLiteral("QV_CLAIM_FILES"), files.join(QLatin1Char('\n')).replace(
        QStringLiteral("a\nline"), QStringLiteral("a line")));
    later.setProcessEnvironment(env);
    later.start(QCoreApplication::applicationFilePath(), {});
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, 20000);
    if (later.state() != QProcess::NotRunning) QVERIFY(later.waitForFinished(20000));
    QCOMPARE(later.readAllStandardOutput().trimmed(), QByteArray("later"));
    QCOMPARE(opened, QStringList({files[0], QStringLiteral("/home/u/50% of a line & more.qvnb")}));
    QCOMPARE(order.last(), QStringLiteral("activate"));

    // A line that is not ours, or a relative path, opens nothing.
    QLocalSocket stranger;
    stranger.connectToServer(SingleInstance::socketPathFor(name));
    QVERIFY(stranger.waitForConnected(5000));
    stranger.write("open relative.qvnb\nrm -rf\nactivate\n");
    QVERIFY(stranger.waitForBytesWritten(5000));
    QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(order.size(), 3);
  }

  void differentNamesRunSideBySide() {
    SingleInstance one(uniqueName());
    SingleInstance two(uniqueName());
    QVERIFY(one.claim());
    QVERIFY(two.claim());
  }

  // Every start used to exit, or every start ran, when another user (or
  // the temporary folder) held the socket's name in the shared /tmp.
  void squatterInSharedTmpDoesNotStopTheStart() {
    const QString name = uniqueName();
    const QString squatted = QDir::tempPath() + QLatin1Char('/') + name;
    QVERIFY(QDir().mkpath(squatted));
    SingleInstance first(name);
    QVERIFY(first.claim());
    SingleInstance second(name);
    const bool secondWasFirst = second.claim();
    QDir(squatted).removeRecursively();
    QVERIFY(!secondWasFirst);
    QVERIFY(first.error().isEmpty());
  }

  void leftoversAtTheSocketPathAreReplaced() {
    for (const bool socket : {false, true}) {
      const QString name = uniqueName();
      const QString path = SingleInstance::socketPathFor(name);
      QVERIFY(!core::platform::PrivateRuntimeFolder().empty());
      if (socket) {
        QVERIFY(leaveDeadSocket(path));
      } else {
        QFile leftover(path);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
      }
      SingleInstance first(name);
      QVERIFY(first.claim());
      QVERIFY2(first.error().isEmpty(), qPrintable(first.error()));
      SingleInstance second(name);
      QVERIFY(!second.claim());
    }
  }

  void aRuntimeFolderThatIsNotOursIsNamed() {
    // Something else where the private folder belongs: the program runs
    // without the guard and says which path it could not use.
    QFile blocker(m_runtime->path() + QStringLiteral("/quillvane"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance instance(uniqueName());
    QVERIFY(instance.claim());
    QVERIFY2(instance.error().contains(blocker.fileName()), qPrintable(instance.error()));
  }

  void startsAtTheSameMomentMakeOneFirst() {
    const QString name = uniqueName();
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < 4; ++i) {
      auto process = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("QV_CLAIM_CHILD"), name);
      env.insert(QStringLiteral("QV_CLAIM_OTHERS"), QStringLiteral("3"));
      process->setProcessEnvironment(env);
      process->start(QCoreApplication::applicationFilePath(), {});
      starts.push_back(std::move(process));
    }
    int first = 0, later = 0;
    for (auto& process : starts) {
      QVERIFY(process->waitForFinished(30000));
      const QByteArray said = process->readAllStandardOutput().trimmed();
      first += said == "first";
      later += said == "later";
    }
    QCOMPARE(first, 1);
    QCOMPARE(later, 3);
  }

  void nameComesFromTheArgumentsThenTheEnvironment() {
    QCOMPARE(SingleInstance::nameFor({QStringLiteral("quillvane"), QStringLiteral("--instance"),
                                      QStringLiteral("mine")}),
             QStringLiteral("mine"));
    qputenv("QV_INSTANCE_NAME", "from-env");
    QCOMPARE(SingleInstance::nameFor({QStringLiteral("quillvane")}), QStringLiteral("from-env"));
    qunsetenv("QV_INSTANCE_NAME");
    QCOMPARE(SingleInstance::nameFor({QStringLiteral("quillvane")}),
             QStringLiteral("quillvane-%1").arg(::getuid()));
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet("QV_CLAIM_CHILD")) return runChildClaim(argc, argv);
  testing_ui::PrivateHome::initMain();
  QCoreApplication app(argc, argv);
  SingleInstanceTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "single_instance_test.moc"
