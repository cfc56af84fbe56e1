#pragma once
// DeviroZered.ini: section "ProductInfo", keys "LanguageType" and "WriteLog". It lies
// next to the executable, or in the per-user configuration folder where the
// executable's folder is not writable.
#include <QString>

namespace relvan {

inline constexpr char kIniFileName[] = "DeviroZered.ini";

// Reads one value the way the private-profile functions do: section and key compare
// without regard to case, a value is at most 199 characters, trimmed on both sides.
// Missing file, section or key give `def`. An empty `file` means App().iniPath.
QString ReadProfileText(const QString& section, const QString& key, const QString& def, const QString& file = {});
// Writes one value: only that key's value changes, every other byte of the file stays.
// Creates the file (and its folder) when needed. A file that exists but cannot be read
// whole (no permission, not a regular file, longer than 64 KiB) is left alone and the
// first such refusal of the run is kept for TakeProfileProblem. Returns false when
// nothing was written (callers ignore it).
bool WriteProfileText(const QString& section, const QString& key, const QString& value, const QString& file = {});

// The refusal to report in the status bar, once; empty when there is none (or it was
// taken already).
QString TakeProfileProblem();

// Where the settings file is: `exeFolder` + DeviroZered.ini when that folder is
// writable, otherwise the per-user configuration folder ("<config>/Relvan/").
QString ChooseIniPath(const QString& exeFolder);

// Start-up: LanguageCode and DiagnosticLogEnabled from the file at App().iniPath; an
// empty value becomes "0" and the "0" is written back. A non-numeric "WriteLog"
// counts by its leading digits (none: 0) and is left as it is.
void LoadStartupSettings();

}  // namespace relvan
