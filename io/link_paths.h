#pragma once
// Where the radio link keeps its files.
#include <QString>

namespace relvan {

// The folder of the running executable, ending in "/".
QString ExecutableFolder();
// The folder of the module transfer files: `exeFolder` when it is writable,
// otherwise the per-user data folder ("<data>/Relvan/", created). Ends in "/".
QString TransferFolder(const QString& exeFolder);
// The default root of the diagnostic log: "<data>/Relvan/RereRir". Nothing is created.
QString DefaultLogRoot();
// The folder of the automatic backups: "<data>/Relvan/backups". Nothing is created.
QString DefaultBackupFolder();

}  // namespace relvan
