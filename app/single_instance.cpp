#include "app/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace relvan {

SingleInstance::SingleInstance(const QString& folder) : folder_(folder) {
  if (folder_.isEmpty()) folder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder_.isEmpty()) folder_ = QDir::tempPath();
  QDir().mkpath(folder_);
}

SingleInstance::~SingleInstance() { server_.close(); }

bool SingleInstance::Acquire(const QString& openFile) {
  const QString base = QDir(folder_).filePath(QLatin1String(kInstanceName));
  lock_ = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
  // A lock left by a process that no longer runs is taken over (QLockFile checks the pid).
  if (!lock_->tryLock(0)) {
    lock_.reset();
    QLocalSocket socket;
    socket.connectToServer(base);
    if (socket.waitForConnected(1000)) {
      socket.write("raise\n");
      if (!openFile.isEmpty()) socket.write("open " + openFile.toUtf8().toBase64() + "\n");
      socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
    }
    return false;
  }
  QLocalServer::removeServer(base);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.listen(base);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_.nextPendingConnection()) {
      // One request per line: "raise", or "open " and the file's path (UTF-8, Base64).
      // Opening a file may ask a question, whose event loop sees the later start end
      // and this socket go: the requests are taken first and delivered from the
      // event loop, never from inside this handler.
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        while (s->canReadLine()) {
          const QByteArray line = s->readLine().trimmed();
          if (line == "raise") {
            QTimer::singleShot(0, this, [this] { emit raiseRequested(); });
          } else if (line.startsWith("open ")) {
            const QString path = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
            QTimer::singleShot(0, this, [this, path] { emit openRequested(path); });
          }
        }
      });
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    }
  });
  return true;
}

}  // namespace relvan
