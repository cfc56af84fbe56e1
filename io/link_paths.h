#pragma once
// Where the programs keep their files: the platform's per-user folders.
#include <QString>
#include <memory>

#include "model/scratch_files.h"

namespace relvan {

// The folder of the running executable, ending in "/".
QString ExecutableFolder();
// The per-user folder of scratch files, "<cache>/Relvan" (XDG_CACHE_HOME or ~/.cache
// on Linux). Only the user may enter it: it is made with mode 0700 and refused when
// it is not so.
QString UserScratchFolder();
// The default root of the diagnostic log: "<data>/Relvan/RereRir". Nothing is created.
QString DefaultLogRoot();
// The folder of the automatic backups: "<data>/Relvan/backups". Nothing is created.
QString DefaultBackupFolder();

// Run folders of the module transfer files inside UserScratchFolder(): one per
// read or write of the window (one per radio of a fleet write), one per port of
// relvan-cli.
inline constexpr char kGuiRunPrefix[] = "relvan-";
inline constexpr char kCliRunPrefix[] = "relvan-cli-";
// A run folder for the four transfer files; path() is empty (and error() says why)
// when the scratch folder is missing, not private or not writable.
std::unique_ptr<RunFolder> MakeTransferRunFolder(const char* prefix);

// At start, before any file is written: saves note their temporary files in the
// scratch folder, a terminating signal removes what the run has made, and what
// killed runs left behind is removed (run folders here and the command line's old
// ones in the temporary folder, temporary files of saves).
void PrepareScratchFiles();

}  // namespace relvan
