#pragma once
// Where the program's own files are when it runs from its build folder and when it
// is installed.
#include <QString>

namespace relvan {

// The folder of the default template and the tree images, ending in "/":
// `exeFolder` when they lie next to the program (the build folder, or a copied
// folder), else <prefix>/share/relvan/ of an installed program in <prefix>/bin.
// `exeFolder` when neither holds them.
QString FindDataFolder(const QString& exeFolder);

// Qt complains at every start when the session has no runtime folder (a login by
// su, a container, a service). Before the application object exists, this points
// XDG_RUNTIME_DIR at a private folder of the user under the temporary folder (made
// with mode 0700 when missing), the one Qt itself would fall back to, so that the
// single-instance lock works as before and nothing is printed. A folder there that
// belongs to someone else or is open to others is not used.
void EnsureRuntimeFolder();

}  // namespace relvan
