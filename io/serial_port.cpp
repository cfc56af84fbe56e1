#include "io/serial_port.h"

#include <QFile>
#include <QMetaObject>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace relvan {

SerialPort::SerialPort(QObject* parent) : QObject(parent) {
  connect(&port_, &QSerialPort::readyRead, this, [this] {
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty()) emit bytesArrived(bytes);
  });
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::OnError);
}

SerialPort::~SerialPort() { Close(); }

QString SerialPort::DevicePath(const QString& name) {
#ifdef Q_OS_WIN
  if (name.startsWith(QLatin1String("\\\\"))) return name;
  return QStringLiteral("\\\\.\\") + name;
#else
  if (name.startsWith(QLatin1Char('/'))) return name;
  return QStringLiteral("/dev/") + name;
#endif
}

namespace {
// QSerialPort reports a missing permission and a device locked by another program
// alike; the system tells them apart.
bool AccessDenied(const QString& devicePath) {
#ifdef Q_OS_UNIX
  const QByteArray path = QFile::encodeName(devicePath);
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return false;
  if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EPERM;
#else
  Q_UNUSED(devicePath);
  return false;
#endif
}
}  // namespace

QString SerialPort::DeviceGroup(const QString& devicePath) {
#ifdef Q_OS_UNIX
  struct stat st {};
  if (::stat(QFile::encodeName(devicePath).constData(), &st) != 0) return {};
  group g {};
  group* found = nullptr;
  char buf[4096];
  if (::getgrgid_r(st.st_gid, &g, buf, sizeof buf, &found) != 0 || !found) return QString::number(st.st_gid);
  return QString::fromLocal8Bit(found->gr_name);
#else
  Q_UNUSED(devicePath);
  return {};
#endif
}

QString SerialPort::UserName() {
#ifdef Q_OS_UNIX
  passwd pw {};
  passwd* found = nullptr;
  char buf[4096];
  if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
#endif
  return qEnvironmentVariable("USER");
}

bool SerialPort::Open(const QString& name, QString* error) {
  Close();
  closing_ = false;
  openDenied_ = false;
  port_.setPortName(name);
  // Only these four settings are ours; QSerialPort applies them when it opens.
  port_.setBaudRate(QSerialPort::Baud115200);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  if (!port_.open(QIODevice::ReadWrite)) {
    if (error) *error = port_.errorString();
    openDenied_ = AccessDenied(DevicePath(name));
    port_.clearError();
    return false;
  }
  // Bytes left from an earlier session would be taken for an answer.
  port_.clear(QSerialPort::AllDirections);
  port_.readAll();
  port_.clearError();
  return true;
}

void SerialPort::Close() {
  if (port_.isOpen()) port_.close();
  port_.clearError();
}

bool SerialPort::Write(ByteView bytes) {
  if (!port_.isOpen() || closing_) return false;
  return port_.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

void SerialPort::OnError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::NoError:
      return;
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError: {
      if (!port_.isOpen() || closing_) {
        port_.clearError();
        return;
      }
      // QSerialPort repeats a read error for as long as the port stays open; it is
      // closed once control is back in the event loop (not inside its own notifier).
      closing_ = true;
      const QString reason = port_.errorString();
      port_.clearError();
      QMetaObject::invokeMethod(
          this,
          [this, reason] {
            if (!closing_) return;
            Close();
            closing_ = false;
            emit lost(reason);
          },
          Qt::QueuedConnection);
      return;
    }
    default:
      // The modem-line calls fail on a pseudo-terminal ("Inappropriate ioctl for
      // device"); nothing of the transfer depends on them.
      port_.clearError();
      return;
  }
}

}  // namespace relvan
