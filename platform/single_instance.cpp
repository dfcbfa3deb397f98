#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace platform {

namespace {

const QByteArray kToFront = QByteArrayLiteral("nach-vorn\n");
// How long a second start waits for the first to answer; the first may still be starting.
constexpr int kAskMs = 5000;

// The user's own folder for sockets and locks: the runtime folder, else the temporary one
// (per user on Windows; the names below carry the user). Qt's own lookup of the runtime
// folder would warn on stderr where none is set.
QString Folder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
}

// The user and the display, in a form fit for a file name.
QString Key(const QString& name) {
  QByteArray place = qgetenv("WAYLAND_DISPLAY") + '|' +
                     XServer(qEnvironmentVariable("DISPLAY")).toUtf8() + '|' + qgetenv("USER") +
                     qgetenv("USERNAME");
  return name + u'-' +
         QString::fromLatin1(
             QCryptographicHash::hash(place, QCryptographicHash::Sha256).toHex().left(16));
}

}  // namespace

QString XServer(const QString& display) {
  // [protocol/][host]:number[.screen]
  const qsizetype colon = display.lastIndexOf(u':');
  if (colon < 0) return display;
  QStringView host = QStringView(display).left(colon);
  if (host.endsWith(u':')) return display;  // host::number, a DECnet node: taken as it is
  QStringView protocol;
  if (const qsizetype slash = host.indexOf(u'/'); slash > 0) {
    protocol = host.left(slash);
    host = host.sliced(slash + 1);
  }
  QStringView number = QStringView(display).sliced(colon + 1);
  if (const qsizetype dot = number.indexOf(u'.'); dot >= 0) number = number.left(dot);
  bool ok = false;
  const uint server = number.toUInt(&ok);
  if (!ok) return display;
  // No host, "unix" or the unix protocol: this machine's local socket. A host, "localhost"
  // too, is reached over the network and may be another server (as an ssh forwarding is).
  const bool local = host.isEmpty() || host == u"unix" || protocol == u"unix";
  return (local ? QString() : host.toString().toLower()) + u':' + QString::number(server);
}

SingleInstance::SingleInstance(const QString& name)
    : socket_(Folder() + u'/' + Key(name)), lock_(socket_ + QStringLiteral(".lock")) {
  // The lock is held as long as the program runs, however long that is: it is stale only
  // when its process is gone.
  lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::First() {
  QElapsedTimer waited;
  waited.start();
  while (!lock_.tryLock(0)) {
    if (lock_.error() != QLockFile::LockFailedError) return true;  // no place for a lock
    // The holder may not listen yet; it is asked until it does, or until it is gone.
    if (AskFirst()) return false;
    if (waited.elapsed() > kAskMs) return true;
    QThread::msleep(100);
  }
  return true;
}

bool SingleInstance::AskFirst() {
  QLocalSocket socket;
  socket.connectToServer(socket_);
  if (!socket.waitForConnected(1000)) return false;
  socket.write(kToFront);
  if (!socket.waitForBytesWritten(1000)) return false;
  // The first answers once its window is asked to the front.
  return socket.waitForReadyRead(2000) && socket.readAll().startsWith("ok");
}

void SingleInstance::Listen(std::function<void()> toFront) {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left by a program that ended without tidying up: the lock is ours now.
  QLocalServer::removeServer(socket_);
  if (!server_->listen(socket_)) return;  // then a second start runs beside this one
  QObject::connect(
      server_.get(), &QLocalServer::newConnection, server_.get(),
      [this, toFront = std::move(toFront)] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
          QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
          QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, toFront] {
            if (!socket->readAll().startsWith(kToFront)) return;
            toFront();
            socket->write("ok\n");
            socket->flush();
          });
        }
      });
}

void BringToFront(QWidget* window) {
  window = window->window();
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}

}  // namespace platform
