/*
 * Keeps the last settings file and the recent list under two keys of the program's settings,
 * opening a fresh QSettings object for each read or write. RememberSettingsFile normalizes the
 * path, moves it to the front of the recent list and trims the list to kRecentFileCount.
 * RecentSettingsFiles cleans up whatever is stored before anyone sees it.
 */
#include "app/file_memory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "app/app_state.h"

namespace relvan {

namespace {
const QString kLastKey = QStringLiteral("Files/Last");
const QString kRecentKey = QStringLiteral("Files/Recent");

// The path is made absolute and cleaned, so one file reached through different relative paths is
// stored only once.
QString Normal(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void StoreRecent(QSettings& s, const QStringList& list) { s.setValue(kRecentKey, list); }
}  // namespace

std::unique_ptr<QSettings> ProgramSettings() {
  if (!App().programSettingsFile.isEmpty())
    return std::make_unique<QSettings>(App().programSettingsFile, QSettings::IniFormat);
  return std::make_unique<QSettings>();
}

QString LastSettingsFile() { return ProgramSettings()->value(kLastKey).toString(); }

QStringList RecentSettingsFiles() {
  QStringList list;
  for (const QString& p : ProgramSettings()->value(kRecentKey).toStringList())
    if (!p.isEmpty() && !list.contains(p) && list.size() < kRecentFileCount) list << p;
  return list;
}

void RememberSettingsFile(const QString& path) {
  const QString p = Normal(path);
  QStringList list = RecentSettingsFiles();
  list.removeAll(p);
  list.prepend(p);
  while (list.size() > kRecentFileCount) list.removeLast();
  auto s = ProgramSettings();
  // Both keys are written through the same QSettings object.
  s->setValue(kLastKey, p);
  StoreRecent(*s, list);
}

void ForgetRecentSettingsFile(const QString& path) {
  QStringList list = RecentSettingsFiles();
  // The path is removed exactly as given, without Normal, so it must match the stored string, as
  // the menu's own data does.
  list.removeAll(path);
  StoreRecent(*ProgramSettings(), list);
}

QString FirstDialogFolder(const QString& exeFolder) {
  const QFileInfo info(exeFolder);
  if (!exeFolder.isEmpty() && info.isDir() && info.isWritable()) return exeFolder;
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return docs.isEmpty() ? QDir::homePath() : docs;
}

}  // namespace relvan
