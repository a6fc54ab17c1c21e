// single_instance.cc

#include "ui/shell/single_instance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace ui {
namespace {
constexpr char kActivate[] = "activate\n";
constexpr int kWaitMs = 1000;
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

bool SingleInstance::askRunningInstance() {
  QLocalSocket socket;
  socket.connectToServer(m_name);
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(kActivate);
  socket.waitForBytesWritten(kWaitMs);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::claim() {
  if (askRunningInstance()) return false;
  // Nobody answers: a socket of that name was left behind by a program that
  // ended without removing it.
  QLocalServer::removeServer(m_name);
  m_server = new QLocalServer(this);
  // Only this user may connect.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(m_name)) {
    // Without the guard the program still runs; a second start then simply
    // runs as well.
    return true;
  }
  connect(m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
      auto handle = [this, socket] {
        if (!socket->canReadLine()) return;
        if (socket->readLine().startsWith("activate")) emit activationRequested();
        socket->disconnectFromServer();
      };
      connect(socket, &QLocalSocket::readyRead, this, handle);
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      handle();
    }
  });
  return true;
}

}  // namespace ui
