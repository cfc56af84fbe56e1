#pragma once
// What the program remembers of settings files between runs, in its own settings
// (QSettings, or the file App().programSettingsFile names): the file opened or saved
// last, whose folder and name the file dialogs propose, and the last four files
// opened or saved, listed in the File menu.
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace relvan {

inline constexpr int kRecentFileCount = 4;

// The program's settings: the file of App().programSettingsFile (INI form) when set,
// else the application's own place.
std::unique_ptr<QSettings> ProgramSettings();

// Empty before any file was opened or saved.
QString LastSettingsFile();
// Newest first, at most kRecentFileCount, no path twice.
QStringList RecentSettingsFiles();
// A file was opened or saved: it becomes the last one and the first recent one.
void RememberSettingsFile(const QString& path);
// A recent file that could not be opened leaves the list.
void ForgetRecentSettingsFile(const QString& path);

// The folder the file dialogs propose before any file was opened or saved: the
// program's folder when it is writable, else the user's documents folder.
QString FirstDialogFolder(const QString& exeFolder);

}  // namespace relvan
