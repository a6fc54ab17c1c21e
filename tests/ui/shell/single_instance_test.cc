// single_instance_test.cc
//
// One program per instance name: a later start finds the first, asks it to
// come forward and gives up; a socket left behind by a program that ended
// without removing it does not stop the next start.

#include "ui/shell/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using ui::SingleInstance;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void laterStartAsksTheFirstToComeForward() {
    const QString name = QStringLiteral("qv-test-%1-a").arg(::getpid());
    SingleInstance first(name);
    QVERIFY(first.claim());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    SingleInstance second(name);
    QVERIFY(!second.claim());
    QTRY_COMPARE(asked.count(), 1);
  }

  void differentNamesRunSideBySide() {
    SingleInstance one(QStringLiteral("qv-test-%1-b").arg(::getpid()));
    SingleInstance two(QStringLiteral("qv-test-%1-c").arg(::getpid()));
    QVERIFY(one.claim());
    QVERIFY(two.claim());
  }

  void leftoverSocketIsReplaced() {
    const QString name = QStringLiteral("qv-test-%1-d").arg(::getpid());
    QFile leftover(QDir::tempPath() + QLatin1Char('/') + name);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance first(name);
    QVERIFY(first.claim());
    SingleInstance second(name);
    QVERIFY(!second.claim());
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

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
