#pragma once
// The serial port on QSerialPort: opened at 115200 8N1, read as bytes arrive,
// closed on a read error so that a vanished port (USB cable pulled, the other end
// of a pseudo-terminal closed) ends in one `lost` signal instead of an endless
// stream of errors.
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include "link/frame.h"

namespace relvan {

class SerialPort : public QObject {
  Q_OBJECT
 public:
  explicit SerialPort(QObject* parent = nullptr);
  ~SerialPort() override;

  // Opens `name` (a port name such as "ttyUSB0" or "COM3", or a device path such
  // as a pseudo-terminal) for reading and writing; sets the baud rate, data bits,
  // parity and stop bits; clears what the driver holds. On failure `error` gets
  // the system's text.
  bool Open(const QString& name, QString* error = nullptr);
  // After a failed Open: the device is there but this user may not read and write it.
  bool openDenied() const { return openDenied_; }
  void Close();
  bool IsOpen() const { return port_.isOpen(); }
  // Queues the bytes for writing; false when the port is closed.
  bool Write(ByteView bytes);
  QString name() const { return port_.portName(); }

  // The device path of a port: a path stays as it is, "ttyUSB0" is
  // "/dev/ttyUSB0", "COM7" is "\\.\COM7" on Windows.
  static QString DevicePath(const QString& name);
  // The group that owns the device at `devicePath` (on Debian "dialout" for serial
  // adapters), empty when it cannot be told.
  static QString DeviceGroup(const QString& devicePath);
  // The name of the user the program runs as.
  static QString UserName();

 signals:
  void bytesArrived(const QByteArray& bytes);
  // The port failed and has been closed.
  void lost(const QString& reason);

 private:
  void OnError(QSerialPort::SerialPortError error);

  QSerialPort port_;
  bool closing_ = false;
  bool openDenied_ = false;
};

}  // namespace relvan
