/*
 * Finds the data folder by probing for the default template or the tree image folder, first beside
 * the executable and then in the share folder of an install prefix. It also prepares a private
 * runtime folder for Qt when the session lacks one.
 */
#include "app/install_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace relvan {

namespace {
bool HoldsData(const QString& folder) {
  return QFileInfo::exists(folder + QStringLiteral("cps_default_400_470.bin")) ||
         QFileInfo(folder + QStringLiteral("pic/Tree")).isDir() || QFileInfo(folder + QStringLiteral("pic/tree")).isDir();
}
}  // namespace

QString FindDataFolder(const QString& exeFolder) {
  QString exe = exeFolder;
  if (!exe.endsWith(QLatin1Char('/'))) exe += QLatin1Char('/');
  if (HoldsData(exe)) return exe;
  // For example an executable folder of /usr/bin/ gives /usr/share/relvan/. cleanPath drops the
  // trailing slash, so it is added back.
  const QString shared = QDir::cleanPath(exe + QStringLiteral("../share/relvan")) + QLatin1Char('/');
  if (HoldsData(shared)) return shared;
  return exe;
}

void EnsureRuntimeFolder() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const uid_t uid = ::getuid();
  const QByteArray dir = QFile::encodeName(QDir::tempPath()) + "/runtime-relvan-" + QByteArray::number(uid);
  // A folder that already exists (EEXIST) goes through the same ownership and mode checks as a new
  // one. Any other mkdir failure leaves the variable unset.
  if (::mkdir(dir.constData(), 0700) == 0)
    ::chmod(dir.constData(), 0700);  // whatever the umask
  else if (errno != EEXIST)
    return;
  struct stat st {};
  // lstat: a link planted under that name by someone else is refused.
  if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid ||
      (st.st_mode & 0777) != 0700)
    return;
  qputenv("XDG_RUNTIME_DIR", dir);
}

}  // namespace relvan
