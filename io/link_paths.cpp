/*
 * Works out the programs' folders from QStandardPaths and the executable's folder, makes run
 * folders for the four module transfer files in the per-user scratch folder, and at start removes
 * what earlier runs left behind.
 */
#include "io/link_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <string>
#include <vector>

#include "link/module_files.h"

namespace relvan {
namespace {
QString UserDataFolder() {
  // Ends in "/", so callers append names directly.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Relvan/");
}
// encodeName gives the file system's own encoding for paths passed as std::string.
std::string Native(const QString& s) { return QFile::encodeName(s).toStdString(); }
}  // namespace

QString ExecutableFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

QString UserScratchFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Relvan");
}

QString DefaultLogRoot() { return UserDataFolder() + QStringLiteral("RereRir"); }

QString DefaultBackupFolder() { return UserDataFolder() + QStringLiteral("backups"); }

std::unique_ptr<RunFolder> MakeTransferRunFolder(const char* prefix) {
  return std::make_unique<RunFolder>(
      Native(UserScratchFolder()), prefix,
      std::vector<std::string>{std::string(kTempFile), std::string(kReadFile), std::string(kWriteFile),
                               std::string(kWriteNewFile)});
}

void PrepareScratchFiles() {
  InstallScratchSignalHandlers();
  const std::string scratch = Native(UserScratchFolder());
  if (EnsurePrivateFolder(scratch)) return;  // not private: nothing is noted or removed there
  SetScratchJournal(scratch);
  // Stale run folders of both the window's and the command line's prefix are removed from the
  // scratch folder.
  RemoveStaleScratch(scratch, {scratch}, {kGuiRunPrefix, kCliRunPrefix});
  std::error_code ec;
  // The error_code form does not throw, so a temporary folder that cannot be found only skips the
  // cleanup there.
  const std::string tmp = std::filesystem::temp_directory_path(ec).string();
  // Folders there come from versions that held no lock on them: only those untouched
  // for an hour count as left behind.
  if (!ec) RemoveStaleScratch({}, {tmp}, {kCliRunPrefix}, 3600);
}

}  // namespace relvan
