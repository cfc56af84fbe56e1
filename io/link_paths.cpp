#include "io/link_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace relvan {
namespace {
QString UserDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Relvan/");
}
}  // namespace

QString ExecutableFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

QString TransferFolder(const QString& exeFolder) {
  const QFileInfo info(exeFolder);
  if (!exeFolder.isEmpty() && info.isDir() && info.isWritable())
    return exeFolder.endsWith(QLatin1Char('/')) ? exeFolder : exeFolder + QLatin1Char('/');
  const QString folder = UserDataFolder();
  QDir().mkpath(folder);
  return folder;
}

QString DefaultLogRoot() { return UserDataFolder() + QStringLiteral("RereRir"); }

QString DefaultBackupFolder() { return UserDataFolder() + QStringLiteral("backups"); }

}  // namespace relvan
