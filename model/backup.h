#pragma once
// Automatic backups of settings images: every image read completely from a radio and
// every image about to be written to one is kept in a per-user folder, one settings
// file each, named by local date and time, port, direction, band and the radio's
// software version:
//
//   2026-12-12_143005_ttyUSB0_read_400-470_V2.03.bin
//
// A second backup of the same second, port and direction gets a sequence number
// ("..._V2.03_2.bin"). Only files named this way are listed or ever removed: the
// folder may hold anything else.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings_image.h"

namespace relvan {

enum class BackupKind { Read, Write };

// A local wall-clock time, to the second.
struct BackupStamp {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  auto operator<=>(const BackupStamp&) const = default;
};

struct BackupInfo {
  BackupStamp time;
  std::string port;     // label: see BackupPortLabel
  BackupKind kind = BackupKind::Read;
  std::string band;     // label: see BackupBandLabel
  std::string version;  // label: see BackupVersionLabel
  int sequence = 1;     // 1 for the first backup of its second, port and direction
};

// The labels of a name hold only letters, digits, '.', '-' and non-ASCII text; any
// other character (the '_' that separates the fields, spaces, path separators) becomes
// '-'. The port is its last path component ("/dev/ttyUSB0" -> "ttyUSB0",
// "\\.\COM3" -> "COM3"); an empty label becomes "unknown".
std::string BackupPortLabel(std::string_view port);
// 0 -> "136-174", 2 -> "350-400", 4 -> "400-470", anything else "band<N>".
std::string BackupBandLabel(uint8_t bandCode);
// The software version as the radio reports it (26 bytes, may end in zero bytes and
// spaces): the text before the first zero byte, trimmed.
std::string BackupVersionLabel(std::string_view software);

// The info of a backup taken now of an image with `bandCode` on `port`, the device
// reporting `software`.
BackupInfo NewBackupInfo(std::string_view port, BackupKind kind, uint8_t bandCode, std::string_view software,
                         std::chrono::system_clock::time_point now);

std::string BackupFileName(const BackupInfo& info);
// Nothing for a name not made by BackupFileName.
std::optional<BackupInfo> ParseBackupFileName(std::string_view name);

// The local time of `t`.
BackupStamp LocalStamp(std::chrono::system_clock::time_point t);
// Whole seconds from `from` to `to` (both read as the same clock's civil time).
int64_t SecondsBetween(const BackupStamp& from, const BackupStamp& to);

struct BackupEntry {
  std::string path;
  BackupInfo info;
  std::filesystem::file_time_type modified;
};
// The backups in `folder`, newest first (equal names' times: the file written last,
// then the higher sequence first).
// A missing folder has none.
std::vector<BackupEntry> ListBackups(const std::string& folder);

struct BackupResult {
  bool ok = false;
  std::string path;   // the file written (ok)
  std::string error;  // what went wrong (not ok): the path and the system's reason
};
// Writes `image` into `folder` (made when missing) under the name of `info`, with the
// first sequence number not yet taken. The file appears only when complete.
BackupResult SaveBackup(const std::string& folder, BackupInfo info, const SettingsImage& image);

inline constexpr int kBackupMaxAgeDays = 365;
inline constexpr size_t kBackupsAlwaysKept = 20;
// Removes the backups older than `maxAgeDays` at `now`, but never the `keep` newest.
// Returns how many were removed.
size_t PruneBackups(const std::string& folder, const BackupStamp& now, int maxAgeDays = kBackupMaxAgeDays,
                    size_t keep = kBackupsAlwaysKept);

// The value of "AutoBackup" in DeviroZered.ini: missing or empty switches backups on,
// otherwise the usual decimal rule decides (0 off, anything else on).
bool BackupEnabledByProfile(std::string_view value);

// "read" / "write" in the language of `lang` (three-language rule), for lists.
std::string_view BackupKindText(BackupKind kind, std::string_view lang);
// The one report of a failed backup (three-language rule): the text, then the error.
std::string BackupFailedText(std::string_view lang, const std::string& error);

}  // namespace relvan
