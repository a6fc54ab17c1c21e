// single_instance.cc

#include "ui/shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include "core/platform/file_faults.h"
#include "core/platform/temp_folder.h"

namespace ui {
namespace {

// The messages, one a line: "open " + a percent-encoded absolute path, for
// each file the later start was given, "capture " + a percent-encoded web
// address when it was given one, then "activate".
constexpr char kActivate[] = "activate\n";
constexpr char kOpen[] = "open ";
constexpr char kCapture[] = "capture ";
// The longest line read; a longer one is dropped with its connection.
constexpr qint64 kMaxLine = 64 * 1024;
constexpr int kWaitMs = 1000;
// A claim takes milliseconds; a lock held longer belongs to a start that
// hangs, and this one then runs without the guard rather than not at all.
constexpr int kLockWaitMs = 5000;

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Holds an exclusive flock on a lock file for as long as it lives.
class ClaimLock {
 public:
  explicit ClaimLock(const QString& path) : m_path(path) {
    m_fd = core::platform::OpenFile(path.toStdString(),
                                    O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
      m_error = QStringLiteral("Cannot open the lock file '%1': %2").arg(path, errnoText(errno));
      return;
    }
    const QDeadlineTimer deadline(kLockWaitMs);
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
        m_error = errno == EWOULDBLOCK
                      ? QStringLiteral("The lock file '%1' is held by another start").arg(path)
                      : QStringLiteral("Cannot lock '%1': %2").arg(path, errnoText(errno));
        ::close(m_fd);
        m_fd = -1;
        return;
      }
      QThread::msleep(20);
    }
  }
  ~ClaimLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
  }
  ClaimLock(const ClaimLock&) = delete;
  ClaimLock& operator=(const ClaimLock&) = delete;

  bool held() const { return m_fd >= 0; }
  const QString& error() const { return m_error; }

 private:
  QString m_path;
  QString m_error;
  int m_fd = -1;
};

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance() {
  if (m_server) m_server->close();
}

QString SingleInstance::nameFor(const QStringList& arguments) {
  const int at = arguments.indexOf(QStringLiteral("--instance"));
  if (at >= 0 && at + 1 < arguments.size()) return arguments[at + 1];
  const QString env = qEnvironmentVariable("QV_INSTANCE_NAME");
  if (!env.isEmpty()) return env;
  return QStringLiteral("quillvane-%1").arg(::getuid());
}

QString SingleInstance::socketPathFor(const QString& name) {
  QString file = name;
  file.replace(QLatin1Char('/'), QLatin1Char('_'));
  return QString::fromStdString(core::platform::RuntimeFolderPath()) + QLatin1Char('/') + file;
}

bool SingleInstance::askRunningInstance(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kWaitMs)) return false;
  for (const QString& file : m_files) {
    socket.write(kOpen + file.toUtf8().toPercentEncoding() + '\n');
  }
  if (!m_captureAddress.isEmpty()) {
    socket.write(kCapture + m_captureAddress.toUtf8().toPercentEncoding() + '\n');
  }
  socket.write(kActivate);
  socket.waitForBytesWritten(kWaitMs);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::runUnguarded(const QString& why) {
  m_error = why + QStringLiteral("; running without the single-instance guard.");
  qWarning("%s", qPrintable(m_error));
  return true;
}

bool SingleInstance::claim(const QStringList& files, const QString& captureAddress) {
  m_error.clear();
  m_files = files;
  m_captureAddress = captureAddress;
  std::string why;
  if (core::platform::PrivateRuntimeFolder(&why).empty()) {
    return runUnguarded(QString::fromStdString(why));
  }
  const QString path = socketPathFor(m_name);
  const ClaimLock lock(path + QStringLiteral(".lock"));
  if (!lock.held()) {
    // Another start may be mid-claim; if it already answers, it is first.
    if (askRunningInstance(path)) return false;
    return runUnguarded(lock.error());
  }
  if (askRunningInstance(path)) return false;
  // Nobody answers while we hold the lock: what is at the path was left by
  // a program that ended (the folder is ours alone).
  QLocalServer::removeServer(path);
  auto* server = new QLocalServer(this);
  // Only this user may connect.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    const QString error = server->errorString();
    delete server;
    return runUnguarded(QStringLiteral("Cannot listen on '%1': %2").arg(path, error));
  }
  listenTo(server);
  return true;
}

void SingleInstance::listenTo(QLocalServer* server) {
  m_server = server;
  connect(m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
      auto handle = [this, socket] {
        while (socket->canReadLine()) {
          const QByteArray line = socket->readLine(kMaxLine).trimmed();
          if (line.startsWith(kOpen)) {
            const QString file =
                QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(qstrlen(kOpen))));
            // Only whole paths: the later start made them absolute.
            if (QDir::isAbsolutePath(file)) emit openRequested(QDir::cleanPath(file));
          } else if (line.startsWith(kCapture)) {
            const QString address =
                QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(qstrlen(kCapture))));
            // Only web addresses: nothing else is loaded into the capture.
            const QString scheme = QUrl(address).scheme().toLower();
            if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
              emit captureRequested(address);
            }
          } else if (line == QByteArrayView(kActivate).chopped(1)) {
            emit activationRequested();
            socket->disconnectFromServer();
            return;
          } else {
            socket->disconnectFromServer();  // not one of ours
            return;
          }
        }
        if (socket->bytesAvailable() >= kMaxLine) socket->disconnectFromServer();
      };
      connect(socket, &QLocalSocket::readyRead, this, handle);
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      handle();
    }
  });
}

}  // namespace ui
